#include "world/ItemDrawing.h"

int32_t GetSeasonalLandTile(int32_t id) { return id; }
