// The setting of a test of the sdl back end on a real X display: a private X server, the
// process isolated (its own runtime and settings folders), the environment pointed at the
// server (DISPLAY, SDL's x11 video driver, a render driver when one is named) and a window
// manager on it, as on a desktop.
#pragma once

#include <memory>
#include <string>

#include "support/TempDir.h"
#include "support/XDesktop.h"
#include "support/Xvfb.h"

namespace kvtest {

class SdlDesktop {
public:
    // renderDriver null leaves SDL's render-driver hint unset.
    explicit SdlDesktop(const char* renderDriver = "software");
    // Empty when the desktop is ready; else why not (a reason to skip the test).
    const std::string& problem() const { return m_problem; }
    const std::string& display() const { return m_x.display(); }
    XDesktop& desktop() { return *m_desktop; }

private:
    Xvfb m_x;
    IsolatedProcess m_iso;
    std::unique_ptr<XDesktop> m_desktop;
    std::string m_problem;
};

}  // namespace kvtest
