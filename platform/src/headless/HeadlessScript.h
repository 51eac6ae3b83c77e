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

private:
    struct Step {
        int line = 0;
        std::string command;
        std::vector<long long> numbers;
        std::string text;
    };
    void fail(const Step& step, const std::string& what);
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool loaded_ = false;
    bool closeSent_ = false;
    std::string source_;
};

// The frame as a binary PPM (P6, 8 bits a channel). False when it cannot be written.
bool writePpm(const std::string& path, int width, int height, bool rgb565, const std::vector<uint16_t>& pixels);

}  // namespace kvp::headless
