/*
 * Renders one mobile's worn items as a layered figure in frame 0 and turns mouse input on that
 * figure into drags, item clicks, labels and item use. Changes elsewhere only set a redraw mark;
 * the next visible Draw rebuilds the figure, so repeated marks cost one render. A press records
 * its point, layer and click count, and the drag, idle and release handlers then decide between
 * moving the window, picking up an item, a single click and a double click. Calls that may end the
 * window are followed by a GumpRef check before members are touched again. The buttons lead to
 * other windows or send requests, and closing the window also closes the labels it owns.
 */
#include "windows/PaperdollGump.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/CallRecord.h"
#include "chat/Messenger.h"
#include "app/ConfigOptions.h"
#include "app/DefTables.h"
#include "app/multcli.h"
#include "chat/ChatGump.h"
#include "chat/ChatPackets.h"
#include "chat/MailStore.h"
#include "frontend/LogOut.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/InputWindow.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "windows/BarkGump.h"
#include "windows/PartyGump.h"
#include "windows/PlayWindows.h"
#include "windows/ProfileGump.h"
#include "windows/SkillTable.h"
#include "world/DrawManager.h"
#include "windows/DragGump.h"
#include "world/GraphicManager.h"
#include "world/MobileDrawing.h"
#include "world/Mobiles.h"
#include "world/SkipDrawHandler.h"
#include "world/TileData.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

// Redraw walks this from index 0, so a later entry covers an earlier one. Each layer number from 1
// to 25 must stand here exactly once: a missing number would never be drawn and a repeated one
// would be drawn twice.
const int32_t CPaperdollGump::NORMAL_ORDER[LAYER_COUNT] = {20, 5,  4,  3,  24, 19, 13, 17, 8, 9, 14, 15, 7,
                                                           23, 22, 12, 10, 11, 16, 18, 6,  1, 2, 21, 25};
// Layer 19 moves from index 5 to index 11, which puts it over layers 13, 17, 8, 9, 14 and 15.
// GetLayerAt walks this table backwards whichever order the figure was drawn in.
const int32_t CPaperdollGump::SECOND_ORDER[LAYER_COUNT] = {20, 5,  4,  3,  24, 13, 17, 8, 9, 14, 15, 19, 7,
                                                           23, 22, 12, 10, 11, 16, 18, 6,  1, 2, 21, 25};

namespace {

constexpr int32_t BACKPACK_LAYER = 21;
// An item's animation number is added to these bases to get its gump art: animation 538 gives art
// 50538, or 60538 from the female set.
constexpr int32_t ITEM_ART_BASE = 50000, FEMALE_ART_BASE = 60000;
constexpr int32_t MALE_BODY_ART = 12, FEMALE_BODY_ART = 13;
constexpr int32_t SPECIAL_BODY = 987, SPECIAL_BODY_ART = 50987, SPECIAL_BODY_HUE = 1002;
constexpr uint32_t PARTIAL_HUE_TILE_FLAG = 0x40000;
constexpr uint32_t ITEM_SERIAL_BIT = 0x40000000u;
constexpr uint16_t GHOST_ROBE = 0x33;
constexpr int32_t TITLE_X = 39, OWN_TITLE_Y = 264, OTHER_TITLE_Y = 263, TITLE_HUE = 902, TITLE_WRAP = 186;

uint16_t itemAnimation(uint16_t graphic) { return TileData::Item(graphic).animation; }

// The hue index of a hue number (14 bits, counted from 1).
int32_t hueIndexOf(uint16_t hue) { return int32_t(hue & 0x3FFF) - 1; }

// The three drawing modes of a figure piece, and their half-transparent forms (a dragged item).
SpanHandler pieceHandler(uint16_t hue, bool partial, bool faded) {
    // Hue 0 means the art's own colours and has to return before the hue index is set, because
    // hueIndexOf(0) would be -1. Hue 1 gives index 0.
    if (hue == 0) return faded ? TranslucentSpanSkipZero : CopySpan;
    // The index is set apart from the returned handler, so a piece must be drawn before the
    // handler for the next one is requested. Redraw keeps to this by asking for the handler inside
    // each drawPiece call.
    SetCurrentHueIndex(hueIndexOf(hue));
    if (partial) return faded ? PartialHuedTranslucentSpanSkipZero : PartialHueSpanSkipZero;
    return faded ? HuedTranslucentSpanSkipZero : HueSpanSkipZero;
}

void drawPiece(Bitmap16& frame, int32_t art, int32_t x, int32_t y, SpanHandler handler) {
    DrawGumpArt(handler, art, x, y, frame.data(), frame.width, frame.height);
}

bool artExists(int32_t art) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    // The sizes start at zero, so art whose size is not filled in, or is reported as zero wide,
    // counts as missing.
    return w > 0;
}

bool inArt(int32_t art, int32_t left, int32_t top, int32_t px, int32_t py) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    // This is a rectangle test that includes both edges and ignores transparent pixels: art 20
    // wide at left 23 accepts x from 23 to 43.
    return px >= left && px <= left + w && py >= top && py <= top + h;
}

bool targetCursorUp() { return CApp::targeting != 0; }

void sendStatusRequest(uint8_t type, uint32_t serial) {
    uint8_t bytes[16];
    PacketBuffer packet(bytes);
    // OnStatus comes here with type 4 and the shown mobile's serial, OnSkills with type 5 and the
    // player's. The bytes live on the stack, so the packet is sent before the function returns.
    PacketManager::BuildStatusRequest(packet, type, serial);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}


}  // namespace

// ---- Construction ----

CPaperdollGump::CPaperdollGump(int32_t px, int32_t py, int32_t, int32_t, CObj* mobileObj, const char* text,
                               int32_t flagBits)
    : CGump(px, py, nullptr, mobileObj, 2, 0, 0), flags(flagBits) {
    nameTag = "paperdoll gump";
    // Without the messenger this stays 0, which inMailbag takes as no mailbag to hit.
    if (messengerOn()) mailbagArt = MAILBAG_ART;
    // The saved desktop's place of the player's paperdoll is given by the opening packet's
    // handler, which takes the reopen record once the window is attached.
    own = mobileObj && mobileObj->IsPlayer();
    if (mobileObj && mobileObj->IsMobile()) static_cast<CItemObj*>(mobileObj)->window = id();
    GetGumpArtSize(OWN_ART, &width, &height);
    // The stride is the art width rounded up to a multiple of 8: 262 + 7 = 269, and clearing the
    // low three bits gives 264. Both frames are allocated with it.
    stride = (width + 7) & ~7;
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height)));
    // The minimised look in a frame of the window's stride, so both frames draw and hit alike.
    auto small = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height));
    DrawGumpArt(CopySpan, MINIMISED_ART, 0, 0, small->data(), small->width, small->height);
    setFrame(1, std::move(small));
    GetGumpArtSize(MINIMISED_ART, &minimisedWidth, &minimisedHeight);
    artId = OWN_ART;
    title.assign(text ? text : "");
    if (title.size() > size_t(TITLE_LENGTH)) title.resize(size_t(TITLE_LENGTH));
    // The war art has to be chosen before buildButtons runs, since that copies the array into the
    // new button.
    if (own && (flags & 1))
        for (int i = 0; i < 3; ++i) warButtonArt[i] = 2024 + i;
    buildButtons();
}

void CPaperdollGump::buildButtons() {
    // The callbacks hold a GumpRef instead of a bare pointer, so a press that arrives after the
    // window has gone finds null and does nothing.
    const GumpRef self(this);
    auto on = [self](void (CPaperdollGump::*call)()) {
        return [self, call] {
            if (auto* doll = static_cast<CPaperdollGump*>(self.get())) (doll->*call)();
        };
    };
    // Each button's art comes as three consecutive numbers for normal, pressed and hover: 2027
    // brings 2028 and 2029 with it. New buttons added this way need art laid out like that.
    auto add = [this](int32_t bx, int32_t by, int32_t art, ButtonCallback callback) {
        auto* b = new CButtonGump(bx, by, this, CButtonGump::PUSH, 0, std::move(callback), art, art + 1, 0);
        b->hoverArt = art + 2;
        b->Attach(this);
        return b;
    };
    add(185, 233, 2027, on(&CPaperdollGump::OnStatus));
    // Another mobile's paperdoll ends up with the status button alone, and its warButton and
    // chatButton references stay empty.
    if (!own) return;
    CButtonGump* war = add(185, 205, warButtonArt[0], on(&CPaperdollGump::OnWarPeace));
    war->downArt = warButtonArt[1];
    war->hoverArt = warButtonArt[2];
    warButton = war;
    add(185, 124, 2012, on(&CPaperdollGump::OnJournal));
    add(185, 151, 2015, on(&CPaperdollGump::OnSkills));
    CButtonGump* chat = add(185, 179, 2018, on(&CPaperdollGump::OnChat));
    // The server's feature flags are read once, while the button is built; with none set the chat
    // button starts disabled.
    chat->disabled = GetServerFeatureFlag() ? 0 : 1;
    chatButton = chat;
    add(185, 71, 2006, on(&CPaperdollGump::OnOptions));
    add(185, 44, 2031, on(&CPaperdollGump::OnHelp));
    add(185, 98, 2009, on(&CPaperdollGump::OnLogOut));
    auto* minimise = new CButtonGump(223, 258, 245, 280, this, CButtonGump::PUSH, 0,
                                     [self] {
                                         if (CGump* g = self.get()) g->Minimize();
                                     },
                                     0);
    minimise->Attach(this);
}

void CPaperdollGump::SetWarButton(int state) {
    const int32_t first = state ? 2024 : 2021;
    // The array is updated even when there is no war button to change, as on another mobile's
    // paperdoll. State 1 gives 2024 to 2026, state 0 gives 2021 to 2023.
    for (int i = 0; i < 3; ++i) warButtonArt[i] = first + i;
    auto* war = static_cast<CButtonGump*>(warButton.get());
    if (!war) return;
    war->artId = warButtonArt[0];
    war->downArt = warButtonArt[1];
    war->hoverArt = warButtonArt[2];
}

CMobile* CPaperdollGump::mobile() const {
    CObj* o = owner();
    // The owner is looked up and type-checked on each call, so callers have to test the result for
    // null each time instead of keeping it.
    return o && o->IsMobile() ? static_cast<CMobile*>(o) : nullptr;
}

bool CPaperdollGump::messengerOn() const { return Option(RestartOption::EnableMessenger) != 0; }

// ---- The figure ----

void CPaperdollGump::Redraw() {
    // The mark is cleared before the early returns, so a window whose mobile has gone is blanked
    // once and not rendered again on every draw.
    redrawPending = false;
    Bitmap16* figure = frame(0);
    CMobile* m = mobile();
    if (!figure) return;
    // The frame is reused between renders, so without this the pixels of removed items would stay
    // behind transparent parts of the new figure.
    std::fill(figure->pixels.begin(), figure->pixels.end(), uint16_t(0));
    if (!m) return;

    // 1. Body and hue through the body table.
    int32_t body = m->graphic;
    uint16_t hue = m->hue;
    if (const DefTable* table = DefTables::Get(DefTables::BODY))
        if (const DefEntry* entry = table->Find(m->graphic)) {
            // The translated body affects only this picture; m->graphic is left alone. The table's
            // hue is a fallback, used when the mobile has hue 0, so a mobile's own hue wins.
            body = table->Translate(m->graphic, 0);
            if (hue == 0) hue = uint16_t(entry->value);
        }

    // 2 to 5. Background, title, scrolls, mailbag.
    drawPiece(*figure, own ? OWN_ART : OTHER_ART, 0, 0, CopySpan);
    // The clip leaves the bottom 22 rows out of the title's reach, and the max keeps its lower
    // edge from going negative on a very short frame.
    const KVRect titleClip{0, 0, figure->width, std::max(figure->height - 22, 0)};
    if (FontManager::IsFontLoaded(1) && !title.empty())
        FontManager::DrawstringBuf(TITLE_X, own ? OWN_TITLE_Y : OTHER_TITLE_Y, 1, TITLE_HUE, title.c_str(), TITLE_WRAP,
                                   figure->data(), figure->width, titleClip, 0, 0, false);
    drawPiece(*figure, SCROLL_ART, PROFILE_SCROLL_X, SCROLL_Y, CopySpan);
    if (m->serial() == CApp::playerSerial) drawPiece(*figure, SCROLL_ART, PARTY_SCROLL_X, SCROLL_Y, CopySpan);
    if (messengerOn() && own) {
        // The unread count is looked at during a render, so the picture changes with the next
        // redraw. The chosen art is kept in mailbagArt because inMailbag measures the same
        // picture.
        mailbagArt = MailStore::CountUnread() > 0 ? MAILBAG_UNREAD_ART : MAILBAG_ART;
        drawPiece(*figure, mailbagArt, MAILBAG_X, MAILBAG_Y, CopySpan);
    }

    // 6 and 7. The body art.
    int32_t bodyArt = -1;
    // Bodies 400 and 402 take art 12, 401 and 403 take art 13, and 987 picks between the two by
    // status bit 0x02. Any other body leaves bodyArt at -1, and then no worn layer but the
    // backpack is drawn.
    if (body == 400 || body == 402) bodyArt = MALE_BODY_ART;
    else if (body == 401 || body == 403) bodyArt = FEMALE_BODY_ART;
    else if (body == SPECIAL_BODY) bodyArt = (m->statusFlags & 0x02) ? FEMALE_BODY_ART : MALE_BODY_ART;
    const bool dressed = bodyArt >= 0;
    if (dressed) {
        const uint16_t bodyHue = body == SPECIAL_BODY ? SPECIAL_BODY_HUE : hue;
        // A hue of 0 is tested first, so body 987 is drawn in plain colours when unhued and in the
        // fixed hue 1002 otherwise.
        drawPiece(*figure, bodyArt, FIGURE_X, FIGURE_Y, pieceHandler(hue == 0 ? 0 : bodyHue, true, false));
    }
    if (body == SPECIAL_BODY) drawPiece(*figure, SPECIAL_BODY_ART, FIGURE_X, FIGURE_Y, pieceHandler(m->hue, true, false));

    // 8. The order: the second when a robe-like piece lies over the torso.
    const CItemObj* torso = m->Equipment(13);
    const CItemObj* over = m->Equipment(19);
    // Animation 538 in layer 13, or 528 in layer 19, selects the second order. Either slot may be
    // empty, hence the null tests before each lookup.
    const bool second = (torso && itemAnimation(torso->displayGraphic) == 538) ||
                        (over && itemAnimation(over->displayGraphic) == 528);
    const int32_t* order = second ? SECOND_ORDER : NORMAL_ORDER;

    // 9. The layers; the dragged item keeps showing in the layer it was taken from.
    const PickUpRecord& picked = CObjectManager::LastPickUp();
    // The pending pick-up counts only if it was taken from this mobile; otherwise an item dragged
    // off someone else would appear on this figure as well.
    const bool dragShown = CObjectManager::PickUpPending() && picked.wearer == m->serial();
    for (int32_t i = 0; i < LAYER_COUNT; ++i) {
        const int32_t layer = order[i];
        if (!dressed && layer != BACKPACK_LAYER) continue;
        const CItemObj* item = m->Equipment(layer);
        uint16_t graphic = 0, itemHue = 0;
        bool faded = false;
        // An item that is present and not hidden wins over the dragged one, so a layer is drawn at
        // most once. The faded form relies on pressedLayer, which HandleLButtonUp sets back to -1.
        if (item && !IsLayerHidden(layer, *m)) {
            graphic = item->displayGraphic;
            itemHue = item->hue;
        } else if (layer == pressedLayer && !mailbagDrag && dragShown) {
            graphic = picked.displayGraphic;
            itemHue = picked.hue;
            faded = true;
        } else {
            continue;
        }
        const int32_t id = itemAnimation(graphic);
        int32_t art = ITEM_ART_BASE + id;
        // Body 401 prefers the female art and falls back when there is none: animation 538 tries
        // 60538 and otherwise uses 50538. Other bodies go straight to the 50000 range.
        if (body == 401 && artExists(FEMALE_ART_BASE + id)) art = FEMALE_ART_BASE + id;
        const bool partial = (TileData::Item(graphic).flags & PARTIAL_HUE_TILE_FLAG) != 0;
        drawPiece(*figure, art, FIGURE_X, FIGURE_Y, pieceHandler(itemHue, partial, faded));
    }

    // 10. The figure in the world follows.
    CDrawItem::Invalidate(m);
}

void CPaperdollGump::Draw(const KVRect& dirty) {
    // Leaving before the mark is looked at keeps it set while the window is invisible, so the
    // figure is rendered once when it is shown again.
    if (!visible) return;
    if (redrawPending) Redraw();
    DrawMinimizable(dirty);
}

int32_t CPaperdollGump::GetLayerAt(int32_t px, int32_t py, bool withBackpack) const {
    if (minimised) return -1;
    const CMobile* m = mobile();
    // The figure starts at (8, 19), so this guarantees that ax and ay below are not negative. A
    // point at (30, 60) becomes (22, 41) in the art.
    if (!m || px <= 7 || py <= 18) return -1;
    // Walking from the end of the drawing order meets the topmost layer first, so the first opaque
    // pixel found belongs to the item that lies on top.
    for (int32_t i = LAYER_COUNT - 1; i >= 0; --i) {
        const int32_t layer = SECOND_ORDER[i];
        if (layer == 11 || layer == 16 || (layer == BACKPACK_LAYER && !withBackpack)) continue;
        const CItemObj* item = m->Equipment(layer);
        if (!item) continue;
        const int32_t id = itemAnimation(item->graphic);
        // Animation 0 and the values from 0xFFF6 up are treated as having no worn picture, so such
        // items can't be hit here.
        if (id == 0 || id >= 0xFFF6) continue;
        // The art's own pixels only: past its edges nothing is hit.
        const int32_t art = ITEM_ART_BASE + id;
        int32_t w = 0, h = 0;
        GetGumpArtSize(art, &w, &h);
        const int32_t ax = px - FIGURE_X, ay = py - FIGURE_Y;
        if (ax >= w || ay >= h) continue;
        // A zero pixel is transparent, so the search goes on to the layer beneath instead of
        // stopping at the item's rectangle.
        if (GetGumpArtPixel(art, ax, ay) != 0) return layer;
    }
    return -1;
}

// ---- The mouse ----

bool CPaperdollGump::inScroll(int32_t scrollX, int32_t px, int32_t py) const {
    return inArt(SCROLL_ART, scrollX, SCROLL_Y, px, py);
}

bool CPaperdollGump::inMailbag(int32_t px, int32_t py) const {
    return mailbagArt > 0 && inArt(mailbagArt, MAILBAG_X, MAILBAG_Y, px, py);
}

void CPaperdollGump::HandleLButtonDown(int32_t px, int32_t py) {
    const GumpRef self(this);
    buttonDown = true;
    pressX = px;
    pressY = py;
    BringToFront(0);
    if (!self) return;
    // The first press starts the timer and the second makes the count 2. The count is acted on
    // later: HandleMouseIdle reports a lone click once the double-click time has passed, and
    // HandleLButtonUp runs the double click.
    if (clicks == 0) {
        clicks = 1;
        firstClickTime = kvp::backend().clock().tickCount();
    } else if (clicks == 1) {
        clicks = 2;
    }
    // The backpack is left out, so a press on it gives -1 unless another item lies there, and
    // dragging from it moves the window.
    pressedLayer = GetLayerAt(px, py, false);
    if (messengerOn() && own && pressedLayer == -1 && inMailbag(px, py)) {
        pressedLayer = MAILBAG_LAYER;
        mailbagDrag = true;
    }
}

void CPaperdollGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (!buttonDown) return;
    // Either axis must move by more than 4: from a press at x 100, 104 is still a click and 105
    // starts a drag. Setting clicks to 0 below makes this happen once per press.
    if (clicks != 0 && (std::abs(px - pressX) > 4 || std::abs(py - pressY) > 4)) {
        dragging = true;
        clicks = 0;
        const GumpRef self(this);
        BeginDrag(px, py);
        if (!self) return;
    }
    // The motion that started the drag moves the window as well (a picked-up item has reset
    // the button): it keeps the point it was grabbed at under the pointer.
    if (pressedLayer == -1 && buttonDown) MoveBy(px - pressX, py - pressY, 1);
}

void CPaperdollGump::HandleMouseIdle() {
    if (clicks != 1) return;
    const auto& clock = kvp::backend().clock();
    // A single click can't be reported on release, because a second press might still follow; it
    // waits here until the double-click time is over.
    if (clock.tickCount() - firstClickTime <= clock.doubleClickTimeMs()) return;
    clicks = 0;
    // Holding the button that long counts as a drag from the press point. If no item was pressed,
    // BeginDrag returns at once with buttonDown still set, and the next motion moves the window
    // however small it is.
    if (buttonDown) BeginDrag(pressX, pressY);
    else SingleClick(pressX, pressY);
}

void CPaperdollGump::HandleLButtonUp(int32_t px, int32_t py) {
    const GumpRef self(this);
    buttonDown = false;
    // A count of 1 matches neither branch and is left standing on purpose: HandleMouseIdle still
    // needs it to deliver the single click.
    if (dragging) {
        dragging = false;
        clicks = 0;
    } else if (clicks == 2) {
        clicks = 0;
        DoubleClick(px, py);
        if (!self) return;
    }
    pressedLayer = -1;
    mailbagDrag = false;
    MouseManager::ReleaseCapture();
}

void CPaperdollGump::HandleRButtonUp(int32_t px, int32_t py) { CloseOnRightUp(px, py); }

void CPaperdollGump::HandleMouseMove(int32_t, int32_t) {
    MouseManager::SetCursorKind(targetCursorUp() ? MouseManager::KIND_TARGET : MouseManager::KIND_NORMAL);
}

void CPaperdollGump::BeginDrag(int32_t, int32_t) {
    // Returning before the resets at the end keeps buttonDown true, which is what lets
    // HandleMouseDrag go on moving the window.
    if (pressedLayer == -1) return;
    if (pressedLayer == MAILBAG_LAYER) {
        if (own && messengerOn() && mailbagDrag) {
            // The card follows the pointer until it is let go (on a mobile it is given).
            auto* card = new CDragGump(mailbagArt);
            card->isCard = 1;
            ShowSystemBark(LABEL_HUE, LABEL_FONT, "Drag the mailbag to another player to give them your greeting card.");
        }
    } else {
        mailbagDrag = false;
        CMobile* m = mobile();
        CItemObj* item = m ? m->Equipment(pressedLayer) : nullptr;
        // Items come off only the player's own figure, and only while the player is not a ghost.
        // In other cases nothing is picked up, yet the press still ends below.
        if (item && own && !m->IsGhost()) {
            const GumpRef self(this);
            CObjectManager::GetObject(item, 0);
            if (!self) return;
            // The new render shows the item faded in its old layer while the pick-up is pending.
            Invalidate();
        }
    }
    // An item or mailbag drag ends the press here, so HandleMouseDrag will not move the window
    // along with it.
    buttonDown = false;
    dragging = false;
    clicks = 0;
}

void CPaperdollGump::showLabel(const char* text, int32_t px, int32_t py) {
    // The label is given this window's id as its owner; CloseSteps finds labels by that link and
    // closes them with the window.
    auto* label = new CBarkGump(nullptr, text, LABEL_HUE, LABEL_FONT, id(), false);
    if (!label->IsOpen()) return;
    // The label stands at the click point in the window (the labels' area is the game view).
    int32_t sx = px, sy = py;
    GumpToScreenCoords(sx, sy);
    // The label is centred over the click and stands above it, held at 0 on the left and top. With
    // the click at screen x 300, the game area at 100 and a label 80 wide, x is 300 - 100 - 40 =
    // 160.
    label->x = std::max(sx - GraphicManager::gameAreaX - label->width / 2, 0);
    label->y = std::max(sy - GraphicManager::gameAreaY - label->height, 0);
}

void CPaperdollGump::SingleClick(int32_t px, int32_t py) {
    const int32_t layer = GetLayerAt(px, py, true);
    CMobile* m = mobile();
    if (layer != -1 && m) {
        CItemObj* item = m->Equipment(layer);
        if (!item) return;
        // While a target is being chosen, the clicked item is handed to the callback and no click
        // packet goes out.
        if (targetCursorUp() && CApp::targetCallback) {
            CApp::targetCallback(item);
            return;
        }
        uint8_t bytes[8];
        PacketBuffer packet(bytes);
        PacketManager::BuildClickObject(packet, item->serial());
        CClientSock::SendPacket(CApp::gameConnection, packet);
        return;
    }
    const GumpRef self(this);
    // The three areas are tested independently, so a point inside two of them gets both labels.
    // DoubleClick uses an else-if chain and acts on the first match only.
    if (inScroll(PROFILE_SCROLL_X, px, py)) showLabel("Character Profile", px, py);
    if (!self) return;
    if (messengerOn() && own && inMailbag(px, py)) showLabel("Mailbag", px, py);
    if (!self) return;
    if (m && m->serial() == CApp::playerSerial && inScroll(PARTY_SCROLL_X, px, py)) showLabel("Party Manifest", px, py);
}

void CPaperdollGump::DoubleClick(int32_t px, int32_t py) {
    if (targetCursorUp()) return;
    // This comes before the mobile is looked up, so a minimised window can be restored even after
    // its mobile has gone.
    if (minimised) {
        Restore();
        return;
    }
    CMobile* m = mobile();
    if (!m) return;
    const int32_t layer = GetLayerAt(px, py, true);
    if (layer != -1) {
        CItemObj* item = m->Equipment(layer);
        if (!item) return;
        CPlayerMobile* player = CObjectManager::Player();
        // The test is on the player's state, not the shown mobile's: a dead player may use nothing
        // but graphic 0x33, on any paperdoll.
        if (player && player->IsGhost() && item->graphic != GHOST_ROBE) {
            player->AddOverheadText("I am dead and cannot do that.", LABEL_HUE, LABEL_FONT, 0, false);
        } else if (item->serial() & ITEM_SERIAL_BIT) {
            CObjectManager::UseObject(item);
        }
        return;
    }
    if (inScroll(PROFILE_SCROLL_X, px, py)) {
        if (CApp::gameConnection) {
            uint8_t bytes[16];
            PacketBuffer packet(bytes);
            BuildProfileRequest(packet, m->serial());
            CClientSock::SendPacket(CApp::gameConnection, packet);
        }
    } else if (messengerOn() && own && inMailbag(px, py)) {
        CGumpManager::OpenMessageList();
    } else if (m->serial() == CApp::playerSerial && inScroll(PARTY_SCROLL_X, px, py)) {
        OpenPartyGump();
    }
}

// ---- The buttons ----

void CPaperdollGump::OnStatus() {
    CMobile* m = mobile();
    if (!m) return;
    // The serial is copied first, so the request at the end does not read the mobile again after
    // windows have been opened or moved.
    const uint32_t serial = m->serial();
    if (CGump* bar = CGumpManager::FindGumpForObject(m, 0, 0, CGumpManager::Front(), 1)) {
        // A minimised status window is restored only for the player; another mobile's is brought
        // forward as it is. The status request goes out in either case.
        if (bar->minimised && m->IsPlayer()) bar->Restore();
        bar->ClampToScreen();
        bar->BringToFront(0);
    } else {
        auto* made = new CStatusGump(m, m->IsPlayer() ? 0 : 1);
        made->Attach(nullptr);
    }
    sendStatusRequest(4, serial);
}

void CPaperdollGump::OnWarPeace() {
    const CMobile* m = mobile();
    // The button's art is not touched here; it changes when SetWarButton is called.
    if (m && m->IsPlayer()) CApp::SetWarMode(-1);
}

void CPaperdollGump::OnJournal() { CGumpManager::OpenGump(nullptr, 7, nullptr, 0, 0); }

void CPaperdollGump::OnSkills() {
    sendStatusRequest(5, CApp::playerSerial);
    // No window is opened here. The request is sent and the wish for the skill window is recorded
    // separately.
    SetSkillGumpRequested(true);
}

void CPaperdollGump::OnChat() {
    if (CGump* chat = ChatGump::Current()) {
        chat->BringToFront(0);
        chat->ClampToScreen();
    } else {
        // With no chat window open, this only sends the request and creates nothing itself.
        SendChatOpenRequest(u"");
    }
}

void CPaperdollGump::OnOptions() { CGumpManager::OpenGump(nullptr, 5000, nullptr, 0, 0); }

void CPaperdollGump::OnHelp() { SendHelpRequest(); }

void CPaperdollGump::OnLogOut() {
    // The desktop is saved before the question is shown, so it is saved even if the player then
    // decides to stay.
    CGumpManager::SaveDesktop();
    auto* box = new CYesNoGump(
        "Quit         Kestravel Online?",
        [](CYesNoGump&) { QuitToMainMenu(); },
        CYesNoGump::CloseBox, nullptr);
    box->Attach(nullptr);
}

// ---- Going ----

void CPaperdollGump::CloseSteps() {
    // The labels are gathered before any is closed, since closing one changes the list being
    // walked. References are kept because closing one label could also end another.
    std::vector<GumpRef> labels;
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsBarkGump() && static_cast<CBarkGump*>(g)->ownerGump.is(this)) labels.emplace_back(g);
    for (const GumpRef& label : labels)
        if (CGump* g = label.get()) g->Close();
    CGump::CloseSteps();
}

// ---- The world link ----

void InvalidatePaperdollsOf(uint32_t mobileSerial) {
    for (CGump* g = CGumpManager::Front(); g; g = g->next) {
        if (!g->IsPaperdollGump()) continue;
        auto* doll = static_cast<CPaperdollGump*>(g);
        // A paperdoll can outlive its mobile, hence the null test. Matches are only marked, so the
        // call is cheap however often equipment changes.
        const CMobile* m = doll->mobile();
        if (m && m->serial() == mobileSerial) doll->Invalidate();
    }
}

void ConnectPaperdollLinks() { WorldLink().invalidatePaperdolls = InvalidatePaperdollsOf; }
