// The sample installation's art, drawn in code (the same pictures on every run): the land tiles
// and item graphics of the art catalogue, written into "artidx.mul" and "art.mul", and the
// textures of its solid land tiles in "texidx.mul" and "texmaps.mul".
#pragma once

#include <cstdint>

#include "support/ArtWriter.h"

namespace kvtest {

class DataSetWriter;

// The 44 x 44 picture of a catalogue land tile (its diamond pixels set), or an empty picture
// for a number the catalogue does not hold.
ArtPicture drawSampleLandTile(uint16_t id);
// The picture of a catalogue item graphic, or an empty picture.
ArtPicture drawSampleGraphic(uint16_t graphic);

// Adds every catalogue land tile and item graphic to the data set's art pair.
void AddSampleArt(DataSetWriter& data);

}  // namespace kvtest
