// A world for the object tests: the headless platform, a test installation with tile data and
// multis written by the test's writers, the data cache and the draw table started over it, and
// the object store started. Everything stops again at the end, leaving nothing behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "support/TileDataWriter.h"

class CPlayerMobile;

namespace kvtest {

class ObjectWorld {
public:
    // Writes the tile data and the data set into a fresh installation and starts over them.
    ObjectWorld(const TileDataWriter& tiles, const DataSetWriter& data);
    ~ObjectWorld();
    ObjectWorld(const ObjectWorld&) = delete;
    ObjectWorld& operator=(const ObjectWorld&) = delete;

    const std::string& hd() const { return m_install->hd(); }
    // Moves the view centre and the draw window there.
    static void CentreAt(int x, int y);
    // Makes the player object (not placed; the world deletes it) and works out the roof levels,
    // both 127 while it stands nowhere: the hiding rules hide every object while there is no
    // player or no roof level yet.
    static CPlayerMobile* AddPlayer(uint32_t serial = 0x00000007);

private:
    IsolatedProcess m_process;
    std::unique_ptr<TestInstall> m_install;
};

}  // namespace kvtest
