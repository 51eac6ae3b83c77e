/*
 * Runs a scrolling text window from two bitmaps, frame 0 with the full scroll and frame 1 with the
 * minimised look. Paging and scrolling change firstLine, and Redraw then paints frame 0 again from
 * it. The thumb and firstLine drive each other: SetPosition places the thumb from the line, and
 * HandleScroll derives the line from the thumb. The text rectangle has to be computed before
 * Redraw uses it, an order that both the constructor and Resize follow. Asking for another tip
 * sends a packet and closes this window.
 */
#include "windows/TipsGump.h"

#include <algorithm>

#include "app/config.h"
#include "app/multcli.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr int32_t BACKGROUND_ART = 2080;
constexpr int32_t MINIMIZE_ART = 2093;
constexpr int32_t GRIP_ART = 2094, GRIP_LIT_ART = 2095;
constexpr int32_t DIVIDER_ART = 2091;
constexpr int32_t UP_ART = 2084, DOWN_ART = 2085;
constexpr int32_t THUMB_ART = 31;
constexpr int32_t TIP_MINIMISED_ART = 2507, NOTICE_MINIMISED_ART = 2515;
constexpr int32_t TIP_TITLE_ART = 2506, NOTICE_TITLE_ART = 2514;
constexpr int32_t PREVIOUS_ART = 2508, NEXT_ART = 2509;
constexpr int32_t BOX_ART = 2510, BOX_TICKED_ART = 2511;
constexpr int32_t TEXT_FONT = 6, BOX_FONT = 9, BOX_HUE = 648;
constexpr int32_t PAGE_LINES = 10;

// Rounds up to a multiple of 8: 261 gives 264, and 264 stays 264.
int32_t roundUp8(int32_t v) { return (v + 7) & ~7; }

// The right edge of a text rectangle is odd: width - 49, or width - 50 when that is even.
int32_t oddRight(int32_t w) { return ((w - 49) % 2 == 0) ? w - 50 : w - 49; }

}  // namespace

CTipsGump::CTipsGump(int32_t px, int32_t py, const std::vector<std::string>& given, bool tip)
    : CGump(px, py, nullptr, nullptr, 2, roundUp8(GumpArtWidth(BACKGROUND_ART)), 300), tipFlag(tip ? 1 : 0) {
    nameTag = "tips gump";
    artId = BACKGROUND_ART;
    // A notice overrides the position already handed to the base class.
    if (!tipFlag) {
        x = 20;
        y = 20;
    }
    // Each line fits a slot of 80 bytes with its ending 0; more lines than slots are dropped.
    for (size_t i = 0; i < given.size() && i < MAX_LINES; ++i) lines.push_back(given[i].substr(0, LINE_BYTES));
    lineCount = int32_t(lines.size());

    // Redraw returns at once without frame 0, so the bitmap has to be set before the first call.
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height)));
    int32_t mw = 0, mh = 0;
    GetGumpArtSize(TIP_MINIMISED_ART, &mw, &mh);
    // A negative size would turn into a huge width in the uint16_t conversion, hence the max with
    // 0.
    auto minimisedLook = std::make_unique<Bitmap16>(uint16_t(std::max(mw, 0)), uint16_t(std::max(mh, 0)));
    DrawGumpArt(CopySpan, tipFlag ? TIP_MINIMISED_ART : NOTICE_MINIMISED_ART, 0, 0, minimisedLook->data(),
                minimisedLook->width, minimisedLook->height);
    setFrame(1, std::move(minimisedLook));
    minimisedWidth = mw;
    minimisedHeight = mh;
    currentFrame = 0;

    computeTextRect();
    Redraw();

    const int32_t h2094 = GumpArtHeight(GRIP_ART);
    auto* t = new CThumbGump(256, 72, 1, height - h2094 - 56, this, THUMB_ART);
    t->Attach(this);
    thumb = t;
    (new CButtonGump(137, 0, this, CButtonGump::PUSH, 0, [this] { Minimize(); }, MINIMIZE_ART, MINIMIZE_ART, 0))
        ->Attach(this);
    auto* grip = new CButtonGump(137, height - h2094 - 3, this, CButtonGump::PUSH, 0,
                                 [this] { VerticalGrip(this); }, GRIP_ART, GRIP_ART, 0);
    grip->hoverArt = GRIP_LIT_ART;
    grip->Attach(this);
    (new CButtonGump(249, 56, this, CButtonGump::AUTO_REPEAT, 0, nullptr, UP_ART, UP_ART, 0))->Attach(this);
    (new CButtonGump(249, height - h2094 - 52, this, CButtonGump::AUTO_REPEAT, 0, nullptr, DOWN_ART, DOWN_ART, 0))
        ->Attach(this);
    if (tipFlag) {
        auto* next = new CButtonGump(251, height - h2094 - 24, this, CButtonGump::AUTO_REPEAT, 0,
                                     [this] { NextTip(); }, NEXT_ART, NEXT_ART, 0);
        next->pixelHitTest = 0;
        next->Attach(this);
        auto* previous = new CButtonGump(35, height - h2094 - 24, this, CButtonGump::AUTO_REPEAT, 0,
                                         [this] { PreviousTip(); }, PREVIOUS_ART, PREVIOUS_ART, 0);
        previous->pixelHitTest = 0;
        previous->Attach(this);
        // The box starts ticked when tips are switched off, the inverse that CloseSteps also uses
        // when it stores the setting.
        auto* box = new CToggleControlGump(96, height - h2094 - 27, this, BOX_ART, BOX_TICKED_ART, BOX_FONT, BOX_HUE,
                                           "Don't show again", Config.showTips ? 0 : 1, 0, 0);
        box->Attach(this);
        checkBox = box;
    }
    // Needs both the thumb and lineCount, so it comes last.
    placeThumbFromLines();
}

// For a width of 264 and a height of 300 the right edge is 215 and the bottom 222.
void CTipsGump::computeTextRect() {
    textLeft = 38;
    textTop = 68;
    textRight = oddRight(width);
    textBottom = height - 78;
}

void CTipsGump::placeThumbFromLines() {
    if (auto* t = dynamic_cast<CThumbGump*>(thumb.get())) t->SetPosition(firstLine, lineCount);
}

// Runs for each way of closing, so asking for the next or previous tip saves the setting too. The
// box is read before the base class's steps run. A box that is gone counts as not ticked and so
// stores "yes".
void CTipsGump::CloseSteps() {
    if (tipFlag) {
        const auto* box = dynamic_cast<const CToggleControlGump*>(checkBox.get());
        const bool ticked = box && box->checked;
        Config.showTips = !ticked;
        saveConfigDirective(CFG_ShowTips, ticked ? "no" : "yes");
    }
    CGump::CloseSteps();
}

// Only the low 16 bits of the last tip number go out, so 70000 is handed on as 4464. Direction 1
// means next and 0 previous. Close comes last because no member should be used after it.
void CTipsGump::requestTip(uint8_t direction) {
    uint8_t bytes[8];
    PacketBuffer packet(bytes);
    PacketManager::BuildTipRequest(packet, uint16_t(uint32_t(Config.lastTip) & 0xFFFFu), direction);
    CClientSock::SendPacket(CApp::gameConnection, packet);
    Close();
}

void CTipsGump::NextTip() { requestTip(1); }
void CTipsGump::PreviousTip() { requestTip(0); }

void CTipsGump::Redraw() {
    Bitmap16* b = frame(0);
    if (!b) return;
    // The bitmap is cleared first and the art laid over it in order, so nothing of the earlier
    // page shows through.
    FillBitmap16(*b, 0);
    const int32_t h2093 = GumpArtHeight(MINIMIZE_ART), h2094 = GumpArtHeight(GRIP_ART);
    DrawVerticalScroll(BACKGROUND_ART, 2, *b, h2093 - 1, h2094);
    if (tipFlag)
        DrawGumpArt(CopySpan, TIP_TITLE_ART, 127, h2093 + 9, b->data(), b->width, b->height);
    else
        DrawGumpArt(CopySpan, NOTICE_TITLE_ART, 112, h2093 + 11, b->data(), b->width, b->height);
    DrawGumpArt(CopySpan, DIVIDER_ART, 30, h2093 + 34, b->data(), b->width, b->height);
    DrawGumpArt(CopySpan, DIVIDER_ART, 31, height - h2094 - 48, b->data(), b->width, b->height);
    // The text rectangle includes its right and bottom edges while the clip excludes them, hence
    // the + 1.
    const KVRect clip{textLeft, textTop, textRight + 1, textBottom + 1};
    const int32_t wrap = textRight - textLeft + 1;
    int32_t lineY = textTop;
    for (int32_t i = std::max(firstLine, 0); i < lineCount; ++i, lineY += LINE_HEIGHT) {
        FontManager::DrawstringBuf(textLeft, lineY, TEXT_FONT, 0, lines[size_t(i)].c_str(), wrap, b->data(), b->width,
                                   clip, 0, 0, false);
        // Tested after drawing, so a line crossing the bottom is still drawn and cut by the clip.
        // With top 68 and bottom 222 the last pass is at 222, not at 208.
        if (lineY + LINE_HEIGHT > textBottom) break;
    }
}

void CTipsGump::HandleLButtonDown(int32_t px, int32_t py) {
    // Starting at 1 makes the first idle call page at once; after that every second call does.
    repeatCounter = 1;
    pressFlag = 1;
    DragButtonDown(px, py);
}

void CTipsGump::HandleMouseMove(int32_t, int32_t) { MouseManager::SetCursorKind(MouseManager::KIND_NORMAL); }

void CTipsGump::HandleMouseIdle() {
    if (buttonHeld) {
        if (++repeatCounter >= 2) {
            repeatCounter = 0;
            // Paging redraws and may reach other code; the reference tells whether this window
            // still exists before DragIdle uses it.
            const GumpRef self(this);
            pageAt(grabX, grabY);
            if (!self) return;
        }
    }
    DragIdle();
}

// Moves one page towards the pressed point but not past it. When ten lines would carry the thumb
// beyond the press, the thumb is put at the press and HandleScroll works out the line from there.
// Without that stop, a held button would make the thumb jump back and forth around the pointer.
void CTipsGump::pageAt(int32_t px, int32_t py) {
    if (px < width - 48 || px > width - 25 || py < textTop || py > textBottom || lineCount < 1) return;
    auto* t = dynamic_cast<CThumbGump*>(thumb.get());
    if (!t) return;
    const int32_t target = py - 8;
    if (target < t->y) {
        firstLine = std::max(firstLine - PAGE_LINES, 0);
        t->SetPosition(firstLine, lineCount);
        if (t->y >= target) {
            Redraw();
            return;
        }
        t->y = std::max(target, t->minY);
    } else {
        // The last line may stand at the top of the page, but firstLine stays a valid index.
        firstLine = std::min(firstLine + PAGE_LINES, lineCount - 1);
        t->SetPosition(firstLine, lineCount);
        if (target >= t->y) {
            Redraw();
            return;
        }
        t->y = std::min(target, t->maxY);
    }
    HandleScroll(t->y - t->minY, t->maxY - t->minY, t);
}

void CTipsGump::HandleScroll(int32_t position, int32_t range, CGump*) {
    if (lineCount > 0) {
        if (position <= 1) firstLine = 0;
        else if (position >= range) firstLine = lineCount - 1;
        else firstLine = int32_t(int64_t(position) * lineCount / range);
    }
    Redraw();
}

void CTipsGump::Resize(int32_t w, int32_t h, int32_t) {
    const int32_t newWidth = roundUp8(w);
    const int32_t dw = newWidth - width, dh = h - height;
    // Half of the old size decides which children follow the right or bottom edge, so it is taken
    // before width and height change.
    const int32_t halfWidth = width / 2, halfHeight = height / 2;
    for (CGump* c = firstChild; c; c = c->next) {
        if (thumb.is(c)) {
            auto* t = static_cast<CThumbGump*>(c);
            t->x += dw;
            t->minX += dw;
            t->maxX += dw;
            // Only the lower end of the thumb's travel moves with the height; placeThumbFromLines
            // sets its y afterwards.
            t->maxY += dh;
            continue;
        }
        if (c->x > halfWidth) c->x += dw;
        if (c->y > halfHeight) c->y += dh;
    }
    width = newWidth;
    height = h;
    stride = roundUp8(width);
    // The old bitmap has the old size, so a new one is set before Redraw paints into it.
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(std::max(height, 0))));
    computeTextRect();
    placeThumbFromLines();
    Redraw();
}
