// A world for the walking tests: the object world of the tests with the player placed at the view
// centre (100, 100, z 0), the land filled round it, a game connection whose queued bytes the test
// reads, and walking and the path state reset. Cells are given as ASCII rows by the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/ClientSock.h"
#include "support/ObjectWorld.h"

class CObj;
class CItemObj;
class CMobile;
class CPlayerMobile;

namespace kvtest {

// An item row of the tile data: the flags and height of a thing that stands in a cell.
void SetStandingTile(TileDataWriter& tiles, int id, uint32_t flags, uint8_t height, uint8_t weight = 255);

class WalkWorld {
public:
    static constexpr int CENTRE = 100;
    // The map block that holds the centre cell, for fixtures that set land tiles there.
    static constexpr int CENTRE_BLOCK = (CENTRE / 8) * 512 + CENTRE / 8;

    WalkWorld(const TileDataWriter& tiles, const DataSetWriter& data, int32_t body = 400);
    ~WalkWorld();

    CPlayerMobile* player() const { return m_player; }
    // The installation folder the world runs on.
    const std::string& hd() const { return m_world.hd(); }
    // A static of graphic g placed at (x, y, z).
    CObj* AddStatic(int g, int x, int y, int z);
    // A dynamic item (serials from 0x40000001 on).
    CItemObj* AddItem(int g, int x, int y, int z);
    // A creature placed at (x, y, z), released with the world's objects.
    CMobile* AddCreature(int body, int x, int y, int z);
    // Removes the land item of a cell.
    static void RemoveLand(int x, int y);
    // The bytes queued on the game connection since the last call.
    std::vector<uint8_t> TakeSent();

    CClientSock connection;

private:
    ObjectWorld m_world;
    CPlayerMobile* m_player = nullptr;
    uint32_t m_nextSerial = 0x40000001;
};

}  // namespace kvtest
