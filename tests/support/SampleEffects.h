// The sample installation's graphical effects, drawn in code: two explosions animated by their
// "animdata.mul" rows, a spark missile that cycles through three pictures by its tile data, a
// hued glow of four pictures, the ten lightning pictures and the snow flake gump arts.
#pragma once

#include <cstdint>
#include <map>

#include "support/AnimWriter.h"

namespace kvtest {

class DataSetWriter;
class TileDataWriter;

namespace SampleEffects {
constexpr uint16_t EXPLOSION_AT_PLACE = 14001;
constexpr uint16_t EXPLOSION_AT_OBJECT = 14027;
constexpr int EXPLOSION_FRAMES = 6;
constexpr uint16_t SPARK = 0x36E4;
constexpr int SPARK_FRAMES = 3;
constexpr uint16_t GLOW = 0x376A;
constexpr int GLOW_FRAMES = 4;
constexpr int LIGHTNING_ART = 20000;
constexpr int LIGHTNING_ARTS = 10;
constexpr int SNOW_RELOAD_ART = 6000;
constexpr int SNOW_ART = 6001;
// The spark's brightest colour and the glow's, for the pixel checks of the end-to-end tests.
constexpr uint16_t SPARK_CORE = 0x7FF0;
constexpr uint16_t EXPLOSION_CORE = 0x7FE0;
}  // namespace SampleEffects

// The effects' tile-data rows: the spark's and the glow's cycle lengths in their quality byte.
void AddSampleEffectTiles(TileDataWriter& tiles);
// The explosions' "animdata.mul" rows, by graphic.
std::map<int, AnimDataSpec> SampleEffectAnimData();
// Adds the effects' item art and gump art to the data set.
void AddSampleEffects(DataSetWriter& data);

}  // namespace kvtest
