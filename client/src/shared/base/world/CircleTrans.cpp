#include "world/CircleTrans.h"

#include "world/GraphicManager.h"

int CircleTrans::s_radius = 64;
int CircleTrans::s_centerX = 320;
int CircleTrans::s_centerY = 235;

void CircleTrans::SetRadius(int radius) {
    if (radius < 2) radius = 2;
    if (radius > 256) radius = 256;
    s_radius = radius;
}

void CircleTrans::SetCenter(int x, int y) {
    const int width = GraphicManager::getGameplayWindowPixelWidth();
    const int height = GraphicManager::getGameplayWindowPixelHeight();
    if (x < 0) x = 0;
    if (x >= width) x = width - 1;
    if (y < 0) y = 0;
    if (y >= height) y = height - 1;
    s_centerX = x;
    s_centerY = y;
}

int CircleTrans::GetRadius() { return s_radius; }
int CircleTrans::GetCenterX() { return s_centerX; }
int CircleTrans::GetCenterY() { return s_centerY; }
