// The pixel format, the gameplay window size and the display back ends.
#pragma once

namespace GraphicManager {

// The gameplay window: 640 x 480 or 800 x 600.
void setGameplayWindowPixelWidthAndHeight(int width, int height);
int getGameplayWindowPixelWidth();
int getGameplayWindowPixelHeight();

}  // namespace GraphicManager
