// Item and land drawing and the seasons' substitutions. Not built yet beyond the land
// substitution, which is the identity.
#pragma once

#include <cstdint>

// The land id the current season shows for a land id read from a map block.
int32_t GetSeasonalLandTile(int32_t id);
