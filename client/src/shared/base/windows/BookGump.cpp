/*
 * Shows an open book as two facing pages, turns them, and lets a writable and editable book be
 * typed in. spread is the even number of the left page: spread 0 is the cover with page 1 on its
 * right, spread 2 shows pages 2 and 3. A writable book keeps its pages in text, while a read-only
 * one holds just the two on view in view, requests them again at each turn and drops the old ones.
 * Edits gather in text and the two cover fields until SendChanges, which runs before each turn and
 * on closing. Turns, caret moves and keys change this state first and then call RenderPages, which
 * builds the whole image anew.
 */
#include "windows/BookGump.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/multcli.h"
#include "audio/SoundManager.h"
#include "gumps/Bitmap16.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

namespace {

constexpr int32_t TITLE_ENTRY_Y = 62, AUTHOR_ENTRY_Y = 156, ENTRY_WIDTH = 157;
constexpr int32_t TITLE_LABEL_X = 78, TITLE_LABEL_Y = 32, BY_LABEL_X = 88, BY_LABEL_Y = 132;
// The two X values are the centres of the page numbers, not their left edges.
constexpr int32_t NUMBER_Y = 202, LEFT_NUMBER_X = 116, RIGHT_NUMBER_X = 302;
constexpr int32_t CARET_DROP = 4;
// A page record on the wire: the header, and per line up to 79 characters and the 0.
constexpr size_t PAGE_PACKET_BYTES = 16 + size_t(BookText::LINES) * (BookText::LINE_LENGTH + 1);

// The open-gump links of the book objects, by serial.
std::unordered_map<uint32_t, GumpRef>& openBooks() {
    static std::unordered_map<uint32_t, GumpRef> links;
    return links;
}

// Adapts PlaySoundEffect to the one-argument player type; it is also what a null player falls back
// to.
void playBookSound(int id) { PlaySoundEffect(id, 0, 0, false, 0, true); }
BookSoundPlayer g_soundPlayer = playBookSound;

uint32_t now() { return kvp::backend().clock().tickCount(); }
uint32_t doubleClickTime() { return kvp::backend().clock().doubleClickTimeMs(); }

// 0 stands for no object or one that is not dynamic. Such a book gets no entry in openBooks, so
// FindOpenBook can't find its window.
uint32_t serialOf(const CObj* obj) { return obj && obj->IsDynamic() ? static_cast<const CItemObj*>(obj)->serial() : 0; }

// Without a game connection the packet is dropped and the caller is not told.
void send(const PacketBuffer& packet) {
    if (CApp::gameConnection) CClientSock::SendPacket(CApp::gameConnection, packet);
}

// Clears the whole buffer first and copies at most capacity - 1 characters, so the result ends in
// a 0 even when cut; a null source gives an empty string.
void copyCut(char* to, size_t capacity, const char* from) {
    std::memset(to, 0, capacity);
    if (from) std::strncpy(to, from, capacity - 1);
}

struct FontLine {
    int32_t height = 0, baseline = 0;
};
// Height and baseline stay 0 when the font can't be measured.
FontLine lineOf(int font) {
    int w = 0, h = 0, b = 0;
    FontLine l;
    if (FontManager::CalcInfo(font, "Aq", &w, &h, &b)) l = {h, b};
    return l;
}

// All four edges count as inside, unlike the half-open corner tests in HandleClick.
bool inRect(int32_t px, int32_t py, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return px >= left && px <= right && py >= top && py <= bottom;
}

}  // namespace

// The link is a gump handle, so the cast also turns an empty one into null.
CBookGump* FindOpenBook(const CObj* book) {
    const uint32_t serial = serialOf(book);
    if (!serial) return nullptr;
    auto it = openBooks().find(serial);
    if (it == openBooks().end()) return nullptr;
    return dynamic_cast<CBookGump*>(it->second.get());
}

void SetBookSoundPlayer(BookSoundPlayer player) { g_soundPlayer = player ? player : playBookSound; }

void PlayBookSound(int id) { g_soundPlayer(id); }

CBookGump::CBookGump() : CGump(), text(0, BookMeasure::OfFont(PAGE_FONT)) { nameTag = "book gump"; }

// text is built from pageCount, so pageCount must stay declared before text in the class: members
// are initialised in declaration order. The count is limited to 16 bits: -1 gives 0 pages and
// 70000 gives 65535.
CBookGump::CBookGump(int32_t px, int32_t py, int32_t art, CObj* book, const char* bookTitle, const char* bookAuthor,
                     int32_t count, int32_t canWrite, int32_t canEdit)
    : CGump(px, py, nullptr, book, 1, 0, 0), writable(canWrite), editable(canEdit),
      pageCount(uint16_t(std::clamp(count, 0, 0xFFFF))), text(pageCount, BookMeasure::OfFont(PAGE_FONT)) {
    nameTag = "book gump";
    artId = art;
    GetGumpArtSize(art, &width, &height);
    // The bitmap row is the art's width rounded up to a multiple of 8 (401 gives 408). Placement
    // and hit tests use width, so the padding columns stay outside the book.
    stride = (width + 7) & ~7;
    m_serial = serialOf(book);
    // A second window for the same serial takes over the link; CloseSteps of the first one then
    // leaves it alone.
    if (m_serial) openBooks()[m_serial] = GumpRef(this);
    copyCut(title, sizeof title, bookTitle);
    copyCut(author, sizeof author, bookAuthor);

    const int32_t lh = lineHeight();
    // With 16-pixel lines the title field is 2 * 16 + 8 = 40 high and ends at y 102, above the
    // "by" label at 132.
    m_titleEntry = addEntry(TITLE_ENTRY_Y, 2 * lh + 8, TITLE_CHARS, title, true);
    m_authorEntry = addEntry(AUTHOR_ENTRY_Y, lh + 4, AUTHOR_CHARS, author, false);

    RenderPages();
    // The cover has no left page, so page 1 is the one page to ask for here; turnTo asks for the
    // later ones.
    if (!writable && pageCount >= 1) requestPage(1);
    g_soundPlayer(TURN_SOUND);
}

// A field of the cover in font 4 (the title's wraps into its two lines), read-only unless the
// book is writable and editable.
CInputControlGump* CBookGump::addEntry(int32_t top, int32_t h, int32_t maxChars, const char* value, bool wraps) {
    const int32_t canChange = writable && editable ? 1 : 0;
    auto* entry = new CInputControlGump(CInputControlGump::Sized{}, LEFT_TEXT_X, top, this, ENTRY_WIDTH, h,
                                        CInputControlGump::MODE_TEXT, maxChars, PAGE_FONT, 0, canChange, 0, 0);
    entry->noBackground = 1;
    entry->multiLine = wraps ? 1 : 0;
    entry->readOnly = canChange ? 0 : 1;
    entry->SetText(value);
    entry->Redraw();
    entry->Attach(this);
    return entry;
}

int32_t CBookGump::lineHeight() const { return text.measure().lineHeight; }

// ---- Pages ----

CBookGump::PageRecord* CBookGump::ReceivedPage(int32_t number) {
    if (number < 1 || number > pageCount) return nullptr;
    if (writable) return text.Make(number);
    if (number == spread && spread != 0) return &view[0];
    if (number == spread + 1) return &view[1];
    return nullptr;
}

// Null for a page outside the book or off the current spread; RenderPages skips that side.
const CBookGump::PageRecord* CBookGump::PageOnView(int32_t number) const {
    if (number < 1 || number > pageCount || (number != spread && number != spread + 1)) return nullptr;
    if (writable) return text.Find(number);
    return &view[number == spread ? 0 : 1];
}

void CBookGump::SetTitleAndAuthor(const std::string& newTitle, const std::string& newAuthor) {
    copyCut(title, sizeof title, newTitle.c_str());
    copyCut(author, sizeof author, newAuthor.c_str());
    RenderPages();
}

void CBookGump::requestPage(int32_t number) {
    uint8_t bytes[16];
    PacketBuffer packet(bytes);
    PacketManager::BuildBookPageRequest(packet, m_serial, uint16_t(number));
    send(packet);
}

// Sends the cover if it was marked as changed, then one packet for each modified page, and clears
// each mark so that the next call doesn't send the same again. A read-only book sends nothing.
void CBookGump::SendChanges() {
    if (!writable) return;
    if (titleChanged) {
        // The entries hold what was typed; title and author are copies brought up to date here,
        // cut to their buffers.
        if (m_titleEntry) copyCut(title, sizeof title, m_titleEntry->GetText());
        if (m_authorEntry) copyCut(author, sizeof author, m_authorEntry->GetText());
        uint8_t bytes[128];
        PacketBuffer packet(bytes);
        PacketManager::BuildBookHeader(packet, m_serial, title, author);
        send(packet);
        titleChanged = 0;
    }
    for (auto& [number, page] : text.editPages()) {
        if (!page.modified) continue;
        std::vector<const char*> lines;
        // The pointers refer to the page's own strings, so the page must not change until the
        // packet is built.
        for (const std::string& l : page.lines) lines.push_back(l.c_str());
        PacketManager::BookPageLines record;
        record.serial = m_serial;
        record.page = uint16_t(number);
        record.lines = lines.data();
        record.count = uint16_t(std::min<size_t>(lines.size(), BookText::LINES));
        std::vector<uint8_t> bytes(PAGE_PACKET_BYTES);
        PacketBuffer packet(bytes.data(), bytes.size());
        PacketManager::BuildBookPages(packet, &record);
        send(packet);
        page.modified = false;
    }
}

// ---- Drawing ----

void CBookGump::RenderPages() {
    if (width <= 0 || height <= 0) return;
    auto bitmap = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height));
    Bitmap16& b = *bitmap;
    DrawGumpArt(CopySpan, artId, 0, 0, b.data(), b.width, b.height);
    if (spread != 0) DrawGumpArt(CopySpan, PREVIOUS_CORNER_ART, 0, 0, b.data(), b.width, b.height);
    // The same test as in NextSpread, so the corner shows exactly when a turn is possible. With 4
    // pages, spread 2 has it (3 < 4) and spread 4 has not.
    if (spread + 1 < pageCount) {
        int32_t w = 0, h = 0;
        GetGumpArtSize(NEXT_CORNER_ART, &w, &h);
        DrawGumpArt(CopySpan, NEXT_CORNER_ART, width - w, 0, b.data(), b.width, b.height);
    }
    const KVRect whole{0, 0, width, height};
    const FontLine page = lineOf(PAGE_FONT);
    if (spread == 0) {
        FontManager::Drawstring(TITLE_LABEL_X, TITLE_LABEL_Y + page.baseline, PAGE_FONT, LABEL_HUE, "TITLE", b.data(),
                                b.width, whole);
        FontManager::Drawstring(BY_LABEL_X, BY_LABEL_Y + page.baseline, PAGE_FONT, LABEL_HUE, "by", b.data(), b.width,
                                whole);
    }
    // The lines of each page while the next still fits its text area.
    const int32_t pageX[2] = {LEFT_TEXT_X, RIGHT_TEXT_X};
    for (int side = 0; side < 2; ++side) {
        const PageRecord* record = PageOnView(spread + side);
        if (!record) continue;
        const KVRect clip{pageX[side], TEXT_TOP, pageX[side] + TEXT_WIDTH, TEXT_TOP + TEXT_HEIGHT};
        for (int32_t i = 0; i < record->lineCount() && text.LineFits(i); ++i)
            FontManager::Drawstring(pageX[side], TEXT_TOP + i * page.height + page.baseline, PAGE_FONT, PAGE_HUE,
                                    record->lines[size_t(i)].c_str(), b.data(), b.width, clip);
    }
    if (HasKeyboard() && writable) {
        const BookCaret& c = text.caret;
        const int32_t x0 = c.page == spread ? LEFT_TEXT_X : RIGHT_TEXT_X;
        const std::string& line = text.Line(c.page, c.line);
        // The caret may stand on a line the page doesn't have yet; it is then drawn at the left
        // edge.
        const int32_t cx = c.line < text.LineCount(c.page)
                               ? x0 + FontManager::GetStringWidthN(PAGE_FONT, c.column, line.c_str())
                               : x0;
        FontManager::Drawstring(cx, TEXT_TOP + c.line * page.height + page.baseline + CARET_DROP, PAGE_FONT, CARET_HUE,
                                "_", b.data(), b.width, whole);
    }
    const FontLine number = lineOf(NUMBER_FONT);
    // Page numbers go up to 65535, so five digits and the 0 fit.
    char digits[8];
    auto drawNumber = [&](int32_t value, int32_t centre) {
        std::snprintf(digits, sizeof digits, "%d", int(value));
        const int32_t w = FontManager::GetStringWidthN(NUMBER_FONT, int(std::strlen(digits)), digits);
        FontManager::Drawstring(centre - w / 2, NUMBER_Y + number.baseline, NUMBER_FONT, LABEL_HUE, digits, b.data(),
                                b.width, whole);
    };
    if (spread != 0 && spread <= pageCount) drawNumber(spread, LEFT_NUMBER_X);
    if (spread + 1 <= pageCount) drawNumber(spread + 1, RIGHT_NUMBER_X);
    setFrame(0, std::move(bitmap));
}

// ---- Turning ----

void CBookGump::showEntries(bool shown) {
    if (m_titleEntry) m_titleEntry->visible = shown ? 1 : 0;
    if (m_authorEntry) m_authorEntry->visible = shown ? 1 : 0;
}

// Expects an even spread within the book, with SendChanges already called. The caret is settled
// before RenderPages because the image includes it.
void CBookGump::turnTo(int32_t newSpread) {
    spread = uint16_t(newSpread);
    showEntries(spread == 0);
    // Clearing the low bit of a page number gives its spread: 5 gives 4, 1 gives 0. When a key
    // moved the caret here first, the two already agree and the caret keeps its place.
    if (writable && (text.caret.page & ~1) != spread) followCaret();
    if (!writable) {
        // The old pages are emptied at once, so both sides stay blank until their answers are
        // stored.
        view[0] = PageRecord();
        view[1] = PageRecord();
        if (spread != 0) requestPage(spread);
        if (spread + 1 <= pageCount) requestPage(spread + 1);
    }
    RenderPages();
    g_soundPlayer(TURN_SOUND);
}

// A turn the caret did not lead keeps it on its side of the new spread (on the other page when
// that side has none), its line and column limited to the page; with no page on view at all the
// book gives up the keyboard.
void CBookGump::followCaret() {
    const bool right = text.caret.page % 2 == 1;
    int32_t page = spread + (right ? 1 : 0);
    // In a book of 4 pages a caret on page 3 taken to spread 4 would land on page 5, so it goes to
    // 4. A caret on page 2 taken back to the cover would land on 0, so it goes to 1.
    if (page < 1 || page > pageCount) page = right ? spread : spread + 1;
    if (page < 1 || page > pageCount) {
        if (HasKeyboard()) CGumpManager::ReleaseInputFocus();
        return;
    }
    text.PlaceCaret(page, text.caret.line, text.caret.column);
}

void CBookGump::NextSpread() {
    BringToFront(1);
    // spread + 1 is the right page; once it reaches or passes the last page there is nothing
    // further. The book still comes to the front.
    if (spread + 1 >= pageCount) return;
    SendChanges();
    turnTo(spread + 2);
}

void CBookGump::PrevSpread() {
    BringToFront(1);
    if (spread == 0) return;
    SendChanges();
    turnTo(spread - 2);
}

// Runs from HandleMouseIdle once a second press can no longer make a double click, so a single
// click turns one spread and does not precede the jump of a double click.
void CBookGump::HandleClick(int32_t px, int32_t py) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(PREVIOUS_CORNER_ART, &w, &h);
    if (px >= 0 && px < w && py >= 0 && py < h) {
        PrevSpread();
        return;
    }
    GetGumpArtSize(NEXT_CORNER_ART, &w, &h);
    if (px >= width - w && px < width && py >= 0 && py < h) NextSpread();
}

void CBookGump::HandleDoubleClick(int32_t px, int32_t py) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(PREVIOUS_CORNER_ART, &w, &h);
    if (px >= 0 && px < w && py >= 0 && py < h) {
        if (spread == 0) return;
        SendChanges();
        turnTo(0);
        return;
    }
    GetGumpArtSize(NEXT_CORNER_ART, &w, &h);
    if (px >= width - w && px < width && py >= 0 && py < h) {
        SendChanges();
        // The last spread: 5 pages give 4 (pages 4 and 5), 4 pages give 4 with the right side
        // empty.
        turnTo(pageCount - (pageCount % 2));
    }
}

// ---- Mouse ----

bool CBookGump::placeCaret(int32_t px, int32_t py) {
    const int32_t lh = lineHeight();
    int32_t page = -1, x0 = 0;
    if (inRect(px, py, LEFT_TEXT_X, TEXT_TOP, LEFT_TEXT_X + TEXT_WIDTH, TEXT_TOP + TEXT_HEIGHT) && spread != 0) {
        page = spread;
        x0 = LEFT_TEXT_X;
    } else if (inRect(px, py, RIGHT_TEXT_X, TEXT_TOP, RIGHT_TEXT_X + TEXT_WIDTH, TEXT_TOP + TEXT_HEIGHT) &&
               spread + 1 <= pageCount) {
        page = spread + 1;
        x0 = RIGHT_TEXT_X;
    }
    if (page < 0) return false;
    // A font without height puts the caret on line 0.
    const int32_t line = lh > 0 ? (py - TEXT_TOP) / lh : 0;
    const int32_t shown = std::clamp(line, 0, text.LineCount(page));
    const int32_t column = FontManager::GetCharsInWidth(PAGE_FONT, text.Line(page, shown).c_str(), px - x0);
    text.PlaceCaret(page, line, column);
    return true;
}

void CBookGump::HandleLButtonDown(int32_t px, int32_t py) {
    // Read before the focus changes below, so that the end of the method can give the keyboard
    // back to a book that had it if no gump holds it by then.
    const bool hadKeyboard = HasKeyboard();
    CGump* focus = CGumpManager::inputFocusGump.get();
    if (focus && (focus == m_titleEntry || focus == m_authorEntry)) CGumpManager::ReleaseInputFocus();
    BringToFront(0);
    buttonHeld = 1;
    // clickState is 0 at rest, 1 after a first press and 2 after a second one that came before
    // HandleMouseIdle ended the wait. The second press leaves clickTime alone; the double click
    // itself runs on release.
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        clickTime = now();
    }
    pressX = px;
    pressY = py;
    if (writable && editable && placeCaret(px, py)) {
        CGumpManager::SetInputFocus(this);
        RenderPages();
        return;
    }
    if (hadKeyboard && !CGumpManager::inputFocusGump) {
        CGumpManager::SetInputFocus(this);
        RenderPages();
    }
}

void CBookGump::HandleLButtonUp(int32_t px, int32_t py) {
    buttonHeld = 0;
    // The hold outlasted the double click time, so this release ends it without a click.
    if (heldPastDoubleClick) {
        heldPastDoubleClick = 0;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        HandleDoubleClick(px, py);
    }
    MouseManager::SetCapture(nullptr);
}

void CBookGump::HandleMouseDrag(int32_t px, int32_t py) {
    // The press point is not updated: coordinates are relative to the book, so once it has moved,
    // the pointer is over the same point again.
    if (buttonHeld && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}

void CBookGump::HandleMouseIdle() {
    // The unsigned difference stays right when the tick count wraps. With a time of 500 ms, a
    // press at tick 1000 is still waiting at 1500 and settles at 1501.
    if (clickState == 1 && now() - clickTime > doubleClickTime()) {
        clickState = 0;
        if (!buttonHeld) HandleClick(pressX, pressY);
        else heldPastDoubleClick = 1;
    }
}

void CBookGump::HandleRButtonUp(int32_t, int32_t) { Close(); }

void CBookGump::CloseSteps() {
    // Must come first: it reads the cover fields and the edited pages, and text is emptied below.
    SendChanges();
    g_soundPlayer(TURN_SOUND);
    auto it = openBooks().find(m_serial);
    // Removes the link just when it still points at this window, so a newer window of the same
    // book stays findable.
    if (it != openBooks().end() && it->second.is(this)) openBooks().erase(it);
    text = BookText(0, text.measure());
    view[0] = PageRecord();
    view[1] = PageRecord();
    CGump::CloseSteps();
}

// ---- Keys ----

void CBookGump::HandleChildClick(CGump*) { titleChanged = 1; }

void CBookGump::HandleKey(int32_t key) {
    if (!writable || !editable || !HasKeyboard()) return;
    // Key changes the text and caret alone; the spread is compared afterwards. From page 3 to page
    // 4 the caret's spread goes from 2 to 4, which calls NextSpread, and that also sends the edits
    // made so far.
    text.Key(key);
    // A key that carried the caret to another spread turns to it; the book keeps the keyboard.
    const int32_t caretSpread = text.caret.page & ~1;
    if (caretSpread > spread) {
        NextSpread();
        CGumpManager::SetInputFocus(this);
    } else if (caretSpread < spread) {
        PrevSpread();
        CGumpManager::SetInputFocus(this);
    }
    // A book that is no longer open after the key is not drawn again.
    if (IsOpen()) RenderPages();
}
