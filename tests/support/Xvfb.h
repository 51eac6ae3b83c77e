// A private X server for tests of the sdl back end: Xvfb on a display number it picks itself.
#pragma once

#include <string>

namespace kvtest {

class Xvfb {
public:
    Xvfb();   // starts the server and waits until it takes connections
    ~Xvfb();  // ends it
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    // Whether the server runs; when not, why not.
    bool running() const { return m_pid > 0 && !m_display.empty(); }
    const std::string& problem() const { return m_problem; }
    // ":N"
    const std::string& display() const { return m_display; }

private:
    int m_pid = -1;
    std::string m_display;
    std::string m_problem;
};

// The path of a program on PATH, "" when there is none.
std::string findProgram(const std::string& name);

}  // namespace kvtest
