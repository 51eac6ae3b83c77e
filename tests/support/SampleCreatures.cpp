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
    static const std::vector<Action> actions = {{0, 10}, {2, 10}, {4, 1}, {7, 1}, {15, 10}, {21, 6}, {22, 6}, {25, 1}};
    return actions;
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

}  // namespace

void AddSampleCreatures(DataSetWriter& data) {
    IndexedFileWriter& anim = data.pair("anim.idx");
    const std::array<uint16_t, 256> colours = palette();
    for (int32_t body : Bodies()) {
        for (const Action& a : Actions()) {
            const bool death = a.action == 21 || a.action == 22;
            for (int32_t offset = 0; offset < 5; ++offset) {
                std::vector<std::optional<AnimFrameSpec>> frames;
                for (int32_t f = 0; f < a.frames; ++f) {
                    const int32_t phase = a.frames == 1 || death ? 0 : (f % 5) - 2;
                    const int32_t sink = death ? f * HEIGHT / (2 * a.frames) : 0;
                    frames.push_back(animFrameFromPicture(figure(body, offset, phase, sink)));
                }
                anim.add(35000 + 175 * (body - 400) + 5 * a.action + offset, animRecord(colours, frames));
            }
        }
    }
}

}  // namespace kvtest
