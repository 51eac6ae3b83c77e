// Drives walking with what the server's packets reach (acknowledgements of any sequence,
// rejections and player updates at any position, forced steps of any direction byte, path
// requests to any point, follow mode on and off) between requests and ticks, with the path
// follower running. Creatures come and go beside the player, some leaving the world inactive
// as a party member the server let go, and the world tick runs with the player in war mode
// facing a combatant that may be a creature, the player's own serial or none. After every call
// the queue invariant 0 <= shown <= length <= 4 must hold and the store must agree with itself
// (StoreCheck.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/CallRecord.h"
#include "app/multcli.h"
#include "support/StoreCheck.h"
#include "support/TileDataWriter.h"
#include "support/WalkWorld.h"
#include "windows/PathFollow.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"
#include "world/PathManager.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace {

kvtest::WalkWorld& world() {
    static std::unique_ptr<kvtest::WalkWorld> w = [] {
        kvtest::TileDataWriter tiles;
        kvtest::SetStandingTile(tiles, 506, 0x40, 20);
        auto made = std::make_unique<kvtest::WalkWorld>(tiles, kvtest::DataSetWriter{});
        for (int i = 0; i < 12; ++i) made->AddStatic(506, kvtest::WalkWorld::CENTRE + 2, 95 + i, 0);
        return made;
    }();
    return *w;
}

// The creatures the input moves about: eight serials.
constexpr uint32_t kFirstCreature = 0x100;
constexpr int kCreatures = 8;

void check() {
    const WalkManager::WalkState& s = WalkManager::State();
    if (s.shownPosition < 0 || s.shownPosition > s.queueLength || s.queueLength > WalkManager::QUEUE_SIZE) std::abort();
    const std::string fault = kvtest::StoreFault();
    if (!fault.empty()) {
        std::fprintf(stderr, "walk: %s\n", fault.c_str());
        std::abort();
    }
}

// A creature's move as the server's packets give it: made and placed when new, else queued
// (or shown at once as a fifth move, which makes an inactive one active again).
void moveCreature(uint8_t arg, uint8_t where) {
    const CPlayerMobile* player = CObjectManager::Player();
    if (!player) return;
    ObjectInfo info;
    info.serial = kFirstCreature + arg % kCreatures;
    info.graphic = 400;
    info.x = player->x + (where & 7) - 3;
    info.y = player->y + ((where >> 3) & 7) - 3;
    info.z = player->z;
    info.direction = uint8_t(where >> 6);
    CObjectManager::HandleMove(info);
}

uint16_t take16(const uint8_t*& p, const uint8_t* end) {
    if (end - p < 2) return 0;
    const uint16_t v = uint16_t(p[0] | (p[1] << 8));
    p += 2;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvtest::WalkWorld& w = world();
    GraphicManager::AnimInfoTable[400] = {4, 2};
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    while (p < end) {
        const uint8_t op = *p++;
        const uint8_t arg = p < end ? *p++ : 0;
        switch (op % 12) {
            case 0: WalkManager::OnWalkAck(arg); break;
            case 1: {
                const uint16_t x = take16(p, end), y = take16(p, end);
                WalkManager::ResetToPosition(arg, x, y, int8_t(arg));
                w.player()->lightId = uint8_t(arg);
                break;
            }
            case 2: WalkManager::ForcedStep(arg); break;
            case 3: {
                const uint16_t x = take16(p, end), y = take16(p, end);
                WalkManager::PathfindTo(x, y, arg);
                break;
            }
            case 4: WalkManager::SetServerFollow(arg & 1); break;
            case 5: WalkManager::RequestStep(arg % 8, (arg >> 3) % 3 - 1, (arg >> 5) & 1); break;
            case 6: WalkManager::KeyWalk(arg % 8, uint32_t(arg) << 24, arg & 1); break;
            case 7: {
                // The player update.
                WalkManager::State().blocked = 0;
                WalkManager::ResetToPosition(-1, 0, 0, 0);
                WalkManager::State().resyncSent = 0;
                break;
            }
            case 8:
                FollowPathStep();
                WalkManager::UpdatePlayerStep();
                break;
            case 9: moveCreature(arg, p < end ? *p++ : 0); break;
            case 10:
                // A party member out of range: out of the world and not active.
                if (CItemObj* m = CObjectManager::FindObject(kFirstCreature + arg % kCreatures)) {
                    m->RemoveFromWorld();
                    m->active = 0;
                }
                break;
            default: {
                // The world tick, in war mode or not, facing a creature, the player or no one.
                CApp::warMode = arg & 1;
                const uint32_t foe = (arg & 6) == 2   ? w.player()->serial()
                                     : (arg & 6) == 4 ? kFirstCreature + (arg >> 3) % kCreatures
                                                      : 0;
                w.player()->combatantSerial = foe;
                w.player()->standing = 1;
                WalkManager::State().lastRequestTime = 0;
                CObjectManager::UpdateMovement();
                break;
            }
        }
        check();
    }
    for (int i = 0; i < kCreatures; ++i)
        if (CItemObj* m = CObjectManager::FindObject(kFirstCreature + uint32_t(i))) m->Release();
    CApp::warMode = 0;
    w.player()->combatantSerial = 0;
    // Back to the start for the next input.
    PathManager::FreeLists();
    PathManager::State() = PathManager::PathState{};
    WalkManager::Reset();
    WalkManager::ResetToPosition(0, kvtest::WalkWorld::CENTRE, kvtest::WalkWorld::CENTRE, 0);
    w.TakeSent();
    CallRecord::take();
    return 0;
}
