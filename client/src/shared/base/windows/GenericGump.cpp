/*
 * Builds a window from a layout string and a list of texts, draws it, handles its mouse and key
 * input, and packs the user's choices into a reply packet. The constructor parses the layout's
 * brace blocks into a tree of elements, renders the first frame and then attaches the window.
 * Groups are elements with child lists of their own; the window and each group keep a current page
 * that decides which children show. Mouse events walk the top-level list and reach elements
 * through HitTest, Press and Release, which change an element's state and render again. A reply
 * walks the whole tree, hidden pages included, and must be sent before the window is closed.
 */
#include "windows/GenericGump.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>

#include "app/DefTables.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "gumps/Bitmap16.h"
#include "gumps/HTMLBox.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "src/LanguageManager.h"
#include "windows/BarkGump.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"

namespace {

// These codes lie inside the 16-bit range that HandleKey accepts as characters, so its switch has
// to catch them before the character test.
constexpr int32_t KEY_END = 0xE023, KEY_HOME = 0xE024, KEY_LEFT = 0xE025, KEY_UP = 0xE026, KEY_RIGHT = 0xE027,
                  KEY_DOWN = 0xE028, KEY_DELETE = 0xE02E;
// Positions this far outside the frame draw nothing (and keep the drawers' sums small).
constexpr int32_t FAR_OUT = 0x10000;

// Brings a 64-bit value into the 32-bit range: INT32_MAX + 2 becomes INT32_MAX instead of wrapping
// to a negative number.
int32_t saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The frame scratch every window shares: at most 959,998 pixels (with its two size words
// the 960,000 words of its design).
Bitmap16& frameScratch() {
    // Lives for the whole run, so its pixel storage is reused. The contents hold just until the
    // next FRAME element is drawn, and each user has to set the size and clear the pixels first.
    static Bitmap16 scratch;
    return scratch;
}

const char16_t DOTS[] = u"...";

// The item art record of an art number, or null.
const ArtRecord* tileArt(int32_t number) {
    // The sum is made in 64 bits because the number comes straight from the layout: one near
    // INT32_MAX would overflow in 32. A negative number falls below ART_ITEM_BASE and gives null.
    const int64_t index = int64_t(number) + ART_ITEM_BASE;
    if (index < ART_ITEM_BASE || index >= ART_INDEX_END) return nullptr;
    return GetArtCacheItem(int32_t(index));
}

// The art translation's entry of an art number, or null.
const DefEntry* artEntry(int32_t number) {
    const DefTable* table = DefTables::Get(DefTables::ART);
    const int64_t key = int64_t(number) + ART_ITEM_BASE;
    // Keys above 0xFFFF are refused here, which also keeps the 32-bit sum in translateArt from
    // overflowing once an entry has been found.
    if (!table || key < ART_ITEM_BASE || key > 0xFFFF) return nullptr;
    return table->Find(int(key));
}

// The table is keyed by item number plus ART_ITEM_BASE, so the base is added for the lookup and
// taken off the result. A number without an entry comes back unchanged.
int32_t translateArt(int32_t number) {
    const DefEntry* e = artEntry(number);
    if (!e) return number;
    return DefTables::Get(DefTables::ART)->Translate(number + ART_ITEM_BASE, 0) - ART_ITEM_BASE;
}

// Text extent in the current unicode font.
int32_t textWidth(const std::u16string& s) { return UnicodeStringWidth(s.c_str()); }

}  // namespace

// ---- Elements ----

GenericGumpElement::GenericGumpElement(int32_t k, int32_t px, int32_t py, int32_t w, int32_t h, int32_t onPage,
                                       int32_t group, const char16_t* t)
    : page(onPage), groupNumber(group), x(px), y(py), width(w), height(h), kind(k) {
    // A null text leaves hasText as it was, while an empty string sets it: "no text" and "empty
    // text" stay apart.
    if (t) {
        hasText = true;
        text = t;
    }
}

// An element owns its children but not its siblings; those belong to the parent or to the window's
// deleteTree. The next pointer is read before the delete, since the child is gone afterwards.
GenericGumpElement::~GenericGumpElement() {
    for (GenericGumpElement* c = firstChild; c;) {
        GenericGumpElement* n = c->nextSibling;
        delete c;
        c = n;
    }
}

// The right and bottom edges are outside: x 10 with width 5 covers 10 to 14. The sums are 64-bit
// because layout positions and sizes can reach the 32-bit limits.
bool GenericGumpElement::Inside(int32_t px, int32_t py) const {
    return px >= x && int64_t(px) < int64_t(x) + width && py >= y && int64_t(py) < int64_t(y) + height;
}

// Children on this element's current page are asked first, and the last one hit wins, because
// later siblings are drawn over earlier ones. A group itself is never the answer, so a point that
// misses its children misses the group.
GenericGumpElement* GenericGumpElement::HitTest(int32_t px, int32_t py) {
    GenericGumpElement* found = nullptr;
    for (GenericGumpElement* c = firstChild; c; c = c->nextSibling)
        if (c->OnPage(currentPage))
            if (GenericGumpElement* hit = c->HitTest(px, py)) found = hit;
    if (found) return found;
    if (kind != GROUP && Inside(px, py)) return this;
    return nullptr;
}

// Looks below this element and does not test the element itself; setRunningGroup does that for the
// top-level ones. Plain elements carry the number of the group they sit in, so the right answer
// depends on a group node being met before its children.
GenericGumpElement* GenericGumpElement::FindGroup(int32_t number) {
    // Depth-first, an element before its children; the depth is capped at parse time.
    for (GenericGumpElement* c = firstChild; c; c = c->nextSibling) {
        if (c->groupNumber == number) return c;
        if (c->firstChild)
            if (GenericGumpElement* f = c->FindGroup(number)) return f;
    }
    return nullptr;
}

void GenericGumpElement::Draw(GenericGump& window) {
    switch (kind) {
        case PICTURE:
        case BUTTON:
        case CHECKBOX:
        // A non-zero state picks the second art: a button held down, or a box that is checked.
        case RADIO: window.DrawArtAt(state ? secondArt : art, x, y); break;
        case TILE_PICTURE: {
            const ArtRecord* record = tileArt(art);
            if (!record || width <= 0 || height <= 0) break;
            KVRect part;
            if (!window.VisiblePart(x, y, width, height, part)) break;
            // The scratch covers the part that shows (an art can be far larger than the frame).
            const int32_t sw = part.right - part.left, sh = part.bottom - part.top;
            // Where the whole art's corner falls in the scratch. With x at -10 and the visible
            // part starting at 0, ox is -10 and the first ten columns are cut off.
            const int32_t ox = x - part.left, oy = y - part.top;
            // Filled with zeros because zero means "not drawn" when the scratch is copied to the
            // frame.
            std::vector<uint16_t> scratch(size_t(sw) * size_t(sh), 0);
            // The draw target is shared state, so it is saved here and put back after the art is
            // drawn; otherwise later drawing would still go to this scratch, which is freed at the
            // end of the case.
            const DrawTarget saved = GetDrawTarget();
            DrawTarget t;
            t.pixels = scratch.data();
            t.stride = t.width = sw;
            t.height = sh;
            SetDrawTarget(t);
            const DefEntry* e = artEntry(art);
            const ArtRecord* drawn = record;
            if (e) {
                const ArtRecord* again = tileArt(translateArt(art));
                if (again) drawn = again;
                const int32_t savedHue = GetCurrentHueIndex();
                // The entry's value minus one is the hue index, with -1 as the floor: a value of
                // 34 gives 33, and 0 gives -1. The 64-bit step keeps the subtraction from
                // overflowing.
                SetCurrentHueIndex(int32_t(std::max<int64_t>(int64_t(e->value) - 1, -1)));
                DrawRleArt(HueRun, drawn, ox, oy);
                SetCurrentHueIndex(savedHue);
            } else {
                DrawRleArt(CopyPixels16, drawn, ox, oy);
            }
            SetDrawTarget(saved);
            window.CopyNonZero(scratch.data(), sw, sh, part.left, part.top, true);
            break;
        }
        case FRAME: {
            // The area is multiplied in 64 bits, so two huge layout sizes cannot wrap round to a
            // small product and pass the limit.
            if (width <= 0 || height <= 0 || int64_t(width) * height > GenericGump::MAX_RESIZE_PIXELS) break;
            KVRect part;
            if (!window.VisiblePart(x, y, width, height, part)) break;
            // Composed in the one scratch every window shares (only the part that shows: the
            // pieces are cut at the element's rectangle either way), then its non-zero pixels
            // copied.
            Bitmap16& scratch = frameScratch();
            scratch.width = uint16_t(part.right - part.left);
            scratch.height = uint16_t(part.bottom - part.top);
            scratch.pixels.assign(size_t(scratch.width) * scratch.height, 0);
            // The full width and height are passed even when just a part shows, so corners and
            // edges land where they would in the whole frame; the scratch bounds cut the rest.
            DrawResizableFrame(x - part.left, y - part.top, width, height, art, scratch, 1);
            window.CopyNonZero(scratch.data(), scratch.width, scratch.height, part.left, part.top, false);
            break;
        }
        case TEXT:
        case CROPPED_TEXT:
        case TEXT_ENTRY: {
            KVRect part;
            if (width <= 0 || height <= 0 || !window.VisiblePart(x, y, width, height, part)) break;
            std::u16string shown = text;
            // Cropping keeps the longest start of the text that is narrower than the width
            // together with the dots. With width 60 and dots 9 wide, a start of 50 fits and one of
            // 51 does not. If not even one character fits, the dots stand alone.
            if (kind == CROPPED_TEXT && textWidth(shown) > width) {
                const int32_t dots = textWidth(DOTS);
                size_t keep = 0;
                for (size_t n = 1; n <= shown.size(); ++n) {
                    if (UnicodeSubstringWidth(int(n), shown.c_str()) + dots < width) keep = n;
                    else break;
                }
                shown = shown.substr(0, keep) + DOTS;
            }
            // The cursor mark goes on the copy, not on the element's text, so it is never sent in
            // the reply.
            if (kind == TEXT_ENTRY && state) shown += u'_';
            // Only the visible part is drawn: the scratch covers it (and, when cut to a changed
            // rectangle, two pixels round it: the glyphs next to its edge outline it, and the
            // outline takes no glyph on a scratch border), the text placed
            // relative to it.
            KVRect frame;
            // Cannot fail here: VisiblePart has just found a non-empty part, and that part lies
            // inside this rectangle.
            window.FramePart(x, y, width, height, frame);
            const KVRect area{std::max(frame.left, part.left - 2), std::max(frame.top, part.top - 2),
                              std::min(frame.right, part.right + 2), std::min(frame.bottom, part.bottom + 2)};
            const int32_t sw = area.right - area.left, sh = area.bottom - area.top;
            std::vector<uint16_t> scratch(size_t(sw) * size_t(sh), 0);
            // The text starts one pixel inside the element, leaving room for the outline; AddText
            // makes its rectangle two pixels larger for the same reason. With x 20 and the area
            // starting at 20, tx is 1; with x -30 and the area starting at 0, it is -29.
            const int64_t tx = int64_t(x) + 1 - area.left, ty = int64_t(y) + 1 - area.top;
            // Testing the lower side is enough: the area never starts left of or above the
            // element, so tx and ty are at most 1.
            if (tx > -FAR_OUT && ty > -FAR_OUT) {
                // For the text kinds, art holds the hue number rather than an art number.
                const uint16_t colour = HueColors(art)[GenericGump::TEXT_LEVEL];
                UnicodeDrawString(scratch.data(), sw, shown.c_str(), int32_t(tx), int32_t(ty), colour,
                                  KVRect{0, 0, sw, sh});
                // Must follow the text, as the outline is laid round the glyph pixels already in
                // the scratch.
                OutlineGlyphs(scratch.data(), sw, sh, GenericGump::OUTLINE);
                window.CopyNonZero(scratch.data(), sw, sh, area.left, area.top, true);
            }
            break;
        }
        default: break;
    }
}

// Setting pressedElement keeps HandleMouseDrag from moving the window while a button or box is
// held. A text entry does not set it, so a drag begun on an entry can still move the window.
bool GenericGumpElement::Press(int32_t, int32_t, GenericGump& window) {
    switch (kind) {
        case BUTTON:
            state = 1;
            window.pressedElement = this;
            window.Render();
            break;
        case CHECKBOX:
        case RADIO: window.pressedElement = this; break;
        case TEXT_ENTRY:
            CGumpManager::ReleaseInputFocus();
            CGumpManager::SetInputFocus(&window);
            // Set after the focus calls, because ReleaseFocus clears both the entry's state and
            // focusedEntry.
            state = 1;
            window.focusedEntry = this;
            window.Render();
            break;
        default: break;
    }
    return true;
}

// Gets the release point, while the element was chosen by the press point; a button or box acts
// only if both lie on it. False means the window has been closed and the caller must stop its
// walk.
bool GenericGumpElement::Release(int32_t rx, int32_t ry, GenericGump& window) {
    window.pressedElement = nullptr;
    const bool inside = Inside(rx, ry);
    switch (kind) {
        case BUTTON:
            // A reply ends the window, so for a button with both flags the page change is not
            // reached. The reply goes first because it reads the elements' present state.
            if (inside && (buttonFlags & FLAG_REPLY)) {
                window.SendReply(id);
                window.Close();
                return false;
            }
            if (inside && (buttonFlags & FLAG_PAGE)) {
                // A button inside a group turns that group's page; one at top level turns the
                // window's. Siblings outside the group keep showing as before.
                if (parentGroup) parentGroup->currentPage = parameter;
                else window.currentPage = parameter;
            }
            state = 0;
            window.Render();
            break;
        case CHECKBOX:
            if (inside) {
                state = state ? 0 : 1;
                window.Render();
            }
            break;
        case RADIO:
            if (inside) {
                // A radio that is already on stays on; pressing it again does not clear it.
                if (!state) {
                    // Radios exclude each other within one sibling list. Pages are not looked at,
                    // so radios on different pages of the same list still form one set.
                    GenericGumpElement* first = parentGroup ? parentGroup->firstChild : window.elements;
                    for (GenericGumpElement* e = first; e; e = e->nextSibling)
                        if (e->kind == RADIO) e->state = 0;
                    state = 1;
                }
                window.Render();
            }
            break;
        default: break;
    }
    return true;
}

// Text is edited at its end only: characters are appended, and backspace and delete both remove
// the last 16-bit unit.
void GenericGumpElement::HandleKey(int32_t key, GenericGump& window) {
    if (kind != TEXT_ENTRY) return;
    switch (key) {
        case 8:
        case KEY_DELETE:
            if (!text.empty()) {
                text.pop_back();
                window.RenderElement(this);
            }
            return;
        case 13:
        case 27: CGumpManager::ReleaseInputFocus(); return;
        // Swallowed without effect, since there is no cursor position to move. Without these cases
        // the codes would go on to the character test below.
        case 9:
        case KEY_END:
        case KEY_HOME:
        case KEY_LEFT:
        case KEY_UP:
        case KEY_RIGHT:
        case KEY_DOWN: return;
        default: break;
    }
    // Checked before the cast, which would otherwise cut 0x10041 down to 0x41 and type a different
    // character.
    if (key <= 0 || key > 0xFFFF) return;
    const char16_t c = char16_t(key);
    if (!UnicodeHasGlyph(c) || UnicodeCharWidth(c) <= 0) return;
    // The same limit buildReply applies, so text typed here is not shortened when the reply is
    // built.
    if (text.size() >= size_t(GenericGump::ENTRY_LIMIT)) return;
    text += c;
    window.RenderElement(this);
}

// ---- HTML elements ----

GenericGumpHtmlElement::GenericGumpHtmlElement(int32_t px, int32_t py, int32_t w, int32_t h, int32_t onPage,
                                               int32_t group, const char16_t* t, int32_t background, int32_t scroll,
                                               GenericGump& window)
    : GenericGumpElement(HTML, px, py, w, h, onPage, group, t) {
    // Without a text no box is made. The element stays in the tree, but HitTest, Show and the
    // mouse methods then do nothing.
    if (!t) return;
    uint32_t flags = 0x2002;
    if (background == 0) flags |= HTMLBOX_NO_FRAME;
    if (scroll == 0) flags |= HTMLBOX_NO_SCROLL_BAR;
    auto* box = new HTMLBox(&window, 0, flags, 0, 1);
    box->SetHTML(text.c_str(), scroll != 0 && background == 0 ? 0x7BDE : 1);
    // The box's rectangle within the frame's limits (its bitmap is made of that size).
    const int32_t limit = GenericGump::MAX_FRAME;
    box->SetRect(std::clamp(px, -limit, limit), std::clamp(py, -limit, limit), std::clamp(w, 0, limit),
                 std::clamp(h, 0, limit));
    m_box = GumpRef(box);
}

// The box is a gump of its own, not part of the element tree, so it has to be closed when its
// element goes.
GenericGumpHtmlElement::~GenericGumpHtmlElement() {
    if (CGump* b = m_box.get()) b->Close();
}

// Called by collect for each HTML element, on hidden pages too, so a box disappears when its page
// or group is turned away.
void GenericGumpHtmlElement::Show(bool on) {
    if (CGump* b = m_box.get()) b->visible = on ? 1 : 0;
}

// An element without its box is not hit, so it answers no press and does not count as part of the
// window's area.
GenericGumpElement* GenericGumpHtmlElement::HitTest(int32_t px, int32_t py) {
    return m_box.get() && Inside(px, py) ? this : nullptr;
}

// The box takes points in its own coordinates.
void GenericGumpHtmlElement::Hover(int32_t px, int32_t py) {
    if (CGump* b = m_box.get()) b->HandleMouseMove(px - b->x, py - b->y);
}

bool GenericGumpHtmlElement::Press(int32_t px, int32_t py, GenericGump&) {
    if (CGump* b = m_box.get()) b->HandleLButtonDown(px - b->x, py - b->y);
    return true;
}

bool GenericGumpHtmlElement::Release(int32_t px, int32_t py, GenericGump& window) {
    window.pressedElement = nullptr;
    if (CGump* b = m_box.get()) b->HandleLButtonUp(px - b->x, py - b->y);
    // The box's own handler runs first and may have led to the window being closed, so the result
    // is read from the window afterwards.
    return window.IsOpen();
}

// ---- The window ----

GenericGump::GenericGump(int32_t px, int32_t py, const char* layout, const std::vector<std::u16string>& strings,
                         uint32_t windowSerial, int32_t type)
    : CGump(px, py, nullptr, nullptr, 1, 0, 0), serial(windowSerial), typeId(type) {
    // The order matters: the tree has to exist before Render can measure it, and the first frame
    // is ready before the window is attached.
    nameTag = "generic gump";
    parse(layout ? layout : "", strings);
    Render();
    Attach(nullptr);
}

GenericGump::~GenericGump() { deleteTree(); }

void GenericGump::deleteTree() {
    for (GenericGumpElement* e = elements; e;) {
        GenericGumpElement* n = e->nextSibling;
        delete e;
        e = n;
    }
    // All three pointers lead into the tree just deleted, so they are cleared together.
    elements = nullptr;
    pressedElement = focusedEntry = nullptr;
}

// ---- Parsing ----

void GenericGump::parse(const char* layout, const std::vector<std::u16string>& strings) {
    // Elements go to page 0 at top level until a block says otherwise. The tail pointers let
    // append add at the end of a list without walking it.
    m_page = 0;
    m_group = 0;
    m_groupNode = m_groupTail = m_topTail = nullptr;
    const char* p = layout;
    for (;;) {
        // Text between blocks is ignored, and braces do not nest: a block ends at the first
        // closing brace.
        p = std::strchr(p, '{');
        if (!p) break;
        ++p;
        while (*p && isBlank(*p)) ++p;
        const char* end = std::strchr(p, '}');
        // A last block without its closing brace runs to the end of the layout; it is still
        // handled, and then the loop stops.
        const size_t length = end ? size_t(end - p) : std::strlen(p);
        if (length > size_t(MAX_BLOCK)) {
            KVReport::warning("GenericGump: a block of %zu characters (at most %d) is skipped.\n", length, MAX_BLOCK);
        } else {
            block(p, length, strings);
        }
        if (!end) break;
        p = end + 1;
    }
}

namespace {

// A layout keyword and how many numbers must follow it. Fewer drop the block; further ones are
// ignored.
struct Keyword {
    const char* name;
    int numbers;
};
// Names are in lower case because block folds the word before comparing. No count may exceed 7,
// the size of block's number array.
constexpr Keyword KEYWORDS[] = {
    {"page", 1},       {"nodispose", 0}, {"nomove", 0},   {"noclose", 0},    {"group", 1},
    {"gumppic", 3},    {"tilepic", 3},   {"resizepic", 5}, {"text", 4},      {"croppedtext", 6},
    {"textentry", 7},  {"button", 7},    {"checkbox", 6}, {"radio", 6},      {"htmlgump", 7},
    {"xmfhtmlgump", 7},
};

// Decimal numbers separated by white space, each saturated at 32 bits; reading stops at the
// first token that is not a number.
int readNumbers(const char* p, const char* end, int32_t* out, int wanted) {
    // Returns how many numbers were read: "10 -5 abc" gives 2 when three are wanted. A sign with
    // no digit after it also ends the reading.
    int count = 0;
    while (count < wanted) {
        while (p < end && isBlank(*p)) ++p;
        if (p >= end) break;
        bool negative = false;
        if (*p == '-' || *p == '+') negative = *p++ == '-';
        if (p >= end || !std::isdigit(static_cast<unsigned char>(*p))) break;
        int64_t v = 0;
        while (p < end && std::isdigit(static_cast<unsigned char>(*p))) {
            // The value stops growing once it is past the 32-bit range, so it cannot overflow 64
            // bits, while the digits are still consumed. 99999999999 ends up as INT32_MAX, and
            // -2147483648 is read exactly.
            if (v <= int64_t(INT32_MAX) + 1) v = v * 10 + (*p - '0');
            ++p;
        }
        out[count++] = saturate(negative ? -v : v);
    }
    return count;
}

}  // namespace

void GenericGump::block(const char* text, size_t length, const std::vector<std::u16string>& strings) {
    while (length > 0 && isBlank(text[length - 1])) --length;
    const char* end = text + length;
    const char* p = text;
    while (p < end && *p == ' ') ++p;
    const char* wordStart = p;
    while (p < end && *p != ' ') ++p;
    std::string word(wordStart, p);
    // Folds ASCII letters only, so "GumpPic" matches "gumppic" whatever the locale.
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (p < end) ++p;  // the one space after the keyword

    const Keyword* k = nullptr;
    for (const Keyword& candidate : KEYWORDS)
        if (word == candidate.name) k = &candidate;
    // Unknown keywords are passed over without a warning.
    if (!k) return;
    int32_t n[7] = {};
    // A block is used whole or not at all: "gumppic 10 20" yields two of its three numbers and
    // makes no element.
    if (readNumbers(p, end, n, k->numbers) < k->numbers) {
        KVReport::warning("GenericGump: a \"%s\" block without its %d numbers is skipped.\n", k->name, k->numbers);
        return;
    }
    // A string of the packet's list; an index outside it gives an empty text.
    auto string = [&](int32_t index) -> const char16_t* {
        // The sign is tested first, as a negative index would turn into a huge size_t. The pointer
        // belongs to the caller's list; elements copy the text.
        if (index < 0 || size_t(index) >= strings.size()) return u"";
        return strings[size_t(index)].c_str();
    };
    const std::string name = k->name;
    // Page and group are running values: each later element takes them until another block changes
    // them. A group block does not reset the page, so the group's first children take the page
    // then in force.
    if (name == "page") m_page = n[0];
    else if (name == "nodispose") disposable = 0;
    else if (name == "nomove") movable = 0;
    else if (name == "noclose") closable = 0;
    else if (name == "group") AddGroup(n[0], m_page, m_group);
    else if (name == "gumppic") AddGumpPic(n[0], n[1], n[2], m_page, m_group);
    else if (name == "tilepic") AddTilePic(n[0], n[1], n[2], m_page, m_group);
    else if (name == "resizepic") AddResizePic(n[0], n[1], n[2], n[3], n[4], m_page, m_group);
    else if (name == "text") AddText(n[0], n[1], n[2], string(n[3]), m_page, m_group);
    else if (name == "croppedtext") AddCroppedText(n[0], n[1], n[2], n[3], n[4], string(n[5]), m_page, m_group);
    else if (name == "textentry") AddTextEntry(n[0], n[1], n[2], n[3], n[4], n[5], string(n[6]), m_page, m_group);
    else if (name == "button") AddButton(n[0], n[1], n[2], n[3], n[4], n[5], n[6], m_page, m_group);
    else if (name == "checkbox") AddCheckbox(n[0], n[1], n[2], n[3], n[4], n[5], m_page, m_group);
    else if (name == "radio") AddRadio(n[0], n[1], n[2], n[3], n[4], n[5], m_page, m_group);
    else if (name == "htmlgump") AddHtml(n[0], n[1], n[2], n[3], string(n[4]), n[5], n[6], m_page, m_group);
    else if (name == "xmfhtmlgump") {
        // Without the language tables there is no text (and so no box).
        if (!LanguageManager::isStarted()) {
            AddHtml(n[0], n[1], n[2], n[3], nullptr, n[5], n[6], m_page, m_group);
            return;
        }
        std::u16string t;
        // Here the fifth number is a text id for the language tables, not an index into the
        // packet's strings.
        const CUnicodeString message = LanguageManager::getTextById(n[4]);
        if (const char16_t* s = message.GetAt(0)) t = s;
        if (t.size() > size_t(MAX_HTML_UNITS)) t.resize(size_t(MAX_HTML_UNITS));
        AddHtml(n[0], n[1], n[2], n[3], t.c_str(), n[5], n[6], m_page, m_group);
    }
}

// The running group's node is looked up once per group block: later elements only go into
// its own list, which lies after it in depth-first order, so the first match stays the first.
void GenericGump::setRunningGroup(int32_t number) {
    // Number 0 means the top level and leaves the node null. A null node with another number means
    // the group does not exist, and append then drops what is added to it.
    m_group = number;
    m_groupNode = m_groupTail = nullptr;
    if (number == 0) return;
    for (GenericGumpElement* e = elements; e && !m_groupNode; e = e->nextSibling) {
        if (e->groupNumber == number) m_groupNode = e;
        else m_groupNode = e->FindGroup(number);
    }
    // The tail is the group's last child so far, or null for an empty group; append then sets
    // firstChild instead.
    if (m_groupNode)
        for (GenericGumpElement* c = m_groupNode->firstChild; c; c = c->nextSibling) m_groupTail = c;
}

// Takes ownership of the element. If the group is missing, the element is deleted and null
// returned, so callers must go on with the returned pointer, not their own.
GenericGumpElement* GenericGump::append(GenericGumpElement* element, int32_t group) {
    if (group != m_group) setRunningGroup(group);
    if (group == 0) {
        if (m_topTail) m_topTail->nextSibling = element;
        else elements = element;
        m_topTail = element;
        return element;
    }
    if (!m_groupNode) {
        delete element;
        return nullptr;
    }
    element->parentGroup = m_groupNode;
    if (m_groupTail) m_groupTail->nextSibling = element;
    else m_groupNode->firstChild = element;
    m_groupTail = element;
    return element;
}

// The new group becomes a child of the running one, so groups nest unless a group 0 block comes
// between: "{group 1}{group 2}" puts 2 inside 1, while "{group 1}{group 0}{group 2}" puts both at
// top level.
GenericGumpElement* GenericGump::AddGroup(int32_t number, int32_t page, int32_t group) {
    if (group != m_group) setRunningGroup(group);
    GenericGumpElement* made = nullptr;
    if (group == 0 || m_groupNode) {
        int depth = 1;
        // Counts the new group plus its ancestors: inside a group that itself lies in another, the
        // depth comes to 3. The limit bounds the recursion in HitTest, FindGroup and the
        // destructor.
        for (GenericGumpElement* a = m_groupNode; a; a = a->parentGroup) ++depth;
        if (group != 0 && depth > MAX_GROUP_DEPTH) {
            if (!m_depthReported)
                KVReport::warning("GenericGump: groups nest deeper than %d; the deeper ones are dropped.\n",
                                  MAX_GROUP_DEPTH);
            m_depthReported = true;
        } else {
            made = append(new GenericGumpElement(GenericGumpElement::GROUP, 0, 0, 0, 0, page, number), group);
        }
    }
    // Runs even when no group was made. The elements that follow then go to the first group of
    // that number, or are dropped if there is none.
    setRunningGroup(number);
    return made;
}

GenericGumpElement* GenericGump::AddGumpPic(int32_t px, int32_t py, int32_t art, int32_t page, int32_t group) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    auto* e = new GenericGumpElement(GenericGumpElement::PICTURE, px, py, w, h, page, group);
    e->art = art;
    return append(e, group);
}

GenericGumpElement* GenericGump::AddTilePic(int32_t px, int32_t py, int32_t art, int32_t page, int32_t group) {
    const int32_t number = translateArt(art);
    const ArtRecord* record = tileArt(number);
    // Without an art record the size is 0 by 0, so the element draws nothing and cannot be hit.
    auto* e = new GenericGumpElement(GenericGumpElement::TILE_PICTURE, px, py, record ? record->width() : 0,
                                     record ? record->height() : 0, page, group);
    e->art = number;
    return append(e, group);
}

GenericGumpElement* GenericGump::AddResizePic(int32_t px, int32_t py, int32_t art, int32_t w, int32_t h,
                                              int32_t page, int32_t group) {
    auto* e = new GenericGumpElement(GenericGumpElement::FRAME, px, py, w, h, page, group);
    e->art = art;
    return append(e, group);
}

GenericGumpElement* GenericGump::AddText(int32_t px, int32_t py, int32_t hue, const char16_t* t, int32_t page,
                                         int32_t group) {
    int w = 0, h = 0, baseline = 0;
    UnicodeCalcInfo(t, &w, &h, &baseline);
    // Two pixels are added each way for the outline, one on each side: a text of 40 by 14 makes an
    // element of 42 by 16.
    auto* e = new GenericGumpElement(GenericGumpElement::TEXT, px, py, w + 2, h + 2, page, group, t);
    e->art = hue;
    return append(e, group);
}

GenericGumpElement* GenericGump::AddCroppedText(int32_t px, int32_t py, int32_t w, int32_t h, int32_t hue,
                                                const char16_t* t, int32_t page, int32_t group) {
    // The size comes from the layout, so adding 2 to a value near INT32_MAX has to saturate
    // instead of overflowing.
    auto* e = new GenericGumpElement(GenericGumpElement::CROPPED_TEXT, px, py, saturate(int64_t(w) + 2),
                                     saturate(int64_t(h) + 2), page, group, t);
    e->art = hue;
    return append(e, group);
}

GenericGumpElement* GenericGump::AddTextEntry(int32_t px, int32_t py, int32_t w, int32_t h, int32_t hue,
                                              int32_t entryId, const char16_t* t, int32_t page, int32_t group) {
    auto* e = new GenericGumpElement(GenericGumpElement::TEXT_ENTRY, px, py, saturate(int64_t(w) + 2),
                                     saturate(int64_t(h) + 2), page, group, t);
    e->art = hue;
    e->id = entryId;
    return append(e, group);
}

GenericGumpElement* GenericGump::AddButton(int32_t px, int32_t py, int32_t up, int32_t down, int32_t reply,
                                           int32_t toPage, int32_t buttonId, int32_t page, int32_t group) {
    int32_t w = 0, h = 0;
    // The size of the up art is the button's hit rectangle in both states, even if the down art
    // has another size.
    GetGumpArtSize(up, &w, &h);
    auto* e = new GenericGumpElement(GenericGumpElement::BUTTON, px, py, w, h, page, group);
    e->art = up;
    e->secondArt = down;
    // Page 0 sets no page flag, so a button cannot turn to page 0. Reply 0 with page 2 makes a
    // plain page button.
    e->buttonFlags = (reply ? GenericGumpElement::FLAG_REPLY : 0) | (toPage ? GenericGumpElement::FLAG_PAGE : 0);
    e->parameter = toPage;
    e->id = buttonId;
    return append(e, group);
}

GenericGumpElement* GenericGump::AddCheckbox(int32_t px, int32_t py, int32_t off, int32_t on, int32_t initial,
                                             int32_t boxId, int32_t page, int32_t group) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(off, &w, &h);
    auto* e = new GenericGumpElement(GenericGumpElement::CHECKBOX, px, py, w, h, page, group);
    e->art = off;
    e->secondArt = on;
    e->parameter = initial;
    e->state = initial ? 1 : 0;
    e->id = boxId;
    return append(e, group);
}

GenericGumpElement* GenericGump::AddRadio(int32_t px, int32_t py, int32_t off, int32_t on, int32_t initial,
                                          int32_t boxId, int32_t page, int32_t group) {
    GenericGumpElement* e = AddCheckbox(px, py, off, on, initial, boxId, page, group);
    // The kind is changed after the element has been linked. The null test is needed because
    // append may have deleted it.
    if (e) e->kind = GenericGumpElement::RADIO;
    return e;
}

GenericGumpElement* GenericGump::AddHtml(int32_t px, int32_t py, int32_t w, int32_t h, const char16_t* t,
                                         int32_t background, int32_t scroll, int32_t page, int32_t group) {
    // Makes m_groupNode describe the wanted group before the test below reads it; append would
    // otherwise do this too late.
    if (group != m_group) setRunningGroup(group);
    // An element whose group is missing is dropped before it makes its box.
    if (group != 0 && !m_groupNode) return nullptr;
    return append(new GenericGumpHtmlElement(px, py, w, h, page, group, t, background, scroll, *this), group);
}

// ---- Drawing ----

bool GenericGump::VisiblePart(int32_t px, int32_t py, int32_t w, int32_t h, KVRect& part) const {
    // FramePart's result, cut further to the changed rectangle while RenderElement is drawing.
    // After false, part must not be used.
    if (!FramePart(px, py, w, h, part)) return false;
    if (!m_clipping) return true;
    part = KVRect{std::max(part.left, m_clip.left), std::max(part.top, m_clip.top), std::min(part.right, m_clip.right),
                  std::min(part.bottom, m_clip.bottom)};
    return part.left < part.right && part.top < part.bottom;
}

// Cuts a rectangle to the frame: x -5 with width 20 gives 0 to 15. A negative size counts as 0 and
// gives false, and part is then left untouched.
bool GenericGump::FramePart(int32_t px, int32_t py, int32_t w, int32_t h, KVRect& part) const {
    const int64_t left = std::max<int64_t>(px, 0), top = std::max<int64_t>(py, 0);
    const int64_t right = std::min<int64_t>(int64_t(px) + std::max(w, 0), width);
    const int64_t bottom = std::min<int64_t>(int64_t(py) + std::max(h, 0), height);
    if (left >= right || top >= bottom) return false;
    part = KVRect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
    return true;
}

void GenericGump::DrawArtAt(int32_t art, int32_t px, int32_t py) {
    Bitmap16* f = frame(0);
    if (!f || px <= -FAR_OUT || py <= -FAR_OUT || px >= width || py >= height) return;
    if (m_clipping) DrawGumpArtClipped(CopySpan, art, m_clip, px, py, f->data(), f->width, f->height);
    else DrawGumpArt(CopySpan, art, px, py, f->data(), f->width, f->height);
}

void GenericGump::CopyNonZero(const uint16_t* pixels, int32_t w, int32_t h, int32_t px, int32_t py, bool widen) {
    Bitmap16* f = frame(0);
    KVRect part;
    if (!f || !VisiblePart(px, py, w, h, part)) return;
    const bool to565 = widen && GraphicManager::getUse565();
    const int32_t count = part.right - part.left;
    for (int32_t row = part.top; row < part.bottom; ++row) {
        // The source row and column are offsets from the buffer's own corner. They cannot be
        // negative, since part lies inside the buffer's rectangle.
        const uint16_t* s = pixels + size_t(row - py) * size_t(w) + size_t(part.left - px);
        uint16_t* d = f->data() + size_t(row) * f->width + size_t(part.left);
        if (!to565) {
            CopySpan(d, s, count);
            continue;
        }
        // Zero pixels are skipped so that what was drawn earlier shows through.
        for (int32_t i = 0; i < count; ++i)
            if (s[i]) d[i] = GraphicManager::Widen565(s[i]);
    }
}

void GenericGump::GrowFrame(int32_t w, int32_t h) {
    w = std::clamp(w, 1, MAX_FRAME);
    h = std::clamp(h, 1, MAX_FRAME);
    Bitmap16* old = frame(0);
    const int32_t ow = old ? old->width : 0, oh = old ? old->height : 0;
    if (old && w <= ow && h <= oh) return;
    // The frame never shrinks in either direction: a 100 by 50 frame asked for 80 by 70 becomes
    // 100 by 70, with the old pixels kept at the top left.
    const int32_t nw = std::max(w, ow), nh = std::max(h, oh);
    auto grown = std::make_unique<Bitmap16>(uint16_t(nw), uint16_t(nh));
    for (int32_t row = 0; row < oh; ++row)
        std::copy_n(old->data() + size_t(row) * ow, ow, grown->data() + size_t(row) * nw);
    // Comes after the copy, because it replaces the bitmap that old points to.
    setFrame(0, std::move(grown));
    width = stride = nw;
    height = nh;
}

// The elements drawn in list order (the HTML boxes shown or hidden on the way) and the reach
// of what is drawn, cut at the frame's limits.
void GenericGump::collect(std::vector<GenericGumpElement*>& drawn, int32_t& w, int32_t& h) {
    int64_t reachX = 1, reachY = 1;
    // One sibling list being walked: the next element, the page that list shows, and whether
    // everything above it is shown.
    struct Level {
        GenericGumpElement* next;
        int32_t page;
        bool shown;
    };
    std::vector<Level> stack{{elements, currentPage, true}};
    while (!stack.empty()) {
        Level& level = stack.back();
        GenericGumpElement* e = level.next;
        if (!e) {
            stack.pop_back();
            continue;
        }
        // Must be done before the push below: growing the vector can move its items and leave the
        // level reference dangling.
        level.next = e->nextSibling;
        const bool shown = level.shown && e->OnPage(level.page);
        if (e->kind == GenericGumpElement::HTML) {
            // Hidden groups are walked as well, so that the boxes inside them are told to hide.
            // Boxes are gumps of their own and do not add to the frame's reach.
            static_cast<GenericGumpHtmlElement*>(e)->Show(shown);
        } else if (e->kind == GenericGumpElement::GROUP) {
            if (e->firstChild) stack.push_back({e->firstChild, e->currentPage, shown});
        } else if (shown) {
            drawn.push_back(e);
            // An element at 30 with width 50 needs a frame 80 wide. The reach starts at 1, so an
            // empty page still gets a valid bitmap.
            reachX = std::max(reachX, int64_t(e->x) + std::max(e->width, 0));
            reachY = std::max(reachY, int64_t(e->y) + std::max(e->height, 0));
        }
    }
    w = int32_t(std::min<int64_t>(reachX, MAX_FRAME));
    h = int32_t(std::min<int64_t>(reachY, MAX_FRAME));
}

void GenericGump::Render() {
    // The drawn elements and their reach first; then one bitmap of that size, then the drawing.
    std::vector<GenericGumpElement*> drawn;
    int32_t w = 1, h = 1;
    collect(drawn, w, h);
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(w), uint16_t(h)));
    // Set before the drawing, because the elements are cut against width and height through
    // FramePart.
    width = stride = w;
    height = h;
    for (GenericGumpElement* e : drawn) e->Draw(*this);
}

// The same pixels as Render for a change inside one element's rectangle: that rectangle is
// cleared and every drawn element that reaches into it is drawn again, cut to it. When the
// frame would change its size, or the element is not drawn, the whole frame is rendered.
void GenericGump::RenderElement(const GenericGumpElement* changed) {
    std::vector<GenericGumpElement*> drawn;
    int32_t w = 1, h = 1;
    collect(drawn, w, h);
    Bitmap16* f = frame(0);
    KVRect area;
    // Tests the frame size first, because a partial redraw is right only if the bitmap keeps its
    // dimensions. The clip is still off here, so area is the element's whole visible rectangle.
    if (!f || w != width || h != height || std::find(drawn.begin(), drawn.end(), changed) == drawn.end() ||
        !VisiblePart(changed->x, changed->y, changed->width, changed->height, area)) {
        Render();
        return;
    }
    for (int32_t row = area.top; row < area.bottom; ++row)
        std::fill_n(f->data() + size_t(row) * f->width + size_t(area.left), area.right - area.left, uint16_t(0));
    m_clip = area;
    m_clipping = true;
    // Elements under and over the changed one are redrawn in the usual order, so overlaps look as
    // they did before.
    for (GenericGumpElement* e : drawn) {
        KVRect part;
        if (VisiblePart(e->x, e->y, e->width, e->height, part)) e->Draw(*this);
    }
    // Without this, the next full Render would still be cut to this old rectangle.
    m_clipping = false;
}

// ---- Input ----

bool GenericGump::IsPointInside(int32_t px, int32_t py) {
    // The window's area is the union of its visible elements; gaps between them do not count, even
    // within the frame.
    for (GenericGumpElement* e = elements; e; e = e->nextSibling)
        if (e->OnPage(currentPage) && e->HitTest(px, py)) return true;
    return false;
}

void GenericGump::HandleLButtonDown(int32_t px, int32_t py) {
    BringToFront(0);
    pressed = 1;
    pressX = px;
    pressY = py;
    // Each top-level element under the point gets the press, not just the topmost. Where boxes or
    // buttons overlap, pressedElement ends as the last one pressed. IsOpen is tested on each turn
    // because a press may close the window.
    for (GenericGumpElement* e = elements; e && IsOpen(); e = e->nextSibling)
        if (e->OnPage(currentPage))
            if (GenericGumpElement* hit = e->HitTest(px, py)) hit->Press(px, py, *this);
}

void GenericGump::HandleLButtonUp(int32_t rx, int32_t ry) {
    pressed = 0;
    // The walk keeps to the page shown when the button went up: a page button that turns the
    // window must not hand the release on to a button at the same place on the new page.
    const int32_t shownPage = currentPage;
    for (GenericGumpElement* e = elements; e && IsOpen();) {
        // Read before Release, which may close the window.
        GenericGumpElement* next = e->nextSibling;
        if (e->OnPage(shownPage))
            if (GenericGumpElement* hit = e->HitTest(pressX, pressY))
                if (!hit->Release(rx, ry, *this)) break;
        e = next;
    }
    MouseManager::SetCapture(nullptr);
}

void GenericGump::HandleRButtonUp(int32_t, int32_t) {
    // The capture is given up before the test, so a window that cannot be closed does not keep the
    // mouse.
    MouseManager::SetCapture(nullptr);
    if (!closable) return;
    // A right click answers as button 0, sent before the window closes.
    SendReply(0);
    Close();
}

void GenericGump::HandleMouseMove(int32_t px, int32_t py) {
    for (GenericGumpElement* e = elements; e; e = e->nextSibling)
        if (e->OnPage(currentPage))
            if (GenericGumpElement* hit = e->HitTest(px, py)) hit->Hover(px, py);
}

void GenericGump::HandleMouseDrag(int32_t px, int32_t py) {
    // Points are relative to the window, which follows the pointer, so the press point stays fixed
    // and the difference is the step still to make: pressed at (10, 10) and now at (14, 9), it
    // moves by 4 and -1.
    if (movable && pressed && !pressedElement && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}

void GenericGump::HandleKey(int32_t key) {
    if (focusedEntry) focusedEntry->HandleKey(key, *this);
}

void GenericGump::ReleaseFocus() {
    GenericGumpElement* entry = focusedEntry;
    // Cleared before rendering, so keys no longer reach the entry; resetting its state takes the
    // cursor mark away.
    focusedEntry = nullptr;
    if (entry && entry->kind == GenericGumpElement::TEXT_ENTRY) {
        entry->state = 0;
        Render();
    }
}

// A different type leaves the window alone. The closable flag is not consulted here, unlike in
// HandleRButtonUp.
void GenericGump::CloseWithButton(int32_t type, int32_t button) {
    if (type != typeId) return;
    SendReply(button);
    Close();
}

// ---- The reply ----

namespace {

// Every element of the tree in tree order (hidden pages and groups included).
template <class F>
void forEachElement(GenericGumpElement* first, F&& f) {
    std::vector<GenericGumpElement*> stack{first};
    while (!stack.empty()) {
        GenericGumpElement* e = stack.back();
        if (!e) {
            stack.pop_back();
            continue;
        }
        // The level is moved on to the next sibling before the callback and the push, so the
        // children are visited before that sibling. An empty tree starts with null and ends at
        // once.
        stack.back() = e->nextSibling;
        f(*e);
        if (e->firstChild) stack.push_back(e->firstChild);
    }
}

}  // namespace

bool GenericGump::buildReply(int32_t button, PacketBuffer& b) const {
    // What fits: the header (19 bytes), the ids, the entry count (4) and the entries.
    std::vector<int32_t> ids;
    std::vector<const GenericGumpElement*> entries;
    const size_t capacity = std::min(b.capacity(), REPLY_CAPACITY);
    // Four of the header's values are longs (serial, type, button, id count), 16 of its 19 bytes.
    size_t used = 19 + 4;
    size_t dropped = 0;
    // Boxes are counted first, so they get their space ahead of the text entries. Sizes are
    // settled before writing because each count stands in front of its list.
    forEachElement(elements, [&](GenericGumpElement& e) {
        if ((e.kind == GenericGumpElement::CHECKBOX || e.kind == GenericGumpElement::RADIO) && e.state) {
            if (used + 4 <= capacity) {
                ids.push_back(e.id);
                used += 4;
            } else {
                ++dropped;
            }
        }
    });
    forEachElement(elements, [&](GenericGumpElement& e) {
        if (e.kind != GenericGumpElement::TEXT_ENTRY) return;
        const size_t units = std::min(e.text.size(), size_t(ENTRY_LIMIT));
        // An entry takes 4 bytes plus 2 per unit, so 10 characters need 24. One that does not fit
        // is left out whole, and a shorter one after it may still go in.
        if (used + 4 + 2 * units <= capacity) {
            entries.push_back(&e);
            used += 4 + 2 * units;
        } else {
            ++dropped;
        }
    });
    if (dropped)
        KVReport::warning("GenericGump::SendReply: %zu checked boxes or entries do not fit the reply and are left out.\n",
                          dropped);
    Packet_Begin(b, 0xB1);
    Packet_PutLong(b, serial);
    Packet_PutLong(b, uint32_t(typeId));
    Packet_PutLong(b, uint32_t(button));
    Packet_PutLong(b, uint32_t(ids.size()));
    for (int32_t id : ids) Packet_PutLong(b, uint32_t(id));
    Packet_PutLong(b, uint32_t(entries.size()));
    for (const GenericGumpElement* e : entries) {
        // The same cap as in the sizing pass; a different one here would break the space already
        // reckoned.
        const size_t units = std::min(e->text.size(), size_t(ENTRY_LIMIT));
        // Entry ids go out as their low 16 bits, while box ids are sent in full.
        Packet_PutShort(b, uint16_t(e->id));
        Packet_PutShort(b, uint16_t(units));
        Packet_PutUnicode(b, e->text.c_str(), units);
    }
    return !b.overflowed();
}

// Gives the reply's bytes without sending them, cut to the packet's length, or an empty vector if
// the packet overflowed.
std::vector<uint8_t> GenericGump::BuildReply(int32_t button) const {
    std::vector<uint8_t> bytes(REPLY_CAPACITY);
    PacketBuffer b(bytes.data(), bytes.size());
    if (!buildReply(button, b)) return {};
    bytes.resize(Packet_GetLength(b));
    return bytes;
}

void GenericGump::SendReply(int32_t button) {
    // Without a serial or a connection nothing is sent, and callers still go on to close the
    // window.
    if (serial == 0 || !CApp::gameConnection) return;
    uint8_t bytes[REPLY_CAPACITY];
    PacketBuffer packet(bytes);
    if (buildReply(button, packet)) CClientSock::SendPacket(CApp::gameConnection, packet);
}
