// Item and land drawing and the seasons' substitutions. Not built yet beyond the seasons.
#pragma once

#include <cstdint>

// The current season, 0 to 4: 1 at start-up and after a world reset; the season packet sets it.
extern int CurrentSeason;

// The land id the current season shows for a land id read from a map block.
int32_t GetSeasonalLandTile(int32_t id);
// The static graphic the current season shows for a static's graphic.
int32_t GetSeasonalStaticGraphic(int32_t g);
