// The exit list: shutdown steps registered at start-up run in the reverse order when the
// process ends through a normal exit (std::exit or a return from main).
#pragma once

namespace ExitList {

using Step = void (*)();

// Registers a step; the first registration also hooks the list onto the process exit.
void add(const char* name, Step step);
// Runs every registered step, last registered first, and empties the list. Runs once even
// when called again from inside a step.
void runAll();
// Whether the steps are running right now.
bool running();
// A fatal report raised while the steps run: the remaining steps still run, then the process
// ends with exit code 1 instead of the code it was exiting with.
void markFailed();
// The number of steps registered.
int size();
// Empties the list without running it (tests only).
void clearForTest();

}  // namespace ExitList

// A message box with an OK button and no owner window; with exitAfter non-zero the process
// then exits with code 1 through the normal exit.
void ShowMessage(const char* text, const char* caption, int exitAfter);
