/*
 * Gives the shared light level its single definition and storage.
 */
#include "world/LightLevels.h"

uint8_t GlobalLightLevel = 0;
