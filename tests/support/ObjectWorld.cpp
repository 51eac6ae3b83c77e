/*
 * Brings the program's global state up over a freshly written installation and takes it down again
 * in the destructor. The order matters: the data files are on disk before the cache starts, and
 * the cache, back buffer and draw window are set up before the object store. Because that state is
 * static and shared, two of these worlds cannot be alive at once.
 */
#include "support/ObjectWorld.h"

#include "app/CallRecord.h"
#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "platform/Platform.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace kvtest {

ObjectWorld::ObjectWorld(const TileDataWriter& tiles, const DataSetWriter& data) {
    kvp::start("headless");
    KVReport::resetForTest();
    KVReport::startup();
    m_install = std::make_unique<TestInstall>(m_process, false);
    data.write(m_install->hd());
    tiles.write(m_install->hd() + "/tiledata.mul");
    CDHDCache::startup();
    CDHDCache::setMaximumInstall(true);
    CDHDCache::Init();
    ResetWorldLinks();
    ResetBackBufferForTest();
    GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
    BackBuffer::create(640, 480);
    BuildVisibleCellList();
    DrawMap_Clear();
    DrawManager::SetViewOffset(0, 0);
    CentreAt(100, 100);
    CObjectManager::startup();
}

ObjectWorld::~ObjectWorld() {
    CObjectManager::shutdown();
    DrawManager::ResetRoofLevels();
    delete CApp::playerObject;
    CApp::playerObject = nullptr;
    CApp::playerSerial = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Taking the head off the cell's list brings the next item to the front, so the loop
            // ends with the cell empty. Unlink comes before Release because it still needs the
            // item.
            while (CDrawItem* i = DrawMap_Head(x, y)) {
                i->Unlink();
                i->Release();
            }
        }
    }
    DrawMap_Clear();
    // The object store's end released the statics the map's window placed: the window forgets
    // its blocks too, or a world started after this one at the same centre would place none.
    MapManager::Reset();
    MapManager::SetCenter(0, 0, 0, -1);
    ResetBackBufferForTest();
    GraphicManager::shutdown();
    ResetWorldLinks();
    CallRecord::enable(false);
    CDHDCache::shutdown();
    // The folder goes after the cache that was started over its files has shut down.
    m_install.reset();
    KVReport::resetForTest();
    kvp::stop();
}

CPlayerMobile* ObjectWorld::AddPlayer(uint32_t serial) {
    // A repeated call replaces the player, so pointers from an earlier call are no longer valid.
    delete CApp::playerObject;
    CApp::playerSerial = serial;
    CApp::playerObject = new CPlayerMobile(serial);
    DrawManager::UpdateRoofLevel();
    return CApp::playerObject;
}

void ObjectWorld::CentreAt(int x, int y) {
    MapManager::SetCenter(x, y, 0, -1);
    DrawMap_ScrollTo();
}

}  // namespace kvtest
