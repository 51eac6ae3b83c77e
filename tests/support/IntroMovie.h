// The sample intro movie "music/intro.wve", made in code: 8 seconds at 15 frames per second,
// 320 x 240, a sky of bands over two hills with the sun rising behind them and the title from
// frame 30. Frames 0-59 are vector-quantised (a key frame, then delta frames), 60-89 block
// frames (kind 3) and 90-119 macroblock frames with motion copies (kind 4); the sound is a
// soft chord in IMA stereo. Its "intro" section shows two subtitle lines timed by frame.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/MovieWriter.h"
#include "support/VqMovieEncoder.h"

namespace kvtest {

constexpr int INTRO_WIDTH = 320, INTRO_HEIGHT = 240, INTRO_FRAMES = 120, INTRO_FRAME_RATE = 15;
constexpr int INTRO_SOUND_RATE = 22050;
constexpr int INTRO_SUN_X = 230, INTRO_SUN_RADIUS = 20;
constexpr int INTRO_TITLE_FROM = 30;        // first frame that shows the title
constexpr int INTRO_TITLE_X = 64, INTRO_TITLE_Y = 40, INTRO_TITLE_SCALE = 2;
extern const char* const INTRO_TITLE;        // "KESTRAVEL ONLINE"
extern const Rgb INTRO_SUN_COLOUR, INTRO_TITLE_COLOUR, INTRO_HILL_COLOUR;

// The sun's centre row at frame n.
int IntroSunY(int frame);
// The title's pixels: true where a letter stroke is, in frame coordinates.
bool IntroTitleAt(int x, int y);
// The picture of frame n, row by row.
std::vector<Rgb> IntroScene(int frame);

// The movie's chunks, and the subtitle section's texts and frame ranges.
std::vector<MovieChunk> IntroMovieChunks();
extern const char16_t* const INTRO_SUBTITLES[2];
extern const std::array<int, 2> INTRO_SUBTITLE_FRAMES[2];

// Writes folder/music/intro.wve and folder/intro.enu; false when a file cannot be written.
bool WriteIntroMovie(const std::string& folder);

}  // namespace kvtest
