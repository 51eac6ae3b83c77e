/*
 * Sets up a world round one player and takes it down again. The constructor points the
 * application's globals at the player and the connection, centres the view before the player is
 * placed, and starts walking and path finding from a reset state; the destructor undoes this while
 * the world member still exists. The Add helpers create an object and then place it.
 */
#include "support/WalkWorld.h"

#include "app/multcli.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/PathManager.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace kvtest {

void SetStandingTile(TileDataWriter& tiles, int id, uint32_t flags, uint8_t height, uint8_t weight) {
    ItemTile t;
    t.flags = flags;
    t.height = height;
    t.weight = weight;
    t.name = "thing";
    tiles.setItem(id, t);
}

WalkWorld::WalkWorld(const TileDataWriter& tiles, const DataSetWriter& data, int32_t body) : m_world(tiles, data) {
    m_player = new CPlayerMobile(1, body, 0);
    CApp::playerObject = m_player;
    CApp::playerSerial = 1;
    MapManager::SetCenter(CENTRE, CENTRE, 0, -1);
    MapManager::RefreshView();
    // Placed through the store, so that its lists and its cell's index agree (StoreCheck.h).
    m_player->PlaceInWorld(PackXY(CENTRE, CENTRE), 0);
    CApp::gameConnection = &connection;
    WalkManager::Reset();
    // This state is reached through static functions and outlives a single world, so it is cleared
    // here and again in the destructor.
    WalkManager::Link() = WalkManager::WalkLinks{};
    WalkManager::State().pathfindCountdown = 20;
    PathManager::startup();
}

WalkWorld::~WalkWorld() {
    PathManager::shutdown();
    WalkManager::Reset();
    WalkManager::Link() = WalkManager::WalkLinks{};
    // The connection is a member of this object, so the global pointer must not outlast it.
    CApp::gameConnection = nullptr;
    if (m_player->inList) m_player->RemoveFromDrawList();
}

CObj* WalkWorld::AddStatic(int g, int x, int y, int z) {
    CObj* obj = NewStaticObj(g);
    obj->PlaceInWorld(PackXY(x, y), z);
    return obj;
}

CItemObj* WalkWorld::AddItem(int g, int x, int y, int z) {
    // Items and creatures draw from the same counter, so their serials never clash within a world.
    CItemObj* item = NewDynamicObj(m_nextSerial++, g, 0);
    item->PlaceInWorld(PackXY(x, y), z);
    return item;
}

CMobile* WalkWorld::AddCreature(int body, int x, int y, int z) {
    CMobile* m = new CMobile(m_nextSerial++, body, 0);
    m->PlaceInWorld(PackXY(x, y), z);
    return m;
}

void WalkWorld::RemoveLand(int x, int y) {
    for (CDrawItem* i = DrawMap_Head(x, y); i;) {
        // Read before the release, after which the item may be gone.
        CDrawItem* next = i->next;
        if (i->IsMapTile() && i->x == x && i->y == y) {
            i->Unlink();
            i->Release();
        }
        i = next;
    }
}

std::vector<uint8_t> WalkWorld::TakeSent() {
    std::vector<uint8_t> bytes = connection.sendBuffer;
    connection.sendBuffer.clear();
    return bytes;
}

}  // namespace kvtest
