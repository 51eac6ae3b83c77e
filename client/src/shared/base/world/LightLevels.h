// The light state of the world that the server sets.
#pragma once

#include <cstdint>

// The global light level (0x4F); 0 at start and after the world is reset.
extern uint8_t GlobalLightLevel;
