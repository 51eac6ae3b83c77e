/*
 * Runs the bulletin board windows: a board lists message headers, a header opens or folds
 * messages, and a message window shows or composes one. The list and body objects hold the data
 * and decide what moves; the gumps redraw or reposition themselves from them after each change.
 * Gumps and world objects find each other through ids stored on the objects, which are looked up
 * and type-checked at each use. A double click on a header sends a request guarded by a
 * client-wide pending flag, while posting, replying and removing start from buttons in the message
 * window.
 */
#include "windows/BulletinBoard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/multcli.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

bool CBBMsgGump::requestPending = false;
uint32_t CBBMsgGump::requestedReplyTo = 0;

namespace {

constexpr int NAME_FONT = 2;
constexpr int32_t NAME_CENTRE_X = 240, NAME_Y = 47;
// The expand box takes the left 22 pixels of a header.
constexpr int32_t BOX_CLICK_WIDTH = 22;
constexpr int32_t CARET_DROP = 4;

uint32_t now() { return kvp::backend().clock().tickCount(); }
uint32_t doubleClickTime() { return kvp::backend().clock().doubleClickTimeMs(); }

// Yields 0 for null and for objects that are not dynamic, so 0 stands for "no message" or "no
// parent" wherever serials are compared below.
uint32_t serialOf(const CObj* obj) { return obj && obj->IsDynamic() ? static_cast<const CItemObj*>(obj)->serial() : 0; }
CItemObj* itemOf(CObj* obj) { return obj && obj->IsDynamic() ? static_cast<CItemObj*>(obj) : nullptr; }

// Without a game connection the packet is dropped silently; callers get no result and carry on as
// if it had gone out.
void send(const PacketBuffer& packet) {
    if (CApp::gameConnection) CClientSock::SendPacket(CApp::gameConnection, packet);
}

// The sub-command picks the request: a double-clicked header uses 3 to ask for its message, and
// the remove button uses 6.
void sendRequest(uint8_t sub, uint32_t board, uint32_t message) {
    uint8_t bytes[16];
    PacketBuffer packet(bytes);
    PacketManager::BuildBulletinBoardRequest(packet, sub, board, message);
    send(packet);
}

// The capacity counts the terminator. Clearing the buffer first is what ends the text, because
// strncpy writes no zero when the source fills the whole limit: with 30 bytes, a 40-character name
// keeps 29 characters and the last byte stays 0. Null gives an empty text.
void copyCut(char* to, size_t capacity, const char* from) {
    std::memset(to, 0, capacity);
    if (from) std::strncpy(to, from, capacity - 1);
}

// strnlen stops reading at the limit, so the text may be longer than that or lack a terminator
// within it.
std::string cutText(const char* text, size_t chars) { return text ? std::string(text, strnlen(text, chars)) : std::string(); }

struct FontLine {
    int32_t width = 0, height = 0, baseline = 0;
};
// All three values stay 0 when the font cannot be measured, so callers that divide by or step by a
// height must cope with 0.
FontLine measure(int font, const char* text) {
    int w = 0, h = 0, b = 0;
    FontLine l;
    if (FontManager::CalcInfo(font, text, &w, &h, &b)) l = {w, h, b};
    return l;
}

// The name of the character being played.
std::string playerName() { return std::string(CApp::name, strnlen(CApp::name, sizeof CApp::name)); }

// The message window linked to an object (its second window), or null.
CBBMsgGump* messageWindowOf(const CItemObj* obj) {
    if (!obj || !obj->secondWindow) return nullptr;
    CGump* g = GumpRef::fromId(obj->secondWindow).get();
    return g && g->IsBBMsgGump() ? static_cast<CBBMsgGump*>(g) : nullptr;
}

}  // namespace

// The width check also ends what would otherwise be an endless loop, since a width of 0 would
// never advance. With x 30, a width of 50 and a clip ending at 245, copies start at 30, 80, 130,
// 180 and 230, and the last shows 15 pixels.
void TileArtToRightEdge(int32_t x, int32_t y, int art, Bitmap16& bitmap, const KVRect& clip) {
    const int32_t w = GumpArtWidth(art);
    if (w <= 0) return;
    for (int32_t at = x; at < clip.right; at += w)
        DrawGumpArtClipped(CopySpan, art, clip, at, y, bitmap.data(), bitmap.width, bitmap.height);
}

// ---- The board ----

CBBGump* CBBGump::Of(const CObj* board) {
    if (!board || !board->IsContainer()) return nullptr;
    CGump* g = GumpRef::fromId(static_cast<const CContainerObj*>(board)->containerWindow).get();
    return g && g->IsBBGump() ? static_cast<CBBGump*>(g) : nullptr;
}

CBBGump::CBBGump(CObj* board, const char* boardName)
    : CGump(0, 0, nullptr, board, 1, 0, 0), name(boardName ? boardName : "") {
    nameTag = "bulletin board";
    artId = BOARD_ART;
    GetGumpArtSize(BOARD_ART, &width, &height);
    // Rounds the row length up to a multiple of 8, so 381 becomes 384. The bitmap is that wide
    // while clipping and centring go on using the true width.
    stride = (width + 7) & ~7;
    // Centres the board in the play area. An art larger than that area would give a negative
    // place, so it is held at 0.
    x = std::max((GraphicManager::getGameplayWindowPixelWidth() - width) / 2, 0);
    y = std::max((GraphicManager::getGameplayWindowPixelHeight() - height) / 2, 0);
    m_serial = serialOf(board);
    if (board && board->IsContainer()) static_cast<CContainerObj*>(board)->containerWindow = id();

    if (width > 0 && height > 0) {
        auto bitmap = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height));
        DrawGumpArt(CopySpan, BOARD_ART, 0, 0, bitmap->data(), bitmap->width, bitmap->height);
        const FontLine n = measure(NAME_FONT, name.c_str());
        // Half the measured width is taken off the centre: a name 100 pixels wide starts at 190.
        FontManager::Drawstring(NAME_CENTRE_X - n.width / 2, NAME_Y + n.baseline, NAME_FONT, CBBLineGump::HUE,
                                name.c_str(), bitmap->data(), bitmap->width, KVRect{0, 0, width, height});
        setFrame(0, std::move(bitmap));
    }

    m_thumb = new CThumbGump(356, 162, 1, 316, this, CBBMsgGump::THUMB_ART);
    m_thumb->Attach(this);
    m_thumb->SetPosition(0, 1);
    (new CButtonGump(21, 171, 92, 250, this, CButtonGump::PUSH, 0, [this] { OpenPostGump(0, ""); }, 0))->Attach(this);
    m_up = new CButtonGump(356, 144, 374, 156, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollUp(); }, 0);
    m_up->Attach(this);
    m_down = new CButtonGump(356, 320, 374, 334, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollDown(); }, 0);
    m_down->Attach(this);

    // AddLine puts a message in the list before its gump exists, so a change may be reported for a
    // message that has no line yet; it is then skipped.
    m_list.replyStateChanged = [this](uint32_t message) {
        if (CBBLineGump* line = LineOf(message)) line->DrawExpandBox();
    };
    // The remove button is offered only for messages without replies, so a window already open has
    // to lose it when the first reply arrives.
    m_list.gainedFirstReply = [](uint32_t message) {
        if (CBBMsgGump* window = messageWindowOf(CObjectManager::FindObject(message))) window->DropRemoveButton();
    };
}

// Goes from serial to object to window id to gump. The parent check keeps this board from moving
// or redrawing a header that hangs in another board.
CBBLineGump* CBBGump::LineOf(uint32_t message) const {
    const CItemObj* obj = message ? CObjectManager::FindObject(message) : nullptr;
    if (!obj || !obj->window) return nullptr;
    CGump* g = GumpRef::fromId(obj->window).get();
    if (!g || !g->IsBBLineGump() || g->parent != this) return nullptr;
    return static_cast<CBBLineGump*>(g);
}

// Must follow every change to the list, as the header gumps do not watch it themselves. Folded
// headers keep their gumps and are only made invisible, so unfolding creates nothing.
void CBBGump::SyncLines(int32_t minimumListed, bool placeThumb) {
    for (const BBHeader& h : m_list.headers()) {
        if (CBBLineGump* line = LineOf(h.message)) {
            line->y = h.y;
            line->visible = h.shown ? 1 : 0;
        }
    }
    if (m_thumb && placeThumb) {
        int32_t position = 0, range = 0;
        m_list.ThumbPosition(position, range, minimumListed);
        m_thumb->SetPosition(position, range);
    }
}

int32_t CBBGump::AddLine(CObj* message, CObj* parentMessage, const char* author, const char* subject,
                         const char* time) {
    const uint32_t serial = serialOf(message);
    // A message without a serial or already listed adds nothing and returns 0, so a repeated
    // announcement makes no second header.
    if (!serial || m_list.IndexOf(serial) >= 0) return 0;
    // A message that names itself as its parent is treated as a top-level message.
    const uint32_t parentSerial = serialOf(parentMessage) == serial ? 0 : serialOf(parentMessage);
    const int32_t below = m_list.Add(serial, parentSerial);
    const BBHeader* h = m_list.Find(serial);
    const bool indented = parentSerial != 0;
    // A reply starts further right and is narrower by the same amount, so all headers end at the
    // same right edge.
    const int32_t left = BBHeaderList::LIST_LEFT + (indented ? BBHeaderList::REPLY_INDENT : 0);
    auto* line = new CBBLineGump(left, h->y, BBHeaderList::LIST_RIGHT - left, message,
                                 parentSerial ? parentMessage : nullptr, author, subject, time);
    line->Attach(this);
    SyncLines();
    return below;
}

void CBBGump::RemoveLine(CBBLineGump* line) {
    // The closing flag matters because CloseSteps deletes the messages, and a removal arriving
    // from there must not change the list or close lines midway.
    if (closing || !line) return;
    // The serial is read before the line closes; the line is not touched after Close.
    m_list.Remove(line->messageSerial());
    line->Close();
    SyncLines();
}

CBBMsgGump* CBBGump::OpenPostGump(uint32_t replyTo, const char* subject) {
    CObj* board = owner();
    if (!board) return nullptr;
    // A board has one compose window at a time, linked as the board object's second window.
    // Opening another discards the unsent text of the first. The subject is read after this Close,
    // so it must not point into the window being closed.
    if (CBBMsgGump* open = messageWindowOf(itemOf(board))) open->Close();
    const std::string author = playerName();
    auto* window = new CBBMsgGump(board, replyTo, author.c_str(), subject, "Date/Time", true);
    window->Attach(nullptr);
    return window;
}

void CBBGump::ScrollUp() {
    if (m_list.ScrollUp()) SyncLines();
}

void CBBGump::ScrollDown() {
    if (m_list.ScrollDown()) SyncLines();
}

void CBBGump::HandleScroll(int32_t position, int32_t range, CGump*) {
    m_list.ScrollTo(position, range);
    // The thumb is what the user is dragging, so it is not placed again here. The minimum has no
    // effect in this call because only thumb placement uses it.
    SyncLines(1, false);
}

void CBBGump::HandleLButtonDown(int32_t px, int32_t py) {
    BringToFront(0);
    buttonHeld = 1;
    pressX = px;
    pressY = py;
}

void CBBGump::HandleLButtonUp(int32_t, int32_t) {
    buttonHeld = 0;
    MouseManager::SetCapture(nullptr);
}

void CBBGump::HandleMouseDrag(int32_t px, int32_t py) {
    // The coordinates are relative to the gump, so the press point stays fixed during a drag.
    // Pressed at 50 and dragged to 57, the board moves by 7 and the pointer is over 50 again.
    if (buttonHeld && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}

void CBBGump::HandleRButtonUp(int32_t, int32_t) { Close(); }

void CBBGump::CloseSteps() {
    // Set before the contents are deleted further down, so that RemoveLine does nothing from here
    // on.
    closing = true;
    // An answer that never came must not block every other board.
    CBBMsgGump::requestPending = false;
    CBBMsgGump::requestedReplyTo = 0;
    CObj* board = owner();
    if (board && board->IsContainer()) {
        auto* container = static_cast<CContainerObj*>(board);
        // The link is cleared only while it still names this window; a newer window for the same
        // object keeps its own.
        if (container->containerWindow == id()) container->containerWindow = 0;
        // The messages are forgotten; the server announces them again at the next opening.
        board->DeleteContents();
    }
    m_list.Clear();
    CGump::CloseSteps();
}

// ---- A header ----

CBBLineGump::CBBLineGump(int32_t px, int32_t py, int32_t w, CObj* message, CObj* parentMessage, const char* by,
                         const char* about, const char* when)
    : CGump(px, py, nullptr, message, 1, w, BBHeaderList::LINE_HEIGHT), parentSerial(serialOf(parentMessage)),
      author(cutText(by, CBBMsgGump::AUTHOR_CHARS)), subject(cutText(about, CBBMsgGump::SUBJECT_CHARS)),
      time(cutText(when, CBBMsgGump::TIME_CHARS)) {
    nameTag = "bulletin board line";
    m_serial = serialOf(message);
    // LineOf finds the header through this link, so it has to be set before the board first
    // synchronises its lines.
    if (CItemObj* item = itemOf(message)) item->window = id();
    render();
}

CBBGump* CBBLineGump::board() const { return parent && parent->IsBBGump() ? static_cast<CBBGump*>(parent) : nullptr; }

// 1 means the replies are shown, another value from 0 up means they are folded, and -1 means there
// is no box to draw. A header outside a board or missing from the list also gives -1.
int32_t CBBLineGump::replyState() const {
    const CBBGump* b = board();
    const BBHeader* h = b ? b->list().Find(m_serial) : nullptr;
    return h ? h->replyState : -1;
}

void CBBLineGump::render() {
    if (width <= 0 || height <= 0) return;
    auto bitmap = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height));
    Bitmap16& b = *bitmap;
    DrawGumpArt(CopySpan, HEADER_ART, 18, 0, b.data(), b.width, b.height);
    char text[256];
    // The cut fields always fit: 29 + 79 + 39 characters plus 6 for the separators make 153 of the
    // 256 bytes.
    std::snprintf(text, sizeof text, "%s - %s [%s]", author.c_str(), subject.c_str(), time.c_str());
    // A fixed sample with a tall and a hanging letter is measured instead of the text, so every
    // header has the same baseline whatever its letters.
    const FontLine l = measure(FONT, "Aq");
    // The art starts at 18, so starting the text at its width plus 24 leaves a gap of 6 pixels.
    FontManager::DrawStringBufEllips(GumpArtWidth(HEADER_ART) + 24, (height - l.height) / 2 + l.baseline, FONT, HUE, text,
                                     b.data(), b.width, KVRect{0, 0, width, height});
    setFrame(0, std::move(bitmap));
    DrawExpandBox();
}

// Repaints only the box in the finished frame, so a change of fold state needs no new text. The
// area is blanked first because the state may have become -1, which draws nothing over the old
// box.
void CBBLineGump::DrawExpandBox() {
    Bitmap16* b = frame(0);
    if (!b) return;
    int32_t bw = 0, bh = 0;
    GetGumpArtSize(BOX_SIZE_ART, &bw, &bh);
    for (int32_t row = 0; row < std::min<int32_t>(bh, b->height); ++row)
        std::fill_n(b->pixels.begin() + row * b->width, std::min<int32_t>(bw, b->width), uint16_t(0));
    const int32_t state = replyState();
    if (state >= 0) DrawGumpArt(CopySpan, state == 1 ? SHOWN_ART : FOLDED_ART, 0, 0, b->data(), b->width, b->height);
}

bool CBBLineGump::IsVisible() const {
    const CBBGump* b = board();
    if (!b) return false;
    const int32_t i = b->list().IndexOf(m_serial);
    return b->list().IsListed(i);
}

CBBLineGump* CBBLineGump::NextVisible() const {
    const CBBGump* b = board();
    if (!b) return nullptr;
    const int32_t n = b->list().NextListed(b->list().IndexOf(m_serial));
    return n < 0 ? nullptr : b->LineOf(b->list().headers()[size_t(n)].message);
}

CBBLineGump* CBBLineGump::PrevVisible() const {
    const CBBGump* b = board();
    if (!b) return nullptr;
    const int32_t i = b->list().IndexOf(m_serial);
    const int32_t p = i < 0 ? -1 : b->list().PrevListed(i);
    return p < 0 ? nullptr : b->LineOf(b->list().headers()[size_t(p)].message);
}

void CBBLineGump::ToggleReplies(int32_t px, int32_t py) {
    CBBGump* b = board();
    if (!b) return;
    int32_t bw = 0, bh = 0;
    GetGumpArtSize(BOX_SIZE_ART, &bw, &bh);
    // The list tests the point against the box size and reports whether anything changed; only
    // then are the lines moved.
    if (b->editList().ToggleReplies(m_serial, px, py, bw, bh)) b->SyncLines(2);
}

bool CBBLineGump::IsPointInside(int32_t px, int32_t py) {
    // Folded headers still exist as children, so the visible test keeps them from taking clicks.
    return visible && px >= 0 && py >= 0 && px < width && py < height;
}

void CBBLineGump::HandleLButtonDown(int32_t px, int32_t py) {
    if (CBBGump* b = board()) b->BringToFront(0);
    pressX = px;
    pressY = py;
    buttonHeld = 1;
    // clickState is 0 when idle, 1 after a first press and 2 after a second press that came before
    // the first one expired.
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        clickTime = now();
    }
}

void CBBLineGump::HandleLButtonUp(int32_t px, int32_t py) {
    buttonHeld = 0;
    MouseManager::SetCapture(nullptr);
    // The button was held beyond the double-click time, as in a drag or a long press, so this
    // release counts as no click at all.
    if (heldPastDoubleClick) {
        heldPastDoubleClick = 0;
        clickState = 0;
        return;
    }
    // Tested before the box, so a second press asks for the message even when it is released over
    // the box. A first release at x 21 toggles at once and resets the state, while one at x 22
    // leaves it at 1 to wait for a second press.
    if (clickState == 2) {
        clickState = 0;
        CBBGump* b = board();
        // While an answer is outstanding a further double click is dropped, not queued.
        if (!b || CBBMsgGump::requestPending) return;
        CBBMsgGump::requestPending = true;
        CBBMsgGump::requestedReplyTo = parentSerial;
        sendRequest(3, b->boardSerial(), m_serial);
    } else if (px < BOX_CLICK_WIDTH) {
        clickState = 0;
        ToggleReplies(px, py);
    }
}

void CBBLineGump::HandleMouseDrag(int32_t px, int32_t py) {
    CBBGump* b = board();
    if (buttonHeld && b && (px != pressX || py != pressY)) b->MoveBy(px - pressX, py - pressY, 1);
}

void CBBLineGump::HandleMouseIdle() {
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // is 32.
    if (clickState == 1 && now() - clickTime > doubleClickTime()) {
        clickState = 0;
        // Still held, so the coming release is marked to be ignored. Otherwise it was a lone click
        // that ran out of time, and it goes to the list with the place of the press.
        if (buttonHeld) heldPastDoubleClick = 1;
        else ToggleReplies(pressX, pressY);
    }
}

void CBBLineGump::HandleRButtonUp(int32_t px, int32_t py) {
    // Adding the header's own position turns its coordinates into the board's.
    if (CBBGump* b = board()) b->HandleRButtonUp(px + x, py + y);
}

void CBBLineGump::CloseSteps() {
    // Looks the message up by serial instead of using the owner pointer, so a message that has
    // already left the world is simply not found.
    if (CItemObj* item = CObjectManager::FindObject(m_serial); item && item->window == id()) item->window = 0;
    CGump::CloseSteps();
}

// ---- A message window ----

CBBMsgGump::CBBMsgGump(CObj* ownerObject, uint32_t reply, const char* by, const char* about, const char* when,
                       bool composing)
    : CGump(0, 0, nullptr, ownerObject, 2, 0, 0), compose(composing), replyTo(reply),
      body(BookMeasure::OfFont(TEXT_FONT), composing, 1) {
    copyCut(author, sizeof author, by);
    copyCut(subject, sizeof subject, about);
    copyCut(time, sizeof time, when);
    build();
}

CBBMsgGump::CBBMsgGump(CObj* message, uint32_t reply, const char* by, const char* about, const char* when,
                       const Unread& values)
    : CBBMsgGump(message, reply, by, about, when, false) {
    // Stored only after the delegated constructor has run build, so nothing in build can use these
    // values.
    unread = values;
}

void CBBMsgGump::build() {
    nameTag = "bulletin message";
    m_serial = serialOf(owner());
    if (CItemObj* item = itemOf(owner())) {
        // One message window per object: an older one goes.
        if (CBBMsgGump* older = messageWindowOf(item)) older->Close();
        item->secondWindow = id();
    }
    width = GumpArtWidth(SCROLL_ART);
    height = START_HEIGHT;
    stride = (width + 7) & ~7;
    x = std::max((GraphicManager::getGameplayWindowPixelWidth() - width) / 2, 0);
    y = std::max((GraphicManager::getGameplayWindowPixelHeight() - height) / 2, 0);
    // Only whole rows count. With a grip 30 high the text area runs from 120 to 220, and lines of
    // 18 pixels give 5 rows. A font without a height gives one row, which avoids dividing by 0.
    body.SetRows(body.measure().lineHeight > 0 ? (textBottom() - TEXT_TOP) / body.measure().lineHeight : 1);
    drawBackground();
    if (compose) {
        const int32_t left = TEXT_LEFT + measure(LABEL_FONT, "Subject:").width + 4;
        m_subjectEntry = new CInputControlGump(CInputControlGump::Sized{}, left, 76, this, TEXT_RIGHT - left - 4, 16,
                                               CInputControlGump::MODE_TEXT, SUBJECT_ENTRY_CHARS, TEXT_FONT, ENTRY_HUE,
                                               1, 0, 0);
        m_subjectEntry->noBackground = 1;
        m_subjectEntry->SetText(subject);
        m_subjectEntry->Attach(this);
        // Puts the caret behind a subject that is already filled in, such as that of a reply.
        m_subjectEntry->HandleKey(BBBody::KEY_END);
        m_subjectEntry->Redraw();
        // Typing starts in the subject, so the body shows no caret until it is clicked.
        CGumpManager::SetInputFocus(m_subjectEntry);
    }
    RedrawBody();
    addChildren();
}

int32_t CBBMsgGump::textBottom() const { return height - GumpArtHeight(GRIP_ART) - 50; }

CObj* CBBMsgGump::boardObject() const {
    CObj* o = owner();
    if (compose || !o) return o;
    return o->Owner();
}

void CBBMsgGump::drawBackground() {
    if (width <= 0 || height <= 0) return;
    // Holds everything but the body text and caret, so scrolling and typing only copy it. It must
    // be rebuilt whenever the height changes.
    m_background = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height));
    Bitmap16& b = *m_background;
    const int32_t grip = GumpArtHeight(GRIP_ART);
    DrawVerticalScroll(SCROLL_ART, 2, b, 0, grip);
    if (compose) DrawGumpArt(CopySpan, COMPOSE_ART, 97, 12, b.data(), b.width, b.height);
    DrawGumpArt(CopySpan, RULE_ART, 30, 34, b.data(), b.width, b.height);
    DrawGumpArt(CopySpan, RULE_ART, 30, height - grip - 48, b.data(), b.width, b.height);
    const KVRect whole{0, 0, width, height};
    const KVRect cut{0, 0, TEXT_RIGHT, height};
    struct Field {
        const char* label;
        int32_t labelY, textY;
        const char* text;
    };
    const Field fields[] = {{"Author:", 40, 46, author}, {"Time:", 56, 62, time}, {"Subject:", 72, 78, subject}};
    const FontLine text = measure(TEXT_FONT, "Aq");
    for (const Field& f : fields) {
        const FontLine label = measure(LABEL_FONT, f.label);
        FontManager::Drawstring(TEXT_LEFT, f.labelY + label.baseline, LABEL_FONT, 0, f.label, b.data(), b.width, whole);
        // Compares addresses, not text, to recognise the subject row. While composing, the entry
        // field sits there and shows the subject itself.
        if (compose && f.text == subject) continue;
        FontManager::DrawStringBufEllips(TEXT_LEFT + label.width + 4, f.textY + text.baseline, TEXT_FONT,
                                         TEXT_HUE, f.text, b.data(), b.width, cut);
    }
    TileArtToRightEdge(30, 110, LINE_ART, b, KVRect{0, 0, width, height});
}

void CBBMsgGump::addChildren() {
    const int32_t grip = GumpArtHeight(GRIP_ART);
    m_thumb = new CThumbGump(254, TEXT_TOP, 1, textBottom(), this, THUMB_ART);
    m_thumb->Attach(this);
    m_thumb->SetPosition(0, 1);
    m_grip = new CButtonGump(139, height - grip - 3, this, CButtonGump::PUSH, 0, [this] { TallVerticalGrip(this); },
                             GRIP_ART, GRIP_ART, 0);
    m_grip->Attach(this);
    m_up = new CButtonGump(246, 106, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollBodyUp(); }, UP_ART, UP_ART, 0);
    m_up->Attach(this);
    m_down = new CButtonGump(246, height - grip - 52, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollBodyDown(); },
                             DOWN_ART, DOWN_ART, 0);
    m_down->Attach(this);
    if (compose) m_action = new CButtonGump(37, height - grip - 24, this, CButtonGump::PUSH, 0, [this] { Post(); },
                                            POST_ART, POST_ART, 0);
    else m_action = new CButtonGump(37, height - grip - 24, this, CButtonGump::PUSH, 0, [this] { Reply(); },
                                    REPLY_ART, REPLY_ART, 0);
    m_action->Attach(this);
    if (!compose && std::strcmp(author, playerName().c_str()) == 0) {
        const CBBGump* board = CBBGump::Of(boardObject());
        const BBHeader* h = board ? board->list().Find(m_serial) : nullptr;
        // Starts as true when the board is closed or does not list the message, so the button
        // appears only when the list can show that there are no replies. The loop also looks for
        // headers naming this message as their parent.
        bool replied = !h || h->replyState >= 0;
        if (board && h)
            for (const BBHeader& other : board->list().headers()) replied = replied || other.parent == m_serial;
        if (!replied) {
            m_remove = new CButtonGump(235, height - grip - 24, this, CButtonGump::PUSH, 0, [this] { Remove(); },
                                       REMOVE_ART, REMOVE_ART, 0);
            m_remove->Attach(this);
        }
    }
}

void CBBMsgGump::DropRemoveButton() {
    if (!m_remove) return;
    m_remove->Close();
    // Forgetting the pointer makes a second call harmless.
    m_remove = nullptr;
}

// Adds to the body only; the caller must use RedrawBody to make the line appear. Null becomes an
// empty line, so the line count is kept.
void CBBMsgGump::AddBodyLine(const char* line) { body.AddLine(line ? line : ""); }

void CBBMsgGump::RedrawBody() {
    if (!m_background) return;
    auto view = std::make_unique<Bitmap16>(*m_background);
    Bitmap16& b = *view;
    const FontLine text = measure(TEXT_FONT, "Aq");
    const int32_t lh = text.height;
    const int32_t bottom = textBottom();
    const KVRect clip{TEXT_LEFT, TEXT_TOP, TEXT_RIGHT, bottom};
    for (int32_t row = 0, line = body.first; line < body.count(); ++row, ++line) {
        const int32_t top = TEXT_TOP + row * lh;
        // A row that would cross the bottom is left out whole. With a line height of 0 every row
        // would land on the same spot, so drawing stops after the first.
        if (top + lh > bottom || (lh <= 0 && row > 0)) break;
        FontManager::DrawStringBufEllips(TEXT_LEFT, top + text.baseline, TEXT_FONT, TEXT_HUE, body.Line(line).c_str(),
                                         b.data(), b.width, clip);
    }
    if (compose && HasKeyboard()) {
        const int32_t row = body.caretLine - body.first;
        // A caret scrolled out of the text area is not drawn.
        if (row >= 0 && TEXT_TOP + row * lh + lh <= bottom) {
            // The caret line may lie past the last line, as in an empty body; the caret then
            // stands at the left edge. Otherwise it follows the width of the characters before it.
            const int32_t cx = body.caretLine < body.count()
                                   ? TEXT_LEFT + FontManager::GetStringWidthN(TEXT_FONT, body.caretColumn,
                                                                              body.Line(body.caretLine).c_str())
                                   : TEXT_LEFT;
            FontManager::Drawstring(cx, TEXT_TOP + row * lh + text.baseline + CARET_DROP, TEXT_FONT, CARET_HUE, "_",
                                    b.data(), b.width, KVRect{0, 0, width, height});
        }
    }
    setFrame(0, std::move(view));
}

void CBBMsgGump::setThumb() {
    if (m_thumb) m_thumb->SetPosition(body.first, body.count());
}

void CBBMsgGump::Post() {
    CObj* board = boardObject();
    std::string about = m_subjectEntry ? m_subjectEntry->GetText() : subject;
    std::vector<const char*> lines;
    // These pointers lead into the body's own strings, so the body must stay unchanged until the
    // packet is built. That is also why the window closes last.
    for (const std::string& l : body.lines()) lines.push_back(l.c_str());
    std::vector<uint8_t> bytes(16 + 2 + about.size() + size_t(BBBody::MAX_LINES) * (BBBody::LINE_CHARS + 2));
    PacketBuffer packet(bytes.data(), bytes.size());
    PacketManager::BuildBulletinPost(packet, 5, serialOf(board), replyTo, about.c_str(), lines.data(),
                                     uint8_t(std::min<size_t>(lines.size(), BBBody::COMPOSE_LINES)));
    send(packet);
    Close();
}

void CBBMsgGump::Reply() {
    CBBGump* board = CBBGump::Of(boardObject());
    if (!board) return;
    // The prefix counts towards the limit, so a subject of 79 characters loses its last 4.
    const std::string about = (std::string("RE: ") + subject).substr(0, size_t(SUBJECT_CHARS));
    // Replies go one level deep: answering a reply files the new message under the first one. If
    // message 51 answers 50, a reply written from 51 is sent for 50.
    board->OpenPostGump(replyTo ? replyTo : m_serial, about.c_str());
}

// Only sends the request; the window and the header stay as they are here.
void CBBMsgGump::Remove() { sendRequest(6, serialOf(boardObject()), m_serial); }

void CBBMsgGump::ScrollBodyUp() {
    if (!body.ScrollUp()) return;
    RedrawBody();
    setThumb();
}

void CBBMsgGump::ScrollBodyDown() {
    if (!body.ScrollDown()) return;
    RedrawBody();
    setThumb();
}

void CBBMsgGump::HandleLButtonDown(int32_t px, int32_t py) {
    BringToFront(0);
    buttonHeld = 1;
    pressX = px;
    pressY = py;
    // A press inside the text area moves the keyboard from the subject to the body. The redraw is
    // needed to show the caret at its new place.
    if (compose && px >= TEXT_LEFT && px < TEXT_RIGHT && py >= TEXT_TOP && py < textBottom()) {
        CGumpManager::SetInputFocus(this);
        body.PlaceCaret(px - TEXT_LEFT, py - TEXT_TOP);
        RedrawBody();
    }
}

void CBBMsgGump::HandleLButtonUp(int32_t, int32_t) {
    buttonHeld = 0;
    MouseManager::SetCapture(nullptr);
}

void CBBMsgGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (buttonHeld && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}

void CBBMsgGump::HandleRButtonUp(int32_t, int32_t) { Close(); }

void CBBMsgGump::HandleScroll(int32_t position, int32_t range, CGump*) {
    if (body.count() == 0) return;
    body.ScrollTo(position, range);
    // The thumb is not placed again, since the scroll came from it.
    RedrawBody();
}

void CBBMsgGump::Resize(int32_t, int32_t newHeight, int32_t) {
    if (newHeight == height || newHeight <= 0) return;
    const int32_t change = newHeight - height;
    // Taken from the old height, as the children still stand at their old places. Growing from 300
    // to 360 moves children below 150 down by 60, while the up button at 106 stays and the thumb
    // only gets a longer track.
    const int32_t half = height / 2;
    for (CGump* c = firstChild; c; c = c->next) {
        if (c == m_thumb) {
            m_thumb->maxY += change;
        } else if (c->y > half) {
            c->y += change;
        }
    }
    // The new height must be set before the background and row count are worked out, because both
    // derive from it.
    height = newHeight;
    drawBackground();
    const int32_t lh = body.measure().lineHeight;
    body.SetRows(lh > 0 ? (textBottom() - TEXT_TOP) / lh : 1);
    RedrawBody();
    setThumb();
}

void CBBMsgGump::HandleKey(int32_t key) {
    if (!compose || !HasKeyboard()) return;
    const BBBody::KeyResult r = body.Key(key);
    // A key that changed nothing skips the redraw.
    if (r == BBBody::KeyResult::Nothing) return;
    RedrawBody();
    setThumb();
}

void CBBMsgGump::CloseSteps() {
    // A newer window may already have taken over the link, so it is cleared only if it still holds
    // this window's id.
    if (CItemObj* item = itemOf(owner()); item && item->secondWindow == id()) item->secondWindow = 0;
    m_background.reset();
    CGump::CloseSteps();
}
