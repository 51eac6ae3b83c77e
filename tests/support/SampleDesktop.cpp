#include "support/SampleDesktop.h"

#include <fstream>

#include "support/DesktopFile.h"
#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

std::string SampleNewPlayerDesktop() {
    using namespace SampleDesktop;
    // The serial is nobody's: the new-player desktop serves every character, and its container
    // becomes the player's backpack.
    return DesktopFileWriter(0xFFFFFFFFu)
        .paperdoll(PAPERDOLL_X, PAPERDOLL_Y, 0)
        .statusBar(STATUS_X, STATUS_Y, 0)
        .journal(JOURNAL_X, JOURNAL_Y, 0, 300, 90)
        .container(CONTAINER_X, CONTAINER_Y, 0x40000001u, 0)
        .radar(RADAR_X, RADAR_Y, 1)
        .bytes();
}

bool WriteSampleDesktop(const std::string& folder) {
    std::ofstream out(folder + "/desktop.nwb", std::ios::binary);
    out << SampleNewPlayerDesktop();
    return bool(out);
}

void AddSampleDesktopArt(DataSetWriter& data) {
    using namespace SampleDesktop;
    // A leather face inside a dark rim.
    GumpPicture pack(BACKPACK_GUMP_WIDTH, BACKPACK_GUMP_HEIGHT, BACKPACK_GUMP_FACE);
    for (int y = 0; y < BACKPACK_GUMP_HEIGHT; ++y)
        for (int x = 0; x < BACKPACK_GUMP_WIDTH; ++x)
            if (x < 3 || y < 3 || x >= BACKPACK_GUMP_WIDTH - 3 || y >= BACKPACK_GUMP_HEIGHT - 3) pack.at(x, y) = 0x1084;
    AddGumpArt(data.pair("gumpidx.mul"), BACKPACK_GUMP, pack);
}

}  // namespace kvtest
