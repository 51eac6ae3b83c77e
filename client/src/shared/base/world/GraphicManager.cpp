#include "world/GraphicManager.h"

#include "app/KVReport.h"

namespace GraphicManager {

namespace {

int g_width = 640;
int g_height = 480;

}  // namespace

void setGameplayWindowPixelWidthAndHeight(int width, int height) {
    if (!((width == 640 && height == 480) || (width == 800 && height == 600))) {
        KVReport::fatal("GraphicManager::setGameplayWindowPixelWidthAndHeight: Currently only supports 640x480 & 800x600.\n");
        return;
    }
    g_width = width;
    g_height = height;
}

int getGameplayWindowPixelWidth() { return g_width; }
int getGameplayWindowPixelHeight() { return g_height; }

}  // namespace GraphicManager
