#include "support/SampleCreatures.h"

#include <array>
#include <cstdlib>
#include <optional>

#include "support/AnimWriter.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace SampleCreatures {

const std::vector<int32_t>& Bodies() {
    static const std::vector<int32_t> bodies = {MALE, FEMALE};
    return bodies;
}

const std::vector<Action>& Actions() {
    static const std::vector<Action> actions = {{0, 10},  {1, 10}, {2, 10}, {3, 10}, {4, 1},  {5, 5, true},
                                                {6, 5, true}, {7, 1}, {8, 1},  {15, 10}, {21, 6}, {22, 6},
                                                {23, 5},  {24, 5}, {25, 1}};
    return actions;
}

const std::vector<Action>& MountActions() {
    // Death 12 plays as action 5 for this body; the corpse shows 12.
    static const std::vector<Action> actions = {{0, 5}, {1, 5},       {2, 1},        {5, 6},
                                                {8, 6}, {9, 5, true}, {10, 3, true}, {12, 6}};
    return actions;
}

const std::vector<Action>& LargeActions() {
    static const std::vector<Action> actions = {{0, 10}, {19, 10}, {1, 1}, {2, 6}, {3, 6}, {17, 5, true}, {18, 5, true}};
    return actions;
}

const std::vector<Equipment>& EquipmentItems() {
    static const std::vector<Equipment> items = {
        {0x1517, 5, 433, false, "shirt"},
        {0x152E, 4, 436, false, "trousers"},
        {0x1515, 20, 437, false, "cloak"},
        {0x0F6B, 2, 580, true, "torch"},
    };
    return items;
}

void FacingStep(int32_t o, int32_t& sx, int32_t& sy) {
    static const int32_t STEPS[5][2] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}};
    sx = STEPS[o][0];
    sy = STEPS[o][1];
}

}  // namespace SampleCreatures

namespace {

using namespace SampleCreatures;

constexpr uint8_t SKIN = 1;
constexpr uint8_t CLOTH = 2;
constexpr uint8_t OUTLINE = 4;

uint16_t grey(int level) { return uint16_t(level << 10 | level << 5 | level); }

std::array<uint16_t, 256> palette() {
    std::array<uint16_t, 256> p{};
    p[SKIN] = grey(22);
    p[CLOTH] = grey(14);
    p[MARK_INDEX] = MARK_COLOR;
    p[OUTLINE] = grey(4);
    return p;
}

// A standing or walking figure: head, body (a skirt for the female body), arms and legs that
// swing with the step phase, sunk by `sink` rows into the ground for the death frames.
AnimPicture figure(int32_t body, int32_t offset, int32_t phase, int32_t sink) {
    AnimPicture p(WIDTH, HEIGHT);
    const int32_t cx = WIDTH / 2;
    auto put = [&](int32_t x, int32_t y, uint8_t v) {
        if (y + sink < HEIGHT) p.set(x, y + sink, v);
    };
    // Head.
    const int32_t hy = HEIGHT - HEAD_RISE;
    for (int32_t y = hy - 6; y <= hy + 6; ++y)
        for (int32_t x = cx - 6; x <= cx + 6; ++x) {
            const int32_t d = (x - cx) * (x - cx) + (y - hy) * (y - hy);
            if (d <= 36) put(x, y, d >= 26 ? OUTLINE : SKIN);
        }
    // Body and arms.
    for (int32_t y = hy + 7; y < 36; ++y) {
        const int32_t half = body == FEMALE && y > 26 ? 5 + (y - 26) / 2 : 5;
        for (int32_t x = cx - half; x <= cx + half; ++x) put(x, y, CLOTH);
        const int32_t swing = (y - hy) / 6 * phase / 3;
        put(cx - half - 2 + swing, y, SKIN);
        put(cx + half + 2 - swing, y, SKIN);
    }
    // Legs.
    for (int32_t y = 36; y < HEIGHT; ++y) {
        const int32_t reach = (y - 36) * phase / 8;
        for (int32_t w = 0; w < 3; ++w) {
            put(cx - 4 + w + reach, y, OUTLINE);
            put(cx + 2 + w - reach, y, OUTLINE);
        }
    }
    // The facing mark.
    int32_t sx = 0, sy = 0;
    FacingStep(offset, sx, sy);
    for (int32_t y = -1; y <= 1; ++y)
        for (int32_t x = -1; x <= 1; ++x) put(cx + sx * MARK_REACH + x, hy + sy * MARK_REACH + y, MARK_INDEX);
    return p;
}

constexpr uint8_t WORN = 5;
constexpr uint8_t FLAME = 6;

// The palette of the mount, the large creature and the equipment: greys that hue, the mark and
// the torch's flame (not grey, so a partial hue keeps it).
std::array<uint16_t, 256> wornPalette() {
    std::array<uint16_t, 256> p = palette();
    p[WORN] = grey(18);
    p[FLAME] = uint16_t(31 << 10 | 20 << 5 | 4);
    return p;
}

// A piece of equipment on the person figure (same anchor and size).
AnimPicture equipment(const Equipment& e, int32_t sink) {
    AnimPicture p(WIDTH, HEIGHT);
    const int32_t cx = WIDTH / 2, hy = HEIGHT - HEAD_RISE;
    auto put = [&](int32_t x, int32_t y, uint8_t v) {
        if (y + sink < HEIGHT) p.set(x, y + sink, v);
    };
    if (e.animation == 433) {  // the shirt over the torso
        for (int32_t y = hy + 7; y < 34; ++y)
            for (int32_t x = cx - 6; x <= cx + 6; ++x) put(x, y, WORN);
    } else if (e.animation == 436) {  // trousers down the legs
        for (int32_t y = 34; y < HEIGHT - 2; ++y)
            for (int32_t x = cx - 5; x <= cx + 5; ++x)
                if (x < cx - 1 || x > cx) put(x, y, WORN);
    } else if (e.animation == 437) {  // a cloak hanging from the shoulders at both sides
        for (int32_t y = hy + 6; y < 48; ++y)
            for (int32_t x : {cx - 9, cx - 8, cx + 8, cx + 9}) put(x, y, WORN);
    } else {  // the torch in the right hand, burning
        for (int32_t y = 26; y < 40; ++y) put(cx + 9, y, WORN);
        for (int32_t y = 21; y < 26; ++y)
            for (int32_t x = cx + 8; x <= cx + 10; ++x) put(x, y, FLAME);
    }
    return p;
}

// A four-legged animal w wide: a body, four legs and a head on the facing side, marked.
AnimPicture animal(int32_t w, int32_t h, int32_t offset, int32_t phase, int32_t sink) {
    AnimPicture p(w, h);
    const int32_t cx = w / 2;
    auto put = [&](int32_t x, int32_t y, uint8_t v) {
        if (y + sink < h) p.set(x, y + sink, v);
    };
    const int32_t top = h / 3, belly = h * 2 / 3;
    for (int32_t y = top; y < belly; ++y)
        for (int32_t x = w / 6; x < w - w / 6; ++x) put(x, y, WORN);
    for (int32_t leg : {w / 6, w / 3, w - w / 3, w - w / 6 - 2})
        for (int32_t y = belly; y < h; ++y) put(leg + (y - belly) * phase / 8, y, OUTLINE);
    int32_t sx = 0, sy = 0;
    FacingStep(offset, sx, sy);
    const int32_t hx = cx + sx * (w / 3), hyy = top - 2 + sy * 3;
    for (int32_t y = hyy - 3; y <= hyy + 3; ++y)
        for (int32_t x = hx - 3; x <= hx + 3; ++x) put(x, y, SKIN);
    for (int32_t y = -1; y <= 1; ++y)
        for (int32_t x = -1; x <= 1; ++x) put(hx + sx * 2 + x, hyy + y, MARK_INDEX);
    return p;
}

// The frames of an action: stepping pictures for a walk or run, still pictures (a single one,
// or each frame of an idle action), or a death that sinks into the ground.
template <class Draw>
std::vector<std::optional<AnimFrameSpec>> frames(const Action& a, bool death, int32_t height, Draw draw) {
    std::vector<std::optional<AnimFrameSpec>> out;
    for (int32_t f = 0; f < a.frames; ++f) {
        const int32_t phase = a.frames == 1 || a.still || death ? 0 : (f % 5) - 2;
        const int32_t sink = death ? f * height / (2 * a.frames) : 0;
        out.push_back(animFrameFromPicture(draw(phase, sink)));
    }
    return out;
}

}  // namespace

void AddSampleCreatures(DataSetWriter& data) {
    IndexedFileWriter& anim = data.pair("anim.idx");
    const std::array<uint16_t, 256> colours = palette();
    for (int32_t body : Bodies()) {
        for (const Action& a : Actions()) {
            const bool death = a.action == 21 || a.action == 22;
            for (int32_t offset = 0; offset < 5; ++offset)
                anim.add(35000 + 175 * (body - 400) + 5 * a.action + offset,
                         animRecord(colours, frames(a, death, HEIGHT, [&](int32_t ph, int32_t sk) {
                             return figure(body, offset, ph, sk);
                         })));
        }
    }
    // The mount, its ridden form, the large creature and the equipment.
    const std::array<uint16_t, 256> worn = wornPalette();
    for (int32_t offset = 0; offset < 5; ++offset) {
        for (const Action& a : MountActions()) {
            const bool death = a.action == 5 || a.action == 8 || a.action == 12;
            anim.add(22000 + 65 * (MOUNT_BODY - 200) + 5 * a.action + offset,
                     animRecord(worn, frames(a, death, 30, [&](int32_t ph, int32_t sk) { return animal(44, 30, offset, ph, sk); })));
        }
        for (const Action& a : Actions()) {
            if (a.action < 23) continue;
            anim.add(35000 + 175 * (RIDDEN_ANIM - 400) + 5 * a.action + offset,
                     animRecord(worn, frames(a, false, 30, [&](int32_t ph, int32_t sk) { return animal(44, 30, offset, ph, sk); })));
        }
        for (const Action& a : LargeActions()) {
            const bool death = a.action == 2 || a.action == 3;
            anim.add(110 * LARGE_BODY + 5 * a.action + offset,
                     animRecord(worn, frames(a, death, 80, [&](int32_t ph, int32_t sk) { return animal(60, 80, offset, ph, sk); })));
        }
        for (const Equipment& e : EquipmentItems())
            for (const Action& a : Actions()) {
                const bool death = a.action == 21 || a.action == 22;
                anim.add(35000 + 175 * (e.animation - 400) + 5 * a.action + offset,
                         animRecord(worn, frames(a, death, HEIGHT, [&](int32_t, int32_t sk) { return equipment(e, sk); })));
            }
    }
}

}  // namespace kvtest
