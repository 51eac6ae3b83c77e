// Drives walking with what the server's packets reach (acknowledgements of any sequence,
// rejections and player updates at any position, forced steps of any direction byte, path
// requests to any point, follow mode on and off) between requests and ticks, with the path
// follower running. After every call the queue invariant 0 <= shown <= length <= 4 must hold.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/CallRecord.h"
#include "support/TileDataWriter.h"
#include "support/WalkWorld.h"
#include "windows/PathFollow.h"
#include "world/GraphicManager.h"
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

void check() {
    const WalkManager::WalkState& s = WalkManager::State();
    if (s.shownPosition < 0 || s.shownPosition > s.queueLength || s.queueLength > WalkManager::QUEUE_SIZE) std::abort();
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
        switch (op % 9) {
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
            default:
                FollowPathStep();
                WalkManager::UpdatePlayerStep();
                break;
        }
        check();
    }
    // Back to the start for the next input.
    PathManager::FreeLists();
    PathManager::State() = PathManager::PathState{};
    WalkManager::Reset();
    WalkManager::ResetToPosition(0, kvtest::WalkWorld::CENTRE, kvtest::WalkWorld::CENTRE, 0);
    w.TakeSent();
    CallRecord::take();
    return 0;
}
