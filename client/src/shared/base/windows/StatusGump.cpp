/*
 * Draws and drives the bars that show a mobile's name and pools in a full or a small look, plus
 * the small chooser that asks how much of a stack to take. A status bar registers itself on
 * construction, paints into three frames (full art, small look, overlay) in Redraw, and Draw only
 * copies the frame of the current look and the overlay. Mouse presses set click, drag and dock
 * state that the release then acts on. Small bars dock into groups, kept as a linked list with
 * side links between neighbours. Links between gumps are handles, looked up at each use, because a
 * bar can close at any time. The stack chooser keeps its text, amount and slider in step and hands
 * the amount over on accept.
 */
#include "windows/StatusGump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/multcli.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "gumps/TextManager.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "net/PartyPackets.h"
#include "net/TargetPackets.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "windows/MapGump.h"
#include "windows/PartyList.h"
#include "windows/TargetGump.h"
#include "world/GraphicManager.h"
#include "world/MobileDrawing.h"
#include "world/Mobiles.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

namespace {

// The bar tables. A slot is empty when its handle no longer reaches a bar.
GumpRef g_partySlots[CStatusGump::SLOTS];
// Holds bars of mobiles that are neither the player nor in the party; the player's own bar takes a
// slot in neither table.
GumpRef g_otherSlots[CStatusGump::SLOTS];
// Counts every registered bar, including the player's and party bars that found no free slot.
int g_count = 0;

constexpr char kReuseBark[] = "You have too many non-party status bars open, reusing old status bar for new one.";
constexpr uint16_t kReuseBarkHue = 55, kReuseBarkFont = 3;
constexpr char kUnacceptableName[] = "Unacceptable name.";
constexpr uint8_t kTextActionKind = 0x56;
constexpr int32_t kRenameChars = 29;
// A press that moves more than this many pixels is a drag, not a click.
constexpr int32_t kClickSlack = 4;

uint32_t now() { return kvp::backend().clock().tickCount(); }
uint32_t doubleClickTime() { return kvp::backend().clock().doubleClickTimeMs(); }

// Without a game connection the packet is silently dropped.
void send(const PacketBuffer& packet) {
    if (CApp::gameConnection) CClientSock::SendPacket(CApp::gameConnection, packet);
}

// Null when the owner is gone or is no mobile. A bar can outlive its mobile, so callers have to
// test the result.
CMobile* mobileOf(const CGump& bar) {
    CObj* obj = bar.owner();
    return obj && obj->IsMobile() ? dynamic_cast<CMobile*>(obj) : nullptr;
}

// 0 stands for no mobile; partyMember and CloseSteps test for it.
uint32_t serialOf(const CGump& bar) {
    const CMobile* mobile = mobileOf(bar);
    return mobile ? mobile->serial() : 0;
}

// Turns a handle into a bar, with null for a closed gump or one of another kind. Slots, dock
// targets and group links are read through this.
CStatusGump* barOf(const GumpRef& ref) {
    CGump* g = ref.get();
    return g && g->IsStatusGump() ? static_cast<CStatusGump*>(g) : nullptr;
}

// Rounds up to a multiple of 8: 181 gives 188 & ~7 = 184, and 184 stays 184.
int32_t roundUp8(int32_t w) { return (w + 7) & ~7; }

// Drawstring is given a baseline, while the layouts here are written as top edges; callers add
// this to convert. It is 0 if the font can't be measured.
int32_t fontBaseline(int font) {
    int w = 0, h = 0, b = 0;
    return FontManager::CalcInfo(font, "Aq", &w, &h, &b) ? b : 0;
}

// Hues count from 1 here and 0 or less means the art's own colours, whereas the hue index counts
// from 0: hue 368 selects index 367.
void drawHued(int art, int32_t hue, const KVRect& clip, int32_t px, int32_t py, Bitmap16& bitmap) {
    if (hue <= 0) {
        DrawGumpArtClipped(CopySpan, art, clip, px, py, bitmap.data(), bitmap.width, bitmap.height);
        return;
    }
    // The hue index is shared drawing state, so it is put back for whoever draws next.
    const int32_t before = GetCurrentHueIndex();
    SetCurrentHueIndex(hue - 1);
    DrawGumpArtClipped(HueSpanSkipZero, art, clip, px, py, bitmap.data(), bitmap.width, bitmap.height);
    SetCurrentHueIndex(before);
}

// The filled columns of a bar: value of maximum over the width; the whole width when the
// maximum is 0 or below the value.
int32_t filledWidth(uint32_t value, uint32_t maximum) {
    if (maximum == 0 || maximum < value) return CStatusGump::BAR_WIDTH;
    // The product is taken in 64 bits so that large pools can't overflow; 50 of 200 fills a
    // quarter of the width, rounded down.
    return int32_t(uint64_t(value) * CStatusGump::BAR_WIDTH / maximum);
}

// The opposite side of a dock direction.
int32_t opposite(int32_t direction) {
    switch (direction) {
    case CStatusGump::DOCK_RIGHT: return CStatusGump::DOCK_LEFT;
    case CStatusGump::DOCK_LEFT: return CStatusGump::DOCK_RIGHT;
    case CStatusGump::DOCK_BELOW: return CStatusGump::DOCK_ABOVE;
    case CStatusGump::DOCK_ABOVE: return CStatusGump::DOCK_BELOW;
    default: return 0;
    }
}

bool altHeld() { return kvp::backend().window().keyDown(kvp::vk::Menu); }

}  // namespace

namespace StatusBars {
// An index out of range gives null, just like an empty slot.
CStatusGump* PartySlot(int i) { return i >= 0 && i < CStatusGump::SLOTS ? barOf(g_partySlots[i]) : nullptr; }
CStatusGump* OtherSlot(int i) { return i >= 0 && i < CStatusGump::SLOTS ? barOf(g_otherSlots[i]) : nullptr; }
int Count() { return g_count; }
}  // namespace StatusBars

// ---- Construction ----

CStatusGump::CStatusGump(CObj* mobile, int smallBar) : small(smallBar) {
    nameTag = "status gump";
    // The owner has to be set before registerBar, which reads the mobile to choose the table.
    setOwner(mobile);
    registerBar();
    redrawPending = 1;
    if (CMobile* m = mobileOf(*this)) {
        // The mobile's first free status bar link.
        if (!GumpRef::fromId(m->window)) m->window = id();
        else if (!GumpRef::fromId(m->secondWindow)) m->secondWindow = id();
    }

    int32_t fullW = 0, fullH = 0, smallW = 0, smallH = 0;
    GetGumpArtSize(FULL_ART, &fullW, &fullH);
    const bool player = mobile && mobile->IsPlayer();
    GetGumpArtSize(player ? PLAYER_SMALL_ART : OTHER_SMALL_ART, &smallW, &smallH);
    // The width is padded to a multiple of 8, while minimisedWidth keeps the exact art width,
    // since docking places small bars edge to edge by it.
    width = roundUp8(fullW);
    height = fullH;
    minimisedWidth = smallW;
    minimisedHeight = smallH;
    // The three frames share one stride: wide and tall enough for both looks.
    stride = roundUp8(std::max(width, smallW));
    const int32_t rows = std::max(height, smallH);

    int cx = 0, cy = 0;
    MouseManager::GetCursorPos(cx, cy);
    // Both looks are centred on the mouse by the size of the small one; the clamp below then uses
    // the size of the look that is shown.
    int32_t px = std::max(0, cx - smallW / 2), py = std::max(0, cy - smallH / 2);
    const int32_t W = GraphicManager::screenWidth, H = GraphicManager::screenHeight;
    if (small) {
        // The outer max wins, so on a screen smaller than the bar the position is 0 and never
        // negative. With a width of 800 and a small bar of 100 the largest x is 699.
        px = std::max(0, std::min(px, W - smallW - 1));
        py = std::max(0, std::min(py, H - smallH - 1));
        minimised = 1;
        restoreX = px;
        restoreY = py;
    } else {
        px = std::max(0, std::min(px, W - width - 1));
        py = std::max(0, std::min(py, H - height - 1));
    }
    x = px;
    y = py;

    allocateFrames(3);
    // Frame 0 is the full look, frame 1 the small look and frame 2 the overlay on top of either.
    // Redraw returns without painting if one is absent, so they are made before it is called.
    for (int32_t i = 0; i < 3; ++i) setFrame(i, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(rows)));
    currentFrame = minimised ? 1 : 0;
    CreatePartyButtons();
    Redraw();
    // The button's action holds a plain pointer to this bar, so the button must not outlive it.
    auto* minimise = new CButtonGump(240, 112, 263, 136, this, CButtonGump::PUSH, 0, [this] { Minimize(); }, 0);
    minimise->Attach(this);
}

void CStatusGump::registerBar() {
    CMobile* mobile = mobileOf(*this);
    const bool player = mobile && mobile->IsPlayer();
    if (!player) {
        // Membership is looked up once here, and the chosen table is remembered in m_table.
        const bool member = mobile && PartyList::Find(mobile->serial());
        GumpRef* table = member ? g_partySlots : g_otherSlots;
        int free = -1;
        for (int i = 0; i < SLOTS && free < 0; ++i)
            if (!table[i]) free = i;
        // A full party table closes nothing: the new bar stays open without a slot, and m_table
        // and m_slot are left as they were.
        if (free < 0 && !member) {
            // Every other slot taken: the bar in the last one makes way.
            if (CGump* old = table[SLOTS - 1].get()) old->Close();
            table[SLOTS - 1].reset();
            free = SLOTS - 1;
            ShowSystemBark(kReuseBarkHue, kReuseBarkFont, kReuseBark);
        }
        if (free >= 0) {
            table[free] = GumpRef(this);
            // unregisterBar finds the slot through this pair, which stays right even if the mobile
            // has joined or left the party since.
            m_table = member ? 0 : 1;
            m_slot = free;
        }
    }
    // Counted with or without a slot, to match the unconditional decrement in unregisterBar.
    ++g_count;
}

void CStatusGump::unregisterBar() {
    if (m_table >= 0 && m_slot >= 0) {
        GumpRef& slot = (m_table == 0 ? g_partySlots : g_otherSlots)[m_slot];
        // The slot may already have been given to a newer bar, as when registerBar reuses the last
        // one; only a slot that still names this bar is cleared.
        if (slot.id() == id()) slot.reset();
    }
    m_table = m_slot = -1;
    --g_count;
}

// Asked afresh on each call, so the look follows changes of the party. A bar without a mobile is
// no member.
bool CStatusGump::partyMember() const {
    const uint32_t serial = serialOf(*this);
    return serial != 0 && PartyList::Find(serial);
}

std::string CStatusGump::RecordName() const {
    // The name may fill the whole array without a terminating zero, so its length is bounded by
    // the array size.
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}

CInputControlGump* CStatusGump::EditField() const {
    CGump* g = m_editField.get();
    // The cast relies on m_editField being given only the input control that BeginRename creates.
    return g ? static_cast<CInputControlGump*>(g) : nullptr;
}

// ---- Drawing ----

void CStatusGump::Redraw() {
    // Repaints the frames from the record and the mobile, but only when something they depend on
    // has changed. It also delivers the target that a party button has armed.
    CMobile* mobile = mobileOf(*this);
    // HandleButtonPress set autoTarget; once a target cursor is up, this answers it with the bar's
    // mobile. It stands before the look comparison, because the cursor can arrive without any
    // visible change. Until then the flag stays set.
    if (autoTarget && CApp::targeting && mobile) {
        uint8_t bytes[24];
        PacketBuffer packet(bytes);
        PacketManager::BuildTargetReply(packet, 0, CApp::targetCursorId, CApp::targetFlags, mobile->serial(),
                                        uint16_t(mobile->x), uint16_t(mobile->y), uint16_t(mobile->z),
                                        uint16_t(mobile->graphic));
        send(packet);
        CApp::CancelTargeting();
        CApp::targetCheckKind = 0;
        // Cleared after one answer, so that a later target cursor is left to the user.
        autoTarget = 0;
    }
    redrawPending = 0;
    Bitmap16* full = frame(0);
    Bitmap16* smallFrame = frame(1);
    Bitmap16* overlay = frame(2);
    if (!full || !smallFrame || !overlay) return;
    const bool member = partyMember();
    const bool player = mobile && mobile->IsPlayer();
    // A snapshot of what the painting reads. A new input to the drawing code has to be added here
    // as well, or a change in it alone will not be painted.
    Look look;
    look.record = record;
    look.minimised = minimised;
    look.notoriety = mobile ? mobile->GetNotoriety() : 0;
    look.warMode = CApp::warMode;
    look.statusFlags = mobile ? mobile->statusFlags : 0;
    look.member = member;
    look.player = player;
    look.field = bool(m_editField);
    // m_lookValid covers the first call, when there is no earlier look to compare with.
    if (m_lookValid && look == m_look) return;
    m_look = look;
    m_lookValid = true;
    // The full bar's art never changes: it is drawn once.
    if (!m_fullArtDrawn) {
        FillBitmap16(*full, 0);
        DrawGumpArt(CopySpan, FULL_ART, 0, 0, full->data(), full->width, full->height);
        m_fullArtDrawn = true;
    }
    // A member's small look has no art behind it; drawSmallName clears that frame itself.
    if (!member) {
        FillBitmap16(*smallFrame, 0);
        const int32_t art = player ? (CApp::warMode ? WAR_SMALL_ART : PLAYER_SMALL_ART) : OTHER_SMALL_ART;
        int32_t hue = 0;
        if (!player && mobile) {
            const int32_t notoriety = mobile->GetNotoriety();
            // Notoriety 3 and 4 keep the art's own colours; the others take the notoriety hue.
            if (notoriety != 3 && notoriety != 4) hue = GetNotorietyHue(mobile);
        }
        const KVRect all{0, 0, smallFrame->width, smallFrame->height};
        drawHued(art, hue, all, 0, 0, *smallFrame);
    }
    // An empty name normally means that no status has been filled in, so there is nothing to write
    // yet. BeginRename also blanks the name, hence the test for the edit field: the pools go on
    // updating during a rename.
    if (record.name[0] == 0 && !m_editField) return;
    // The overlay holds the pool bars of the small look or the texts of the full one; either
    // is drawn anew on a cleared overlay so that no old number shows through.
    FillBitmap16(*overlay, 0);
    if (minimised) drawPoolBars();
    else drawFullTexts();
    drawSmallName(member);
}

// Three layouts: a member gets hits, mana and stamina at 20, 33 and 46, the player the same three
// at 12, 25 and 38, and any other mobile only hits at 38.
void CStatusGump::drawPoolBars() {
    Bitmap16& overlay = *frame(2);
    const CMobile* mobile = mobileOf(*this);
    const uint8_t flags = mobile ? mobile->statusFlags : 0;
    const bool member = partyMember();
    const bool player = mobile && mobile->IsPlayer();
    auto bar = [&](int32_t top, int32_t background, int32_t art, int32_t hue, uint32_t value, uint32_t maximum) {
        const KVRect all{BAR_X, top, BAR_X + BAR_WIDTH, top + BAR_HEIGHT};
        DrawGumpArtClipped(CopySpan, background, all, BAR_X, top, overlay.data(), overlay.width, overlay.height);
        // The background is drawn at full width first and the bar over it, clipped to the filled
        // columns, so the empty part shows the background.
        const KVRect filled{BAR_X, top, BAR_X + filledWidth(value, maximum), top + BAR_HEIGHT};
        // A value of 0 gives an empty rectangle and no draw. The hue applies to members only; for
        // the others the state shows in the choice of art.
        if (filled.right > filled.left) drawHued(art, member ? hue : 0, filled, BAR_X, top, overlay);
    };
    // Flag 0x04 is tested first, so with both flags set the poisoned art wins. The party hue below
    // keeps the same order.
    const int32_t hitsArt = (flags & 0x04) ? POISONED_BAR_ART : (flags & 0x08) ? MORTAL_BAR_ART : BAR_ART;
    if (member) {
        const int32_t hitsHue = (flags & 0x04) ? 368 : (flags & 0x08) ? 53 : 0;
        bar(20, PARTY_BAR_BACKGROUND_ART, PARTY_BAR_ART, hitsHue, record.hits, record.maxHits);
        bar(33, PARTY_BAR_BACKGROUND_ART, PARTY_BAR_ART, 1153, record.mana, record.maxMana);
        bar(46, PARTY_BAR_BACKGROUND_ART, PARTY_BAR_ART, 16, record.stamina, record.maxStamina);
    } else if (player) {
        bar(12, BAR_BACKGROUND_ART, hitsArt, 0, record.hits, record.maxHits);
        bar(25, BAR_BACKGROUND_ART, BAR_ART, 0, record.mana, record.maxMana);
        bar(38, BAR_BACKGROUND_ART, BAR_ART, 0, record.stamina, record.maxStamina);
    } else {
        bar(38, BAR_BACKGROUND_ART, hitsArt, 0, record.hits, record.maxHits);
    }
}

// Writes the numbers of the full look; the coordinates are the top left corners of the texts.
void CStatusGump::drawFullTexts() {
    Bitmap16& overlay = *frame(2);
    const int32_t base = fontBaseline(TEXT_FONT);
    const KVRect clip{0, 0, overlay.width, overlay.height};
    auto text = [&](int32_t tx, int32_t ty, const char* s) {
        FontManager::Drawstring(tx, ty + base, TEXT_FONT, TEXT_HUE, s, overlay.data(), overlay.width, clip);
    };
    char line[32];
    const std::string name = RecordName();
    text(86, 43, name.c_str());
    text(86, 98, record.sex == 0 ? "M" : "F");
    const struct {
        int32_t x, y;
        unsigned value;
    } singles[] = {{86, 62, record.strength}, {86, 74, record.dexterity}, {86, 86, record.intelligence},
                   {173, 98, record.gold},    {86, 110, record.armor},    {173, 110, record.weight}};
    for (const auto& s : singles) {
        std::snprintf(line, sizeof line, "%u", s.value);
        text(s.x, s.y, line);
    }
    const struct {
        int32_t y;
        unsigned value, maximum;
    } pools[] = {{62, record.hits, record.maxHits}, {74, record.mana, record.maxMana},
                 {86, record.stamina, record.maxStamina}};
    for (const auto& p : pools) {
        // Two 32-bit numbers with the slash and the terminator need at most 22 characters, so the
        // 32 of line suffice.
        std::snprintf(line, sizeof line, "%u/%u", p.value, p.maximum);
        text(173, p.y, line);
    }
}

// Paints the name into the small frame even while the full look is shown, so the frame is ready
// when the bar is minimised.
void CStatusGump::drawSmallName(bool member) {
    Bitmap16& smallFrame = *frame(1);
    const CMobile* mobile = mobileOf(*this);
    const bool player = mobile && mobile->IsPlayer();
    const std::string name = RecordName();
    if (member) {
        // Clearing is what removes the previous name here, since Redraw paints no art for members.
        FillBitmap16(smallFrame, 0);
        const int32_t hue = player ? SELF_HUE : (mobile ? GetNotorietyHue(mobile) : 0);
        const KVRect clip{16, 0, 16 + NAME_WIDTH, smallFrame.height};
        FontManager::Drawstring(16, 4 + fontBaseline(PARTY_NAME_FONT), PARTY_NAME_FONT, hue,
                                player ? "[* SELF *]" : name.c_str(), smallFrame.data(), smallFrame.width, clip);
    } else if (!player) {
        // Written over the art that Redraw has just repainted; without that repaint an old name
        // would show through. The player's own small bar carries no name.
        const KVRect clip{16, 0, 16 + NAME_WIDTH, smallFrame.height};
        FontManager::Drawstring(16, 14 + fontBaseline(TEXT_FONT), TEXT_FONT, TEXT_HUE, name.c_str(), smallFrame.data(),
                                smallFrame.width, clip);
    }
}

void CStatusGump::Draw(const KVRect& dirty) {
    if (!visible) return;
    DrawFrameBitmap(minimised ? 1 : 0, dirty);
    DrawFrameBitmap(2, dirty);
    for (CGump* c = lastChild; c; c = c->previous) {
        // A button shows only in the look its mark names; other children, such as the rename
        // field, show only in the small look.
        if (c->IsButtonGump() ? c->minimisedMark == minimised : minimised != 0) c->Draw(dirty);
    }
}

bool CStatusGump::IsPointInside(int32_t px, int32_t py) {
    // Negative coordinates must be turned away before the casts to size_t below, which would make
    // huge indexes of them.
    if (px < 0 || py < 0) return false;
    const int32_t w = minimised ? minimisedWidth : width, h = minimised ? minimisedHeight : height;
    if (px >= w || py >= h) return false;
    // A member's small frame is cleared to zero and has no art, so the pixel test would let clicks
    // fall through almost everywhere; the whole rectangle counts instead.
    if (partyMember()) return true;
    const Bitmap16* b = frame(minimised ? 1 : 0);
    // A zero pixel is a transparent part of the art and does not belong to the bar.
    return b && px < b->width && py < b->height && b->pixels[size_t(py) * b->width + size_t(px)] != 0;
}

void CStatusGump::Minimize() {
    // The overlay still holds the texts of the full look. Redraw then sees the changed minimised
    // flag and paints the pool bars.
    if (Bitmap16* overlay = frame(2)) FillBitmap16(*overlay, 0);
    CGump::Minimize();
    currentFrame = 1;
    Redraw();
}

// ---- Party buttons and rename ----

void CStatusGump::CreatePartyButtons() {
    // Does nothing for a non-member or when a button already exists, so calling it again adds no
    // second pair.
    if (!partyMember() || m_partyButtons[0] || m_partyButtons[1]) return;
    static constexpr struct {
        // These tops match the first two pool bars of a member, so each button stands beside its
        // bar.
        int32_t y, art;
    } kButtons[2] = {{20, 2360}, {33, 2361}};
    for (int i = 0; i < 2; ++i) {
        auto* button = new CButtonGump(16, kButtons[i].y, this, CButtonGump::PUSH, 0,
                                       [this, i] { HandleButtonPress(i); }, kButtons[i].art, 2362, 1);
        button->value = i;
        button->Attach(this);
        m_partyButtons[i] = GumpRef(button);
    }
}

// Sends the button's text action and arms autoTarget; Redraw completes the job by answering the
// target cursor with this mobile. If the mobile has left the party, an earlier arming is dropped
// instead.
void CStatusGump::HandleButtonPress(int32_t value) {
    if (!partyMember()) {
        autoTarget = 0;
        return;
    }
    CApp::SendTextAction(kTextActionKind, value == 0 ? "29" : "11");
    autoTarget = 1;
}

void CStatusGump::BeginRename() {
    // One rename at a time: a second field would start from the name blanked below.
    if (m_editField) return;
    auto* field = new CInputControlGump(CInputControlGump::Sized{}, 13, 12, this, minimisedWidth - 32, 16,
                                        CInputControlGump::MODE_TEXT, kRenameChars, TEXT_FONT, TEXT_HUE, 1, 0, 0);
    field->noBackground = 1;
    const std::string name = RecordName();
    field->SetText(name.c_str());
    field->Attach(this);
    m_editField = GumpRef(field);
    CGumpManager::SetInputFocus(field);
    field->Redraw();
    // Blanked only after the field has taken its copy. While it is empty, drawSmallName writes
    // nothing beneath the field.
    std::memset(record.name, 0, sizeof record.name);
}

void CStatusGump::HandleEnter() {
    CInputControlGump* field = EditField();
    if (!field) return;
    const char* name = field->GetText();
    // A refused name leaves the field and its focus alone, so the user can correct the text.
    // Nothing is sent in that case.
    if (CApp::IsInvalidName(name)) {
        CGumpManager::OpenWaitingGump(kUnacceptableName, nullptr, 0, 0, 0);
        return;
    }
    uint8_t bytes[40];
    PacketBuffer packet(bytes);
    PacketManager::BuildRenameRequest(packet, serialOf(*this), name);
    send(packet);
    CGumpManager::ReleaseInputFocus();
}

// ---- Clicks ----

void CStatusGump::HandleLButtonDown(int32_t px, int32_t py) {
    // Targeting or raising the group may close this bar, so members are touched afterwards only if
    // the handle still resolves.
    const GumpRef self(this);
    moving = 1;
    dragging = 0;
    // The grab point is what HandleMouseDrag measures movement from; the press point serves to
    // tell a click from a drag.
    grabX = pressX = px;
    grabY = pressY = py;
    buttonHeld = 1;
    if (CApp::targeting && CApp::targetCallback) {
        if (CMobile* mobile = mobileOf(*this)) {
            // A true result means the question has been put to the user, so the target is not sent
            // from here.
            if (!AskBeforeCriminalTarget(mobile)) PacketManager::SendTargetObject(mobile);
        }
        if (!self) return;
    }
    bringGroupToFront();
    // A second press in time only marks the double click; HandleLButtonUp carries it out, so a
    // drag in between can still cancel it. The unsigned difference stays right when the tick
    // counter wraps: 0x10 - 0xFFFFFFF0 is 32.
    if (clickState == 1 && now() - clickTime <= doubleClickTime()) {
        clickState = 2;
    } else {
        clickState = 1;
        clickTime = now();
    }
}

void CStatusGump::HandleMouseIdle() {
    if (clickState == 1 && now() - clickTime > doubleClickTime()) {
        clickState = 0;
        // A press held past the double click time is no longer a click, and its release must do
        // nothing.
        if (buttonHeld) noClick = 1;
    }
}

void CStatusGump::HandleLButtonUp(int32_t, int32_t) {
    // Releasing with Alt held takes the bar out of its group. This precedes docking, so it can't
    // undo a dock made by the same release.
    if (altHeld()) LeaveGroup();
    // The drag only snapped the bar into place; the links are made here, on release.
    if (CStatusGump* target = barOf(dockTarget)) {
        if (dockDirection) DockTo(*target, dockDirection);
    }
    dockTarget.reset();
    dockDirection = 0;
    moving = 0;
    dragging = 0;
    buttonHeld = 0;
    draggedFromWorld = false;
    MouseManager::ReleaseCapture();
    // Set by a drag or a long press. The drag state above is cleared first, so returning here
    // leaves nothing held.
    if (noClick) {
        noClick = 0;
        return;
    }
    if (clickState != 2) return;
    clickState = 0;
    CMobile* mobile = mobileOf(*this);
    if (minimised && mobile && mobile->IsPlayer()) {
        // Groups are built from small bars, so a bar leaves its group before it grows to the full
        // look.
        LeaveGroup();
        Restore();
        currentFrame = 0;
        if (Bitmap16* overlay = frame(2)) FillBitmap16(*overlay, 0);
        Redraw();
    } else if (minimised) {
        if (mobile) DoubleClickObject(mobile);
    } else {
        LeaveGroup();
    }
}

// A right click on a grouped bar closes the whole group.
void CStatusGump::HandleRButtonUp(int32_t, int32_t) {
    MouseManager::ReleaseCapture();
    if (!grouped) {
        Close();
        return;
    }
    // The handles are collected first, because closing a bar runs LeaveGroup, which rewrites the
    // links this loop follows.
    std::vector<GumpRef> members;
    for (CStatusGump* m = GroupHead(); m; m = m->NextInGroup()) members.emplace_back(m);
    for (const GumpRef& m : members)
        if (CGump* g = m.get()) g->Close();
    if (IsOpen()) Close();
}

void CStatusGump::HandleMouseMove(int32_t, int32_t) {
    MouseManager::SetCursorKind(CApp::targeting ? MouseManager::KIND_TARGET : MouseManager::KIND_NORMAL);
    CMobile* mobile = mobileOf(*this);
    CPlayerMobile* player = CObjectManager::Player();
    // The mobile is invalidated only when the hovered serial changes, not on each mouse move.
    if (!mobile || !player || player->hoveredStatusSerial == mobile->serial()) return;
    player->hoveredStatusSerial = mobile->serial();
    CDrawItem::Invalidate(mobile);
}

// ---- Dragging and docking ----

void CStatusGump::HandleMouseDrag(int32_t px, int32_t py) {
    // A bar pulled out of the world follows the mouse without a press of its own and skips the
    // click slack.
    if (!moving && !draggedFromWorld) return;
    if (!dragging && !draggedFromWorld) {
        // Both axes have to stay within the slack: 4 pixels is still a click, 5 on either axis
        // starts the drag.
        if (std::abs(px - pressX) <= kClickSlack && std::abs(py - pressY) <= kClickSlack) return;
        dragging = 1;
        noClick = 1;
        clickState = 0;
    }
    const int32_t dx = px - grabX, dy = py - grabY;
    // A small bar goes on even without movement, so that its dock target is looked for again.
    if (dx == 0 && dy == 0 && !minimised) return;
    if (grouped) {
        moveGroup(dx, dy);
        return;
    }
    // Coordinates are relative to the bar, so after a snap the next difference holds the snap
    // offset and brings the bar back under the mouse. It can thus be pulled away from a neighbour.
    MoveBy(dx, dy, 1);
    if (!minimised) return;
    // The target is found anew on each move; a bar dragged clear again must not dock on release.
    dockTarget.reset();
    dockDirection = 0;
    // The search starts at the front gump and the first bar with a free side wins.
    for (CGump* g = CGumpManager::Front(); g; g = g->next) {
        if (g == this || !g->IsStatusGump() || !g->minimised || !g->IsOpen()) continue;
        auto* other = static_cast<CStatusGump*>(g);
        const int32_t direction = DockDirection(*other);
        if (!direction) continue;
        dockTarget = GumpRef(other);
        dockDirection = direction;
        snapTo(*other, direction);
        break;
    }
}

void CStatusGump::moveGroup(int32_t dx, int32_t dy) {
    const int32_t oldX = x, oldY = y;
    MoveBy(dx, dy, 1);
    // The others follow the distance this bar really moved, not the one asked for: if it is held
    // up after 6 of 10 pixels, they move 6 too and the group keeps its shape.
    const int32_t mx = x - oldX, my = y - oldY;
    if (mx == 0 && my == 0) return;
    for (CStatusGump* m = GroupHead(); m; m = m->NextInGroup())
        if (m != this) m->MoveBy(mx, my, 0);
}

// Tells on which side of the other bar this one would dock, or 0 for none.
int32_t CStatusGump::DockDirection(const CStatusGump& other) const {
    const int32_t dx = x - other.x, dy = y - other.y;
    // Only overlapping small looks dock; bars that merely touch do not.
    if (std::abs(dx) >= minimisedWidth || std::abs(dy) >= minimisedHeight) return 0;
    int32_t direction = 0;
    // The axis with the larger offset decides: dx -40 and dy 10 gives left. A tie goes to the
    // vertical, so equal positions give below.
    if (std::abs(dy) < std::abs(dx)) direction = dx < 0 ? DOCK_LEFT : DOCK_RIGHT;
    else direction = dy < 0 ? DOCK_ABOVE : DOCK_BELOW;
    // An occupied side gives 0; no other side is tried in its place.
    return other.Neighbour(direction) ? 0 : direction;
}

void CStatusGump::snapTo(const CStatusGump& other, int32_t direction) {
    int32_t nx = x, ny = y;
    switch (direction) {
    // Right and below step by the other bar's size, left and above by this bar's own.
    case DOCK_RIGHT: nx = other.x + other.minimisedWidth, ny = other.y; break;
    case DOCK_LEFT: nx = other.x - minimisedWidth, ny = other.y; break;
    case DOCK_BELOW: nx = other.x, ny = other.y + other.minimisedHeight; break;
    case DOCK_ABOVE: nx = other.x, ny = other.y - minimisedHeight; break;
    default: return;
    }
    MoveBy(nx - x, ny - y, 0);
}

// A side whose bar has closed reads as free.
CStatusGump* CStatusGump::Neighbour(int32_t direction) const {
    switch (direction) {
    case DOCK_RIGHT: return barOf(m_right);
    case DOCK_LEFT: return barOf(m_left);
    case DOCK_BELOW: return barOf(m_lower);
    case DOCK_ABOVE: return barOf(m_upper);
    default: return nullptr;
    }
}

// Every member points to the head, the head to itself, and m_next chains the members from there.
// An ungrouped bar has no head.
CStatusGump* CStatusGump::GroupHead() const { return barOf(m_head); }
CStatusGump* CStatusGump::NextInGroup() const { return barOf(m_next); }

namespace {

// The link of a bar on a side (the side is as seen from the bar: DOCK_RIGHT its right).
GumpRef& sideLink(GumpRef& left, GumpRef& right, GumpRef& upper, GumpRef& lower, int32_t side) {
    switch (side) {
    case CStatusGump::DOCK_RIGHT: return right;
    case CStatusGump::DOCK_LEFT: return left;
    case CStatusGump::DOCK_BELOW: return lower;
    // Anything but the three sides above gives the upper link, so callers must pass a valid side.
    default: return upper;
    }
}

}  // namespace

// Links this bar beside the other and appends it to that group. HandleMouseDrag sets a dock target
// only for an ungrouped bar, so by that path it brings no members of its own.
void CStatusGump::DockTo(CStatusGump& other, int32_t direction) {
    if (&other == this || !direction) return;
    auto link = [](CStatusGump& bar, int32_t side) -> GumpRef& {
        return sideLink(bar.m_left, bar.m_right, bar.m_upper, bar.m_lower, side);
    };
    // This bar stands on the direction's side of the other: the other is on its opposite side.
    const int32_t back = opposite(direction);
    // Side links are made in pairs, as LeaveGroup clears a neighbour's link by way of this bar's
    // own.
    link(other, direction) = GumpRef(this);
    link(*this, back) = GumpRef(&other);
    // The other's two side neighbours across the docking axis lend theirs: docking right of B,
    // the right neighbours of B's upper and lower neighbours become this bar's upper and lower.
    const bool horizontal = direction == DOCK_RIGHT || direction == DOCK_LEFT;
    const int32_t sides[2] = {horizontal ? DOCK_ABOVE : DOCK_LEFT, horizontal ? DOCK_BELOW : DOCK_RIGHT};
    for (int32_t side : sides) {
        CStatusGump* across = other.Neighbour(side);
        CStatusGump* taken = across ? across->Neighbour(direction) : nullptr;
        // No bar diagonally across means that this side stays free.
        if (!taken || taken == this) continue;
        link(*this, side) = GumpRef(taken);
        link(*taken, opposite(side)) = GumpRef(this);
    }
    // The group: appended to the other's, or a new one headed by the other.
    CStatusGump* head = other.GroupHead();
    if (!head) {
        head = &other;
        other.m_head = GumpRef(&other);
        other.m_next.reset();
        other.grouped = true;
    }
    CStatusGump* last = head;
    while (CStatusGump* n = last->NextInGroup()) last = n;
    // The new member goes to the end of the chain, so the head stays the same.
    if (last != this) last->m_next = GumpRef(this);
    m_head = GumpRef(head);
    m_next.reset();
    grouped = true;
    // Runs last, when the new bar is in the chain and the walk from the head reaches it.
    head->updateGroupExtremes();
}

// Gives every member handles to the outermost bars of the group. Moving the group shifts all by
// the same amount, so only joining and leaving call for this.
void CStatusGump::updateGroupExtremes() {
    CStatusGump* head = GroupHead();
    if (!head) return;
    CStatusGump *l = head, *r = head, *t = head, *b = head;
    for (CStatusGump* m = head; m; m = m->NextInGroup()) {
        // The strict comparisons keep the earlier member on equal positions.
        if (m->x < l->x) l = m;
        if (m->x > r->x) r = m;
        if (m->y < t->y) t = m;
        if (m->y > b->y) b = m;
    }
    for (CStatusGump* m = head; m; m = m->NextInGroup()) {
        m->leftMost = GumpRef(l);
        m->rightMost = GumpRef(r);
        m->topMost = GumpRef(t);
        m->bottomMost = GumpRef(b);
    }
}

// Takes the bar out of the chain and clears its side links in both directions. The rest stay one
// group even if the bar that left stood between them. For an ungrouped bar it only resets empty
// links.
void CStatusGump::LeaveGroup() {
    if (CStatusGump* head = GroupHead()) {
        CStatusGump* newHead = head;
        if (head == this) {
            newHead = NextInGroup();
            // The next member becomes head, and every remaining member must be told, since each
            // stores the head itself.
            for (CStatusGump* m = newHead; m; m = m->NextInGroup()) m->m_head = GumpRef(newHead);
        } else {
            for (CStatusGump* m = head; m; m = m->NextInGroup())
                if (m->NextInGroup() == this) {
                    // The predecessor skips over this bar. m_next is needed for that, so it is
                    // reset only at the end.
                    m->m_next = m_next;
                    break;
                }
        }
        if (newHead) {
            newHead->updateGroupExtremes();
            if (!newHead->NextInGroup()) {
                // A group of one is no group.
                newHead->m_head.reset();
                newHead->grouped = false;
                newHead->leftMost.reset();
                newHead->rightMost.reset();
                newHead->topMost.reset();
                newHead->bottomMost.reset();
                for (int32_t side : {DOCK_RIGHT, DOCK_LEFT, DOCK_BELOW, DOCK_ABOVE})
                    sideLink(newHead->m_left, newHead->m_right, newHead->m_upper, newHead->m_lower, side).reset();
            }
        }
    }
    for (int32_t side : {DOCK_RIGHT, DOCK_LEFT, DOCK_BELOW, DOCK_ABOVE}) {
        if (CStatusGump* n = Neighbour(side)) {
            GumpRef& back = sideLink(n->m_left, n->m_right, n->m_upper, n->m_lower, opposite(side));
            // The neighbour's link is cleared only if it still names this bar; it may point to
            // another by now.
            if (back.is(this)) back.reset();
        }
        sideLink(m_left, m_right, m_upper, m_lower, side).reset();
    }
    m_head.reset();
    m_next.reset();
    grouped = false;
    leftMost.reset();
    rightMost.reset();
    topMost.reset();
    bottomMost.reset();
}

void CStatusGump::bringGroupToFront() {
    const GumpRef self(this);
    if (grouped) {
        std::vector<GumpRef> members;
        // Copied to handles before raising, since a bar may close on the way.
        for (CStatusGump* m = GroupHead(); m; m = m->NextInGroup())
            if (m != this) members.emplace_back(m);
        for (const GumpRef& m : members)
            if (CGump* g = m.get()) g->BringToFront(1);
    }
    // Raised last, so the bar that was clicked ends up above the rest of its group.
    if (self) BringToFront(1);
}

// ---- Closing ----

void CStatusGump::CloseSteps() {
    // Read first, because the steps below need the mobile's serial.
    const uint32_t serial = serialOf(*this);
    // An open target gump for the same mobile holds this message back.
    if (serial && !CTargetGump::FindBySerial(serial)) PacketManager::SendExtended0C(serial);
    if (CMobile* mobile = mobileOf(*this)) {
        // Only links that name this bar are cleared; a second bar of the same mobile keeps its
        // own.
        if (mobile->window == id()) mobile->window = 0;
        if (mobile->secondWindow == id()) mobile->secondWindow = 0;
    }
    if (CPlayerMobile* player = CObjectManager::Player())
        if (serial && player->hoveredStatusSerial == serial) player->hoveredStatusSerial = 0;
    unregisterBar();
    // Has to run while the bar's links still resolve, so it comes before the base class's closing
    // steps.
    LeaveGroup();
    for (int32_t i = 0; i < 3; ++i) setFrame(i, nullptr);
    CGump::CloseSteps();
}

// ---- The stack gump ----

CStackGump::CStackGump(int32_t px, int32_t py, CObj* obj) {
    nameTag = "stack gump";
    setOwner(obj);
    x = px;
    y = py;
    int32_t w = 0, h = 0;
    GetGumpArtSize(ART, &w, &h);
    width = roundUp8(w);
    height = h;
    stride = width;
    allocateFrames(1);
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height)));
    const CItemObj* item = obj && obj->IsDynamic() ? static_cast<const CItemObj*>(obj) : nullptr;
    // The whole stack is offered at first. Anything that is not a dynamic object gives 0, and then
    // OnAccept takes nothing.
    maximum = current = item ? int32_t(item->amount) : 0;
    text = std::to_string(current);
    // Focus comes before the Redraw below, which draws the cursor only for the focused gump.
    CGumpManager::SetInputFocus(this);
    auto* thumb = new CThumbGump(28, 16, 0, 136, this, THUMB_ART);
    thumb->hoverArt = THUMB_HOVER_ART;
    thumb->SetPosition(current, maximum);
    thumb->Attach(this);
    m_slider = GumpRef(thumb);
    auto* ok = new CButtonGump(102, 37, this, CButtonGump::PUSH, 0, [this] { OnAccept(); }, OK_ART, OK_PRESSED_ART, 0);
    ok->hoverArt = OK_HOVER_ART;
    ok->Attach(this);
    Redraw();
}

CThumbGump* CStackGump::slider() const {
    CGump* g = m_slider.get();
    return g ? static_cast<CThumbGump*>(g) : nullptr;
}

void CStackGump::Redraw() {
    Bitmap16* b = frame(0);
    if (!b) return;
    FillBitmap16(*b, 0);
    DrawGumpArt(CopySpan, ART, 0, 0, b->data(), b->width, b->height);
    const int32_t base = fontBaseline(FONT);
    const KVRect clip{0, 0, b->width, b->height};
    FontManager::Drawstring(29, 42 + base, FONT, HUE, text.c_str(), b->data(), b->width, clip);
    if (CGumpManager::inputFocusGump.is(this)) {
        // The cursor stands right after the text: the text starts at 29, so its width plus 30
        // leaves one pixel between them.
        const int32_t w = FontManager::GetStringWidthN(FONT, int(text.size()), text.c_str());
        FontManager::Drawstring(w + 30, 42 + base, FONT, HUE, "_", b->data(), b->width, clip);
    }
}

void CStackGump::Draw(const KVRect& dirty) {
    if (!visible) return;
    DrawFrameBitmap(0, dirty, false);
    for (CGump* c = lastChild; c; c = c->previous) c->Draw(dirty);
}

void CStackGump::HandleLButtonDown(int32_t px, int32_t py) {
    const GumpRef self(this);
    grabX = px;
    grabY = py;
    moving = 1;
    BringToFront(0);
    // Raising the gump may close it; the focus must not go to a closed one.
    if (!self) return;
    CGumpManager::SetInputFocus(this);
    Redraw();
}

void CStackGump::HandleLButtonUp(int32_t, int32_t) {
    moving = 0;
    MouseManager::ReleaseCapture();
}

void CStackGump::HandleRButtonUp(int32_t, int32_t) {
    MouseManager::ReleaseCapture();
    Close();
}

void CStackGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (moving) MoveBy(px - grabX, py - grabY, 1);
}

void CStackGump::HandleScroll(int32_t position, int32_t range, CGump*) {
    // Scales the slider's position to the amount: 34 of a range of 136 with a maximum of 60 gives
    // 34 * 60 / 136 = 15. A range of 0 gives 0.
    current = range > 0 ? int32_t(int64_t(position) * maximum / range) : 0;
    current = std::clamp(current, 0, maximum);
    text = std::to_string(current);
    // A slider amount counts as typed, so the next digit is appended to it rather than replacing
    // it.
    typed = 1;
    Redraw();
}

// Called after typing only; in HandleScroll the slider itself is the source.
void CStackGump::followSlider() {
    if (CThumbGump* thumb = slider()) thumb->SetPosition(current, maximum);
}

void CStackGump::HandleKey(int32_t key) {
    if (key == KEY_ENTER) {
        OnAccept();
        return;
    }
    const bool digit = key >= '0' && key <= '9';
    // Keys other than Enter, Backspace and the digits are ignored and leave the offered amount in
    // place.
    if (key != KEY_BACKSPACE && !digit) return;
    if (!typed) {
        // The first key replaces the offered amount.
        text.clear();
        typed = 1;
    }
    if (key == KEY_BACKSPACE) {
        if (!text.empty()) text.pop_back();
    } else if (!(text.empty() && key == '0')) {
        // A zero is refused on an empty text, so there are no leading zeros. A digit that exceeds
        // the maximum is taken back: with 60 offered, 6 then 1 gives 61 and leaves 6.
        text.push_back(char(key));
        if (std::strtoll(text.c_str(), nullptr, 10) > maximum) text.pop_back();
    }
    // An empty text means 0, which OnAccept treats as taking nothing.
    current = text.empty() ? 0 : int32_t(std::strtol(text.c_str(), nullptr, 10));
    Redraw();
    followSlider();
}

void CStackGump::CloseSteps() {
    setOwner(nullptr);
    maximum = current = 0;
    CGump::CloseSteps();
}

void CStackGump::OnAccept() {
    // The object and the amount are taken before the chooser closes: closing retires it.
    const ObjHandle object{owner()};
    // The object is kept as a handle and looked up again after the close, as it may be gone by
    // then.
    const int32_t amount = current;
    HandleRButtonUp(0, 0);
    CObj* obj = object.get();
    if (obj && obj->IsDynamic() && amount != 0) CObjectManager::GetObject(obj, uint16_t(amount));
}
