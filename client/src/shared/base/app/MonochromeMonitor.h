// An 80x25 text screen kept in memory for debugging. Nothing shows it; the report log
// initialises it and the start-up sets its scrolling mode.
#pragma once

namespace MonochromeMonitor {

constexpr int SCREEN_WIDTH = 80;
constexpr int SCREEN_HEIGHT = 25;

// Fills the screen with blanks and homes the cursor, once per process.
void initialise();
// Mode 1 clears the scroll flag, mode 2 sets it; mode 0 leaves it.
void setMode(int mode);
void putchar(char c);

// For tests: the character at a cell, the cursor, and a way back to the first state.
char at(int line, int column);
void cursor(int& line, int& column);
void resetForTest();

}  // namespace MonochromeMonitor
