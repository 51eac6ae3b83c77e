// A record of calls into modules whose operations do no work of their own yet: each such
// operation notes its name here, so that a test can see what the start-up, the main loop and
// the frame update called and in which order. Recording is off until a test switches it on;
// while off, a note costs one test of a flag.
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
