// Loads arbitrary desktop files into a small world: the player with a backpack holding a pouch
// and a spellbook, the gump manager on a 640 x 480 screen with the arts the windows use. The
// first input byte picks whether the file is the new-player desktop and whether the player is
// a ghost; the rest is the file. Every window made must lie on the screen, the restore table
// must stay within its 50 entries, the store must agree with itself, and the queue's steps and
// the writer must run on whatever the file left.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/multcli.h"
#include "gumps/Desktop.h"
#include "net/ClientSock.h"
#include "platform/Headless.h"
#include "support/GumpFixture.h"
#include "support/StoreCheck.h"
#include "world/CObj.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

constexpr uint32_t PLAYER = 0x10;
constexpr uint32_t BACKPACK = 0x40000001;
constexpr uint32_t POUCH = 0x40000002;
constexpr uint32_t BOOK = 0x40000003;

struct World {
    kvtest::GumpWorld gumps{std::vector<kvtest::GumpWorld::Art>{
        {5000, 500, 400}, {5001, 500, 40}, {5010, 150, 150}, {5011, 250, 250}, {0x3C, 160, 120}}};
    CPlayerMobile* player;
    World() {
        // A record of the options window opens it, and it draws in the unicode font.
        if (!kvtest::WriteSolidUnicodeFonts(gumps.hd(), u"0123456789")) std::abort();
        if (!kvtest::LoadSampleBitmapFonts()) std::abort();
        player = kvtest::ObjectWorld::AddPlayer(PLAYER);
        player->PlaceInWorld(PackXY(100, 100), 0);
        CApp::gameConnection = new CClientSock;
        CApp::gameMode = 1;
    }
    void refill() {
        if (!CObjectManager::FindObject(BACKPACK)) (new CContainerObj(BACKPACK, 0x0E75, 0, true))->EquipOn(player, 21);
        auto* pack = dynamic_cast<CContainerObj*>(CObjectManager::FindObject(BACKPACK));
        if (!pack) return;
        if (!CObjectManager::FindObject(POUCH))
            (new CContainerObj(POUCH, 0x0E75, 0, true))->PutInContainer(pack, PackXY(10, 10), 0);
        if (!CObjectManager::FindObject(BOOK))
            (new CContainerObj(BOOK, 3834, 0, true))->PutInContainer(pack, PackXY(20, 20), 0);
    }
};

void fail(const char* what) {
    std::fprintf(stderr, "desktop_file: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 1) return 0;
    world.refill();
    CGumpManager::ResetDesktop();
    CGumpManager::newPlayerDesktop = (data[0] & 1) != 0;
    world.player->SetGraphic((data[0] & 2) ? 402 : 400, 0);
    CGumpManager::mainWindowUnplaced = true;
    CGumpManager::LoadDesktopBytes(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    if (CGumpManager::RestoreTable().size() > CGumpManager::RESTORE_TABLE_SIZE) fail("the restore table overflowed");
    for (CGump* g = CGumpManager::Front(); g; g = g->next) {
        int32_t w = 0, h = 0;
        ClampSizeOf(*g, w, h);
        if (g->x < 0 || g->y < 0 || (w <= 640 && int64_t(g->x) + w > 640) || (h <= 480 && int64_t(g->y) + h > 480))
            fail("a window lies off the screen");
    }
    // The queue and the writer on what the file left.
    kvp::headless::advance(3000);
    CGumpManager::ProcessDesktopQueue();
    (void)CGumpManager::DesktopBytes();
    const std::string fault = kvtest::StoreFault();
    if (!fault.empty()) fail(fault.c_str());
    CApp::gameConnection->sendBuffer.clear();
    CGumpManager::CloseAllGumps();
    CGumpManager::FreeRetired();
    return 0;
}
