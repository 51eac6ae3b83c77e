/*
 * Readies the private X server, SDL's environment and the window manager in that order, keeping
 * the first failure's reason in m_problem.
 */
#include "support/SdlDesktop.h"

#include <cstdlib>

namespace kvtest {

SdlDesktop::SdlDesktop(const char* renderDriver) {
    if (!m_x.running()) {
        m_problem = "no X server for the sdl back end: " + m_x.problem();
        // m_desktop stays null here, so desktop() needs an empty problem() first.
        return;
    }
    setenv("DISPLAY", m_x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (renderDriver) setenv("SDL_RENDER_DRIVER", renderDriver, 1);
    else unsetenv("SDL_RENDER_DRIVER");
    m_desktop = std::make_unique<XDesktop>(m_x.display());
    if (!m_desktop->ok() || !m_desktop->startWindowManager()) m_problem = m_desktop->problem();
}

}  // namespace kvtest
