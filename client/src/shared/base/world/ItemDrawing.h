// Item and land drawing and the seasons' substitutions.
#pragma once

#include <cstdint>

#include "world/SkipDrawHandler.h"

// The current season, 0 to 4: 1 at start-up and after a world reset; the season packet sets it.
extern int CurrentSeason;

// The land id the current season shows for a land id read from a map block.
int32_t GetSeasonalLandTile(int32_t id);
// The static graphic the current season shows for a static's graphic.
int32_t GetSeasonalStaticGraphic(int32_t g);

class CDrawItem;
class CObj;

// The item under the pointer in the game view, drawn with hue index 53; null when none. The
// game view sets it as the pointer moves.
extern const CDrawItem* GameViewPointerItem;

// The picture an item's box, drawing and hit test use: its art, or the censored flesh picture
// ("CensorFlesh" on and a flesh graphic).
const ArtRecord* ItemPicture(const CObj& obj);

// The span handler of an item's draw flags: the tile-data bits 0x8 (translucent), 0x20000 and
// 0x40000 (the group), plus 2 when the item is hued.
SpanHandler ItemSpanHandler(uint32_t flags);

// Forgets which short texture records were reported.
void ResetTextureReports();
