#include "app/MainWindow.h"

namespace {

bool g_fullScreen = false;

}  // namespace

void SetFullScreen(bool on) { g_fullScreen = on; }
bool IsFullScreenActive() { return g_fullScreen; }
