// Creature bounds over fake frame headers, the overhead anchors and the player's walk keys.
#include "world/MobileBounds.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "world/MapManager.h"
#include "world/objects.h"

namespace {

// Frame headers by animation number; it remembers which numbers were asked for.
class FakeFrames : public AnimFrameSource {
public:
    bool frameHeader(int32_t animation, const BodyDescription&, AnimFrameHeader& header, int32_t& frameCount) override {
        asked.push_back(animation);
        auto it = frames.find(animation);
        if (it == frames.end()) return false;
        header = it->second;
        frameCount = 10;
        return true;
    }
    std::map<int32_t, AnimFrameHeader> frames;
    std::vector<int32_t> asked;
};

// A creature at (10, 4), draw z 5, facing 4 (not mirrored), with walk offsets (3, 2).
BodyDescription creature(int32_t body) {
    BodyDescription c;
    c.x = 10;
    c.y = 4;
    c.drawZ = 5;
    c.walkOffsetX = 3;
    c.walkOffsetY = 2;
    c.direction = 4;
    c.body = body;
    return c;
}

const int32_t AX = (10 + 6144 - 4) * 22 - 3 + 1;
const int32_t ROW = 14 * 22 - 20 + 20;
const int32_t AY = ROW - 2;

TEST(MobileBoundsTest, BodyFrame) {
    ASSERT_EQ(MapManager::mapWidth(), 6144);
    struct Case {
        const char* name;
        int32_t body, direction;
        AnimFrameHeader frame;
        KVRect expected;
        int32_t shift;
        int32_t askedFor;
    };
    const Case cases[] = {
        {"plain", 200, 4, {10, 5, 40, 60}, {AX - 10, AY - 65, AX + 30, AY}, 1, 200},
        {"negative centre y", 200, 4, {10, -7, 40, 60}, {AX - 10, AY - 53, AX + 30, AY + 7}, 1, 200},
        {"mirrored", 200, 1, {10, 5, 40, 60}, {AX - 30, AY - 65, AX + 10, AY}, 0, 200},
        {"ghost", 402, 4, {10, 5, 40, 60}, {AX - 10, AY - 65, AX + 30, AY}, 1, 400},
        {"wide", 200, 4, {0, 0, 70, 10}, {AX, AY - 10, AX + 70, AY}, 2, 200},
        {"reaching 22", 200, 4, {0, 0, 22, 10}, {AX, AY - 10, AX + 22, AY}, 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFrames frames;
        frames.frames[c.askedFor] = c.frame;
        BodyDescription d = creature(c.body);
        d.direction = c.direction;
        BodyBounds out;
        GetBodyBounds(d, frames, out);
        EXPECT_EQ(frames.asked.front(), c.askedFor);
        EXPECT_EQ(out.rect, c.expected);
        EXPECT_EQ(out.cellShift, c.shift);
        EXPECT_EQ(out.anchorRow, ROW);
        EXPECT_EQ(out.frameCount, 10);
    }
}

TEST(MobileBoundsTest, NoFrameKeepsTheRectangle) {
    const KVRect given{1, 2, 3, 4};
    for (int32_t body : {1000, 1500, 200}) {
        SCOPED_TRACE(body);
        FakeFrames frames;  // none exists
        BodyBounds out;
        out.rect = given;
        GetBodyBounds(creature(body), frames, out);
        EXPECT_EQ(out.rect, given);
        EXPECT_EQ(out.anchorRow, ROW);
        EXPECT_EQ(frames.asked.size(), body >= 1000 ? 0u : 1u);
    }
}

TEST(MobileBoundsTest, WornLayersAndTheMountWiden) {
    FakeFrames frames;
    frames.frames[400] = {10, 5, 20, 60};
    frames.frames[500] = {20, 0, 30, 80};   // a cloak: wider on the left and taller
    frames.frames[600] = {15, -10, 30, 40};  // the mount: 45 pixels wide to the right
    frames.frames[700] = {100, 0, 300, 10};  // in the backpack layer: left out
    BodyDescription d = creature(400);
    d.layerAnimations[5] = 500;
    d.layerAnimations[21] = 700;
    d.layerAnimations[25] = 600;
    d.layerAnimations[6] = 1000;  // no animation of its own
    d.layerAnimations[7] = 399;
    BodyBounds out;
    GetBodyBounds(d, frames, out);
    EXPECT_EQ(out.rect, (KVRect{AX - 20, AY - 80, AX - 15 + 45, AY + 10}));
    EXPECT_EQ(frames.asked, (std::vector<int32_t>{400, 500, 600}));
    EXPECT_EQ(out.cellShift, 0);  // taken from the body's frame alone

    // Below body 400 nothing worn counts.
    d.body = 300;
    frames.frames[300] = {10, 5, 20, 60};
    GetBodyBounds(d, frames, out);
    EXPECT_EQ(out.rect, (KVRect{AX - 10, AY - 65, AX + 10, AY}));
}

TEST(MobileBoundsTest, BoundEffectsWidenByTheirExcess) {
    FakeFrames frames;
    frames.frames[200] = {20, 0, 40, 50};
    BodyDescription d = creature(200);
    d.effects = {{60, 30}, {90, 71}, {50, 20}};
    BodyBounds out;
    out.marginX = out.marginY = 99;
    GetBodyBounds(d, frames, out);
    // 60 against 40 widens by 10 a side; 90 against the 60 reached widens by 15 more; the
    // third is narrower. 71 against 50 rows: 10 a side (the odd pixel is lost).
    EXPECT_EQ(out.rect, (KVRect{AX - 20 - 25, AY - 50 - 10, AX + 20 + 25, AY + 10}));
    EXPECT_EQ(out.marginX, 25);
    EXPECT_EQ(out.marginY, 10);
}

TEST(MobileBoundsTest, OverheadAnchors) {
    int32_t x = 0, y = 0;
    ItemOverheadAnchor({-11, 10, 0, 15}, x, y);
    EXPECT_EQ(x, -6);  // -11 + (11 >> 1)
    EXPECT_EQ(y, 12);
    CreatureOverheadAnchor(10, 4, 5, 3, 2, x, y);
    EXPECT_EQ(x, AX);
    EXPECT_EQ(y, AY);
    PlayerOverheadAnchor(10, 4, 500, 3, 2, x, y);
    EXPECT_EQ(x, (10 + 6144 - 4) * 22 + 3 + 1);
    EXPECT_EQ(y, 502);
}

TEST(MobileBoundsTest, WalkKeys) {
    CPlayerMobile p(1);
    EXPECT_EQ(p.TakeWalkKey(), 0u);
    for (uint32_t k = 11; k <= 16; ++k) p.AddWalkKey(k);  // the sixth is lost
    for (uint32_t k = 11; k <= 15; ++k) EXPECT_EQ(p.TakeWalkKey(), k);
    EXPECT_EQ(p.TakeWalkKey(), 0u);

    p.SetWalkKey(40, 4);
    p.SetWalkKey(20, 2);
    p.SetWalkKey(50, 5);   // no such slot
    p.SetWalkKey(60, -1);  // nor this
    p.AddWalkKey(7);       // the first empty slot, 0
    EXPECT_EQ(p.TakeWalkKey(), 7u);
    EXPECT_EQ(p.TakeWalkKey(), 20u);
    EXPECT_EQ(p.TakeWalkKey(), 40u);
    EXPECT_EQ(p.TakeWalkKey(), 0u);
}

}  // namespace
