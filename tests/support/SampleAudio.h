// The sample installation's sounds and songs, made in code: short sounds for the ids the
// program plays by itself (footsteps, containers, a refused drop, pages, wind, thunder and
// lightning), a few ambience loops, and 49 songs "music/song00.mid" to "music/song48.mid" that
// differ by group (instrument, tempo, scale and drums).
#pragma once

#include <string>

namespace kvtest {

class DataSetWriter;

// A song of the table's number: bars of four beats in its group's style.
std::string SampleSong(int number, int bars);

// Adds the sounds to the data set and writes the songs into folder/music.
bool WriteSampleAudio(DataSetWriter& data, const std::string& folder);

}  // namespace kvtest
