// kvclient: starts the platform back end (KV_PLATFORM, sdl by default) and runs the program.
#include "app/ExitList.h"
#include "app/WinMain.h"
#include "platform/Platform.h"

int main() {
    if (!kvp::start("")) return 1;
    // The back end stops after every other exit-time step, since those may still use it.
    ExitList::add("kvp::stop", kvp::stop);
    const int exitCode = WinMain(nullptr, nullptr, "", 1);
    // The exit-time steps run now, while every module's state still exists.
    ExitList::runAll();
    return exitCode;
}
