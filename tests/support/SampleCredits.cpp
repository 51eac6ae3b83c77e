/*
 * Paints the credits background as one 640 x 480 picture and writes the credits text that goes
 * with it. The picture is layered: sky first, then stars, then hills. Nothing depends on time or
 * outside randomness, so repeated runs draw the same pixels.
 */
#include "support/SampleCredits.h"

#include "support/CreditsFileWriter.h"
#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

void AddSampleCreditsArt(DataSetWriter& data) {
    constexpr int W = 640, H = 480;
    GumpPicture sky(W, H);
    for (int y = 0; y < H; ++y) {
        // Deep blue at the top, lightening a little toward the horizon.
        const uint16_t blue = uint16_t(6 + y * 10 / H), green = uint16_t(1 + y * 4 / H);
        // Red stays 0; at the last row blue reaches 15 and green 4, well inside their five bits.
        for (int x = 0; x < W; ++x) sky.at(x, y) = uint16_t(green << 5 | blue);
    }
    // Stars on a fixed scatter, so that every sample shows the same sky.
    uint32_t seed = 12345;
    // The unsigned product wraps by definition, and the mask keeps 15 bits, so the int is never
    // negative and % gives a valid column or row.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16 & 0x7FFF; };
    for (int i = 0; i < 160; ++i) {
        // Stars end at row 399, above the highest hilltop at row 418.
        const int x = int(next()) % W, y = int(next()) % (H - 80);
        sky.at(x, y) = (i % 5 == 0) ? 0x7FFF : 0x5AD6;
    }
    // A dark line of hills along the bottom.
    for (int x = 0; x < W; ++x)
        for (int y = H - 40 - (x * 7 % 23); y < H; ++y) sky.at(x, y) = 0x0421;
    AddGumpArt(data.pair("gumpidx.mul"), SAMPLE_CREDITS_ART, sky);
}

bool WriteSampleCredits(const std::string& folder) {
    CreditsFileWriter credits;
    // Directives are given just before the heading they style, and empty lines part the blocks, so
    // the order of the calls matters.
    credits.directives({{"song", "8"}, {"song", "12"}, {"defaultcolor", "#D8D8D8"}})
        .directives({{"color", "#F8D048"}, {"font", "1"}})
        .line("Kestravel Online")
        .line("")
        .line("An online role-playing client for Linux")
        .line("")
        .directives({{"color", "#90C8F8"}})
        .line("Platform layer")
        .line("windows, sound, songs and sockets for this system")
        .line("")
        .directives({{"color", "#90C8F8"}})
        .line("Sample world")
        .line("map, art, fonts and songs drawn in code")
        .line("")
        .directives({{"color", "#F8D048"}, {"font", "1"}})
        .line("Thank you for playing");
    return credits.write(folder + "/credits.dat");
}

}  // namespace kvtest
