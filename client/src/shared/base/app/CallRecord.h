// A record of the program's steps for the order tests: the operations whose order matters (the
// start-up, the main loop and the frame update, the packet handlers, the walking, the movie
// decoders, the macro playback) note their name here as they do their work, so that a test can
// see what was called and in which order. A note is never an operation's whole body: the
// stand-in check of the sources fails on a body that only notes. Recording is off until a test
// switches it on; while off, a note costs one test of a flag (and the observer's call, if one
// is set).
#pragma once

#include <string>
#include <vector>

namespace CallRecord {

void note(const char* name);
// Switches recording on (emptying the record) or off.
void enable(bool on);
bool enabled();
// An observer sees every note as it is made, recording or not (the idle benchmark times the
// frame update by it); null removes it. It runs on the thread that notes.
using Observer = void (*)(const char* name);
void setObserver(Observer observer);
// The names noted since recording was switched on, oldest first; take also empties the record.
std::vector<std::string> take();

}  // namespace CallRecord
