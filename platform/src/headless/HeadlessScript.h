// The script of the headless back end: a list of steps read from a text file (or a string),
// fed into the program one by one while it polls an empty event queue. The line format is
// described in platform/Headless.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvp::headless {

class HeadlessBackend;

class Script {
public:
    // Parses the text; bad lines are reported on stderr with their line number and skipped.
    // False when any line was bad.
    bool load(const std::string& text, const std::string& sourceName);
    bool loaded() const { return loaded_; }
    // Runs the next step. When the steps have run out, the first call queues a Close event.
    // False when there is nothing left to do. movedTime tells whether the step moved the clock.
    bool runStep(HeadlessBackend& backend, bool& movedTime);
    // Whether a wait step holds the script now. While one holds, the manual clock follows
    // real time; when its condition is met it lets the next step run, and when its time runs
    // out it ends the run with Quit code 1.
    bool holding(HeadlessBackend& backend);

private:
    struct Step {
        int line = 0;
        std::string command;
        std::vector<long long> numbers;
        std::string text;
    };
    void fail(const Step& step, const std::string& what);
    // Reports the step, skips the rest and ends the run with Quit code 1.
    void abort(HeadlessBackend& backend, const Step& step, const std::string& what);
    bool waitMet(HeadlessBackend& backend, const Step& step) const;
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool loaded_ = false;
    bool closeSent_ = false;
    std::string source_;
    // The wait step that holds the script (index into steps_), when one does; the real time
    // it started at and the real time the manual clock was last brought up to.
    const Step* waiting_ = nullptr;
    uint64_t waitStartUs_ = 0, clockSyncUs_ = 0;
};

// The frame as a binary PPM (P6, 8 bits a channel). False when it cannot be written.
bool writePpm(const std::string& path, int width, int height, bool rgb565, const std::vector<uint16_t>& pixels);

}  // namespace kvp::headless
