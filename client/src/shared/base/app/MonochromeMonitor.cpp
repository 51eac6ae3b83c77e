/*
 * Emulates a text screen in one shared buffer, with a cursor that putchar() advances and wraps.
 * Each function takes the same lock, and the state is built on first use.
 */
#include "app/MonochromeMonitor.h"

#include <cstring>
#include <mutex>

#include "app/KVReport.h"

namespace {

struct Screen {
    unsigned char cells[MonochromeMonitor::SCREEN_WIDTH * MonochromeMonitor::SCREEN_HEIGHT * 2] = {0};
    int line = 0, column = 0;
    bool scroll = false;
    bool initialised = false;
};

Screen& screen() {
    static Screen s;
    return s;
}

// Recursive because initialise() calls putchar() while it holds the lock.
std::recursive_mutex& screenLock() {
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace

namespace MonochromeMonitor {

void initialise() {
    std::lock_guard<std::recursive_mutex> guard(screenLock());
    Screen& s = screen();
    if (s.initialised)
        return;
    s.initialised = true;
    s.line = s.column = 0;
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i)
        putchar(' ');
    s.line = s.column = 0;
}

void setMode(int mode) {
    std::lock_guard<std::recursive_mutex> guard(screenLock());
    if (mode == 1)
        screen().scroll = false;
    else if (mode == 2)
        screen().scroll = true;
}

void putchar(char c) {
    std::lock_guard<std::recursive_mutex> guard(screenLock());
    Screen& s = screen();
    if (c == '\n') {
        s.column = 0;
        ++s.line;
    } else {
        int offset = (s.line * SCREEN_WIDTH + s.column) * 2;
        if (offset < 0 || offset >= SCREEN_WIDTH * SCREEN_HEIGHT * 2) {
            KVReport::error("MonochromeMonitor::putchar: offset >= SCREEN_WIDTH * SCREEN_HEIGHT * 2\n");
            s.line = s.column = 0;
            offset = 0;
        }
        s.cells[offset] = static_cast<unsigned char>(c);
        s.cells[offset + 1] = 7;
        if (++s.column >= SCREEN_WIDTH) {
            s.column = 0;
            ++s.line;
        }
    }
    if (s.line >= SCREEN_HEIGHT) {
        if (s.scroll) {
            // Rows 1 to 24 move up one row; source and destination overlap, which memcpy does not
            // allow.
            std::memmove(s.cells, s.cells + SCREEN_WIDTH * 2, SCREEN_WIDTH * (SCREEN_HEIGHT - 1) * 2);
            unsigned char* last = s.cells + SCREEN_WIDTH * (SCREEN_HEIGHT - 1) * 2;
            for (int i = 0; i < SCREEN_WIDTH; ++i) {
                last[i * 2] = ' ';
                last[i * 2 + 1] = 7;
            }
            s.line = SCREEN_HEIGHT - 1;
        } else {
            // Without scrolling, output starts again at the top and old text stays until it is
            // overwritten.
            s.line = 0;
        }
        s.column = 0;
    }
}

char at(int line, int column) {
    std::lock_guard<std::recursive_mutex> guard(screenLock());
    // The '\0' for a position off the screen is also what a cell holds before anything is written
    // to it.
    if (line < 0 || line >= SCREEN_HEIGHT || column < 0 || column >= SCREEN_WIDTH)
        return '\0';
    return static_cast<char>(screen().cells[(line * SCREEN_WIDTH + column) * 2]);
}

void cursor(int& line, int& column) {
    std::lock_guard<std::recursive_mutex> guard(screenLock());
    line = screen().line;
    column = screen().column;
}

void resetForTest() {
    std::lock_guard<std::recursive_mutex> guard(screenLock());
    // Clears the scroll and initialised flags too, so the next initialise() fills the screen
    // again.
    screen() = Screen{};
}

}  // namespace MonochromeMonitor
