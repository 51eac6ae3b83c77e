/*
 * Draws the sample movie by formula and encodes it with its sound and subtitles. IntroScene paints
 * one frame from the sky, sun, hill and title helpers. IntroMovieChunks emits a sound chunk and
 * then a picture chunk for each frame, choosing the encoder by frame number, and WriteIntroMovie
 * stores the result together with the subtitle section. The frames are taken in order, because
 * delta and macroblock frames are built against the picture before them.
 */
#include "support/IntroMovie.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "support/DctMovieEncoder.h"
#include "support/TempDir.h"
#include "support/LanguageFileWriter.h"

namespace kvtest {

const char* const INTRO_TITLE = "KESTRAVEL ONLINE";
const Rgb INTRO_SUN_COLOUR{230, 180, 60}, INTRO_TITLE_COLOUR{220, 210, 180}, INTRO_HILL_COLOUR{50, 110, 60};
const char16_t* const INTRO_SUBTITLES[2] = {u"A new day rises over Kestravel", u"Your journey begins"};
const std::array<int, 2> INTRO_SUBTITLE_FRAMES[2] = {{10, 55}, {65, 110}};

namespace {

const Rgb FAR_HILL{40, 90, 50};

// 5 x 7 letters of the title, one row of five bits per byte (bit 4 leftmost).
const std::map<char, std::array<uint8_t, 7>>& letters() {
    static const std::map<char, std::array<uint8_t, 7>> glyphs = {
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
        {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
    };
    return glyphs;
}

// Sky bands of 16 rows, darker at the top.
Rgb skyAt(int y) {
    const int band = y / 16;
    // The lowest row, 239, is in band 14 and gives 194, 214, 224, so each channel fits its byte.
    return Rgb{uint8_t(40 + 11 * band), uint8_t(60 + 11 * band), uint8_t(140 + 6 * band)};
}
// Rows count downwards: this top stays within rows 162 to 190, the far one within 132 to 168.
int nearHillTop(int x) { return 176 + int(std::lround(14 * std::sin(x / 37.0))); }
int farHillTop(int x) { return 150 + int(std::lround(18 * std::sin(x / 53.0 + 1.0))); }

}  // namespace

// The centre goes from row 200 in frame 0 to row 81 in frame 119.
int IntroSunY(int frame) { return 200 - frame; }

bool IntroTitleAt(int x, int y) {
    // Turns frame pixels into glyph pixels: x 78, y 44 gives gx 7, gy 2, which is column 1, row 2
    // of the second letter.
    const int s = INTRO_TITLE_SCALE, gx = (x - INTRO_TITLE_X) / s, gy = (y - INTRO_TITLE_Y) / s;
    // The left and top edges are tested on x and y themselves, as division rounds towards zero and
    // x 63 would also give gx 0.
    if (x < INTRO_TITLE_X || y < INTRO_TITLE_Y || gy >= 7) return false;
    const size_t letter = size_t(gx / 6);
    // A letter takes 6 columns, five for the glyph and one blank, so column 5 is the gap.
    if (letter >= std::char_traits<char>::length(INTRO_TITLE) || gx % 6 == 5) return false;
    // at() throws for a character without a glyph, so a new title needs all its letters in the
    // table.
    const auto& glyph = letters().at(INTRO_TITLE[letter]);
    return (glyph[size_t(gy)] >> (4 - gx % 6)) & 1;
}

std::vector<Rgb> IntroScene(int frame) {
    std::vector<Rgb> pixels;
    pixels.reserve(size_t(INTRO_WIDTH * INTRO_HEIGHT));
    const int sunY = IntroSunY(frame);
    for (int y = 0; y < INTRO_HEIGHT; ++y)
        for (int x = 0; x < INTRO_WIDTH; ++x) {
            Rgb c = skyAt(y);
            const int dx = x - INTRO_SUN_X, dy = y - sunY;
            // Each later test paints over the earlier ones. This order puts the sun in front of
            // the sky but behind both hills, and the title on top.
            if (dx * dx + dy * dy <= INTRO_SUN_RADIUS * INTRO_SUN_RADIUS) c = INTRO_SUN_COLOUR;
            if (y >= farHillTop(x)) c = FAR_HILL;
            if (y >= nearHillTop(x)) c = INTRO_HILL_COLOUR;
            if (frame >= INTRO_TITLE_FROM && IntroTitleAt(x, y)) c = INTRO_TITLE_COLOUR;
            pixels.push_back(c);
        }
    return pixels;
}

std::vector<MovieChunk> IntroMovieChunks() {
    std::vector<MovieChunk> chunks;
    chunks.push_back({"SCHl", MovieAudioHeader(2, INTRO_SOUND_RATE, 10)});

    // The sound: a soft major chord that swells in and out.
    const int perFrame = INTRO_SOUND_RATE / INTRO_FRAME_RATE;
    // Declared outside the lambda, so that every frame's call is given the same two channel
    // states.
    ImaChannelState left, right;
    auto soundFor = [&](int frame) {
        std::vector<int16_t> stereo;
        for (int i = 0; i < perFrame; ++i) {
            const double t = double(frame * perFrame + i) / INTRO_SOUND_RATE;
            // Half a sine wave over 8 seconds: 0 at the start, 1 at 4 seconds, back to 0 at the
            // end. Three sines times 2500 keep v within 7500, well inside int16_t.
            const double swell = std::sin(M_PI * std::min(t / 8.0, 1.0));
            const double v = swell * 2500 *
                             (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277.2 * t) + std::sin(2 * M_PI * 329.6 * t));
            stereo.push_back(int16_t(v));
            stereo.push_back(int16_t(v * 0.8));
        }
        return EncodeIma(stereo, left, right);
    };

    // The VQ frames: a palette of the scene's colours, exact pictures.
    std::map<std::array<uint8_t, 3>, uint8_t> index;
    std::vector<Rgb> palette;
    auto indexed = [&](const std::vector<Rgb>& rgb) {
        IndexPicture p{INTRO_WIDTH, INTRO_HEIGHT, {}};
        for (const Rgb& c : rgb) {
            auto it = index.find(c);
            if (it == index.end()) {
                // Colours are numbered in order of first appearance, and the number must fit a
                // byte. The scene has at most 19: 15 sky bands, the sun, two hills and the title.
                it = index.emplace(c, uint8_t(palette.size())).first;
                palette.push_back(c);
            }
            p.pixels.push_back(it->second);
        }
        return p;
    };
    std::vector<IndexPicture> pictures;
    // All 60 pictures are indexed before any is encoded, because the palette is passed only with
    // frame 0 and must already hold colours that appear later, such as the title's from frame 30.
    for (int f = 0; f < 60; ++f) pictures.push_back(indexed(IntroScene(f)));

    std::vector<DctMotion> still;
    YuvPicture before;
    for (int f = 0; f < INTRO_FRAMES; ++f) {
        chunks.push_back({"SCDl", soundFor(f)});
        std::vector<uint8_t> body;
        int kind;
        if (f == 0) {
            kind = 1;
            body = VqKeyFrame(pictures[0], palette);
        } else if (f < 60) {
            // The sun rises a row a frame: its blocks come from one row below.
            kind = 2;
            body = VqDeltaFrame(pictures[size_t(f - 1)], pictures[size_t(f)], {{0, 0}, {0, 1}});
        } else {
            const YuvPicture picture = YuvFromRgb(INTRO_WIDTH, INTRO_HEIGHT, IntroScene(f));
            if (f < 90) {
                kind = 3;
                body = DctBlockFrame(picture, 100);
            } else {
                // Macroblocks that did not change are copies of the frame before.
                kind = 4;
                std::vector<DctMotion> motion;
                for (int my = 0; my < INTRO_HEIGHT / 16; ++my)
                    for (int mx = 0; mx < INTRO_WIDTH / 16; ++mx) {
                        // Frame 90, the first of this kind, marks no macroblock as a copy;
                        // comparing starts with frame 91.
                        bool same = f > 90;
                        for (int y = 0; y < 16 && same; ++y)
                            for (int x = 0; x < 16 && same; ++x) {
                                const size_t at = size_t((16 * my + y) * INTRO_WIDTH + 16 * mx + x);
                                // One differing pixel clears the flag and ends all the loops for
                                // this macroblock.
                                same = picture.y[at] == before.y[at];
                            }
                        for (int y = 0; y < 8 && same; ++y)
                            for (int x = 0; x < 8 && same; ++x) {
                                // The chroma planes are half as wide and high: macroblock column
                                // 2, row 1, with x 4 and y 3 is at 11 * 160 + 16 + 4 = 1780.
                                const size_t at = size_t((8 * my + y) * INTRO_WIDTH / 2 + 8 * mx + x);
                                same = picture.cb[at] == before.cb[at] && picture.cr[at] == before.cr[at];
                            }
                        // One entry for each macroblock, row by row: 15 rows of 20, 300 in all. A
                        // copy has zero motion, as the block has not moved.
                        motion.push_back({same, 0, 0});
                    }
                body = DctMacroblockFrame(picture, 100, motion, false);
            }
            // The comparison is between source pictures, not decoded ones.
            before = picture;
        }
        chunks.push_back({MovieFrameTag(kind), body});
    }
    chunks.push_back({"SCEl", {}});
    return chunks;
}

bool WriteIntroMovie(const std::string& folder) {
    ::mkdir((folder + "/music").c_str(), 0755);
    // When the movie cannot be written, the subtitle file is not attempted.
    if (!WriteMovieFile(folder + "/music/intro.wve", IntroMovieChunks())) return false;
    LanguageSectionContent section;
    section.name = "intro";
    for (int i = 0; i < 2; ++i) {
        section.strings.push_back(INTRO_SUBTITLES[i]);
        section.times.push_back({INTRO_SUBTITLE_FRAMES[i][0], INTRO_SUBTITLE_FRAMES[i][1]});
    }
    return writeFile(folder + "/intro.enu", writeLanguageSection(section));
}

}  // namespace kvtest
