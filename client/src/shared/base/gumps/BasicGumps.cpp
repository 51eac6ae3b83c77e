#include "gumps/BasicGumps.h"

#include <algorithm>
#include <cstring>

#include "world/GraphicManager.h"

namespace {

constexpr int32_t BOX_WIDTH = 200;
constexpr int32_t BOX_HEIGHT = 100;

}  // namespace

CWaitingGump::CWaitingGump(int32_t px, int32_t py, const char* message, CGump* owner, int32_t a, int32_t b, int32_t c)
    : CGump(px, py, nullptr, nullptr, 1, BOX_WIDTH, BOX_HEIGHT), text(message ? message : ""), ownerGump(owner) {
    nameTag = "waiting gump";
    options[0] = a;
    options[1] = b;
    options[2] = c;
    if (px == -1 && py == -1) {
        x = (GraphicManager::getGameplayWindowPixelWidth() - BOX_WIDTH) / 2;
        y = (GraphicManager::getGameplayWindowPixelHeight() - BOX_HEIGHT) / 2;
    }
    // An 8-bit picture of the box is the basic gumps' own work; until then the box hits and
    // draws as a plain rectangle.
    auto face = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(BOX_HEIGHT));
    std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0x2108));
    setFrame(0, std::move(face));
    previousFocus = CGumpManager::inputFocusGump;
    CGumpManager::SetInputFocus(this);
}

void CWaitingGump::CloseSteps() {
    if (CGumpManager::inputFocusGump.is(this)) {
        CGumpManager::ReleaseInputFocus();
        if (CGump* back = previousFocus.get()) CGumpManager::SetInputFocus(back);
    }
    CGump::CloseSteps();
}

CDumbGump::CDumbGump(int32_t px, int32_t py, CGump*, int32_t w, int32_t h, int32_t record, const uint16_t* pixels,
                     int32_t gumpArt)
    : CGump(px, py, nullptr, nullptr, 1, std::max(w, 0), std::max(h, 0)), artRecord(record) {
    nameTag = "dumb gump";
    artId = 0;
    stride = width;
    auto picture = std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height));
    if (pixels && !picture->pixels.empty())
        std::memcpy(picture->data(), pixels, picture->pixels.size() * sizeof(uint16_t));
    if (gumpArt != -1) DrawGumpArt(CopyPixels16, gumpArt, 0, 0, picture->data(), width, height);
    setFrame(0, std::move(picture));
}

void CDumbGump::Draw(const KVRect& dirty) {
    const Bitmap16* picture = frame(0);
    uint16_t* back = CGumpManager::ScreenPixel(0, 0);
    if (!visible || !picture || !back || picture->pixels.empty()) return;
    int32_t sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    KVRect clip;
    ClipRect(KVRect{sx, sy, sx + picture->width, sy + picture->height}, dirty, clip);
    ClipRect(clip, KVRect{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight}, clip);
    if (clip.empty()) return;
    // The blit takes no negative corner: start it at the clip's corner in the picture.
    const int32_t cx = clip.left - sx, cy = clip.top - sy;
    const int32_t w = clip.right - clip.left, h = clip.bottom - clip.top;
    const SpanHandler copy = translucent ? TranslucentSpanSkipZero : CopySpan;
    for (int32_t row = 0; row < h; ++row)
        copy(back + int64_t(clip.top + row) * GraphicManager::screenWidth + clip.left,
             picture->data() + int64_t(cy + row) * picture->width + cx, w);
}
