/*
 * Builds a window with a normal and a minimised frame and fills it with sliders and buttons set
 * from CApp::fightingStyle. Clicks and slider moves change only the controls; OnApply reads them
 * back, stores the three values and sends them. The choice of style lives in the currentFrame of
 * the two toggle buttons, which HandleChildClick keeps exclusive, and showSliders follows it. The
 * child pointers are plain pointers and are cleared in CloseSteps, so the methods that use them
 * test for null.
 */
#include "windows/FightingGump.h"

#include <algorithm>
#include <memory>

#include "app/multcli.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "world/objects.h"

namespace {

// The open window.
GumpRef g_fightingGump;

constexpr int32_t SLIDER_RANGE = 100;

}  // namespace

void SendFightingStyle(uint8_t style, uint8_t first, uint8_t second) {
    if (!CApp::gameConnection) return;
    const uint8_t three[3] = {style, first, second};
    uint8_t bytes[8];
    PacketBuffer packet(bytes);
    const CPlayerMobile* player = CObjectManager::Player();
    // The player's own war flag is preferred, with the process-wide one used when there is no
    // player object. Any nonzero value is sent as 1.
    const int war = player ? player->warMode : CApp::warMode;
    PacketManager::BuildWarMode(packet, uint8_t(war ? 1 : 0), three);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

CFightingGump::CFightingGump(int32_t px, int32_t py) : CGump(px, py, nullptr, nullptr, 2, 0, 0) {
    g_fightingGump = GumpRef(this);
    nameTag = "fightingstyle gump";
    clickState = 0;
    int32_t w = 0, h = 0, mw = 0, mh = 0;
    GetGumpArtSize(NORMAL_ART, &w, &h);
    GetGumpArtSize(MINIMISED_ART, &mw, &mh);
    width = stride = w;
    height = h;
    minimisedWidth = mw;
    minimisedHeight = mh;
    auto normal = std::make_unique<Bitmap16>(uint16_t(w), uint16_t(h));
    auto small = std::make_unique<Bitmap16>(uint16_t(mw), uint16_t(mh));
    DrawGumpArt(CopySpan, NORMAL_ART, 0, 0, normal->data(), normal->width, normal->height);
    DrawGumpArt(CopySpan, MINIMISED_ART, 0, 0, small->data(), small->width, small->height);
    // Frame 0 is the normal picture and frame 1 the minimised one, and IsPointInside counts on
    // this order.
    setFrame(0, std::move(normal));
    setFrame(1, std::move(small));

    const uint8_t style = CApp::fightingStyle[0];
    auto slider = [this](int32_t sy, uint8_t value) {
        auto* t = new CThumbGump(92, sy, 0, TRACK_END, this, THUMB_ART);
        t->hoverArt = THUMB_OVER_ART;
        // The stored value is placed on the 0 to 100 scale that SliderValue uses to read the thumb
        // back.
        t->SetPosition(value, SLIDER_RANGE);
        t->Attach(this);
        return t;
    };
    auto area = [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t type, ButtonCallback call) {
        auto* b = new CButtonGump(x1, y1, x2, y2, this, type, 0, std::move(call), 0);
        b->Attach(this);
        return b;
    };
    auto art = [this](int32_t bx, int32_t by, int32_t type, int32_t frame, int32_t up, ButtonCallback call) {
        // The three arts of a button follow one another: with up at 2119, the second state is 2120
        // and the hover art 2121.
        auto* b = new CButtonGump(bx, by, this, type, frame, std::move(call), up, up + 1, 0);
        b->hoverArt = up + 2;
        b->Attach(this);
        return b;
    };
    firstSlider = slider(107, CApp::fightingStyle[1]);
    secondSlider = slider(150, CApp::fightingStyle[2]);
    area(81, 108, 91, 121, CButtonGump::AUTO_REPEAT, [this] { StepFirstDown(); });
    area(198, 108, 206, 121, CButtonGump::AUTO_REPEAT, [this] { StepFirstUp(); });
    area(81, 150, 91, 164, CButtonGump::AUTO_REPEAT, [this] { StepSecondDown(); });
    area(198, 150, 206, 164, CButtonGump::AUTO_REPEAT, [this] { StepSecondUp(); });
    // Exactly one of the pair starts at frame 1; a stored style other than FIRST_STYLE lights the
    // other button. They have no callback, as their clicks are dealt with in HandleChildClick.
    firstStyleButton = art(151, 64, CButtonGump::TOGGLE, style == FIRST_STYLE ? 1 : 0, 2111, nullptr);
    otherStyleButton = art(85, 64, CButtonGump::TOGGLE, style == FIRST_STYLE ? 0 : 1, 2114, nullptr);
    area(254, 20, 277, 44, CButtonGump::PUSH, [this] { Minimize(); });
    art(25, 177, CButtonGump::PUSH, 0, 2119, [this] { Close(); });
    art(88, 178, CButtonGump::PUSH, 0, 2122, [this] { OnApply(); });
    art(151, 177, CButtonGump::PUSH, 0, 2125, [this] { OnChooseOtherStyle(); });
    art(213, 177, CButtonGump::PUSH, 0, 2128, [this] { OnApplyAndClose(); });
    // Has to come after the toggles are made, because it reads the first style button's frame.
    showSliders();
}

CFightingGump* CFightingGump::Open() { return static_cast<CFightingGump*>(g_fightingGump.get()); }

void CFightingGump::CloseSteps() {
    // The shared reference is dropped only if it still names this window, so closing one window
    // cannot hide another from Open.
    if (g_fightingGump.is(this)) g_fightingGump.reset();
    firstSlider = secondSlider = nullptr;
    firstStyleButton = otherStyleButton = nullptr;
    CGump::CloseSteps();
}

bool CFightingGump::IsPointInside(int32_t px, int32_t py) {
    const Bitmap16* b = frame(minimised ? 1 : 0);
    // The bounds test must come first, since it keeps the pixel index within the frame. Pixels of
    // 0 do not count as part of the window.
    return HitTestMinimizableBounds(px, py) && b->pixels[size_t(py) * b->width + size_t(px)] != 0;
}

int32_t CFightingGump::SliderValue(const CThumbGump& slider) {
    const int32_t span = slider.maxX - slider.minX;
    // A track without length would divide by zero, so it reads as 0.
    if (span <= 0) return 0;
    // The division rounds down. On a span of 90 pixels, an offset of 45 reads 50, 89 reads 98 and
    // 90 reads 100, so a short track cannot produce every value.
    return (slider.x - slider.minX) * SLIDER_RANGE / span;
}

void CFightingGump::showSliders() {
    const int32_t shown = firstStyleButton && firstStyleButton->currentFrame == 1 ? 1 : 0;
    if (firstSlider) firstSlider->visible = shown;
    if (secondSlider) secondSlider->visible = shown;
}

// The toggle has flipped already: a chosen button clicked stays chosen; a newly chosen one
// clears every other button and the sliders follow the first style button.
void CFightingGump::HandleChildClick(CGump* child) {
    if (!child || !child->IsButtonGump()) return;
    // Frame 0 after the flip means the button was already chosen, so it is set back to 1 and the
    // rest is left alone.
    if (child->currentFrame == 0) {
        child->currentFrame = 1;
        return;
    }
    for (CGump* c = firstChild; c; c = c->next)
        if (c != child && c->IsButtonGump()) c->currentFrame = 0;
    showSliders();
}

// The sliders are read even while hidden, so applying the other style still stores and sends their
// values. The values are stored before sending, and so are kept when there is no connection.
void CFightingGump::OnApply() {
    if (!firstStyleButton || !firstSlider || !secondSlider) return;
    const uint8_t style = firstStyleButton->currentFrame == 1 ? FIRST_STYLE : OTHER_STYLE;
    const uint8_t first = uint8_t(SliderValue(*firstSlider));
    const uint8_t second = uint8_t(SliderValue(*secondSlider));
    CApp::fightingStyle[0] = style;
    CApp::fightingStyle[1] = first;
    CApp::fightingStyle[2] = second;
    SendFightingStyle(style, first, second);
}

void CFightingGump::OnApplyAndClose() {
    // Applying has to come first: closing clears the child pointers, and OnApply would then return
    // without doing anything.
    OnApply();
    Close();
}

void CFightingGump::OnChooseOtherStyle() {
    if (!otherStyleButton) return;
    // HandleChildClick expects a toggle that has already flipped. Without this line it would only
    // set the frame to 1 and return, leaving the first style lit as well.
    otherStyleButton->currentFrame = 1;
    HandleChildClick(otherStyleButton);
}

void CFightingGump::step(CThumbGump* slider, int32_t delta) {
    // A hidden slider does not move, so the step buttons have no effect while the other style is
    // chosen.
    if (!slider || !slider->visible) return;
    // The step is one pixel of the track, not one unit of the value: on a span of 50 pixels each
    // step changes the value by 2. The clamp stops the thumb at either end.
    slider->x = std::clamp(slider->x + delta, slider->minX, slider->maxX);
}

void CFightingGump::StepFirstDown() { step(firstSlider, -1); }
void CFightingGump::StepFirstUp() { step(firstSlider, 1); }
void CFightingGump::StepSecondDown() { step(secondSlider, -1); }
void CFightingGump::StepSecondUp() { step(secondSlider, 1); }
