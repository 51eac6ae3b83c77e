// The light tables and the light pass. Mapping "lightidx.mul" and "light.mul" is not built yet.
#pragma once

#include <cstdint>

class CObj;

namespace thelightthingie {

// Logs "thelightthingie::startup:".
void startup();

// Logs "thelightthingie::shutdown:".
void shutdown();

bool isStarted();

// The light area of a light source needs drawing again. Not built yet: the call is noted.
void InvalidateLight(const CObj* obj);
// The player's personal light level joins (a positive change) or leaves the light level.
void AddPersonalLightLevel(int32_t delta);
int32_t PersonalLightLevel();

}  // namespace thelightthingie
