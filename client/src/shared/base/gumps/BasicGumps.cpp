#include "gumps/BasicGumps.h"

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
