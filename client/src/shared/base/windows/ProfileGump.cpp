/*
 * Shows a character's title, profile and footer in a scrolling window and returns the edited
 * profile to the server. OpenProfileGump parses the reply and creates a window unless one is open
 * for that serial. Typing, scrolling and resizing change the fields and then lead to Redraw, which
 * lays out all the text again, limits the scroll and renders frame 0. Nothing is sent while the
 * text is edited: CloseSteps compares it with the received copy and sends the update if they
 * differ.
 */
#include "windows/ProfileGump.h"

#include <algorithm>
#include <memory>

#include "app/CodePage.h"
#include "app/multcli.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr int32_t PLACE_X = 170, PLACE_Y = 90;
constexpr int32_t TEXT_LEFT = 40, TEXT_RIGHT_MARGIN = 50, TITLE_X = 90, TITLE_Y = 56, TITLE_MARGIN = 160;
constexpr int32_t CLIP_TOP = 56, CLIP_BOTTOM_MARGIN = 70;
constexpr int32_t BAR_GAP = 30, PROFILE_GAP = 44, FOOTER_GAP = 26, BAR_RIGHT_MARGIN = 85, FOOTER_BAR_EXTRA = 9;
constexpr int32_t TITLE_BAR_ART = 92, FOOTER_BAR_ART = 95;
constexpr int32_t RANGE_EXTRA = 80;
constexpr uint8_t REQUEST = 0, UPDATE = 1;

int32_t artHeight(int32_t art) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    return h;
}

int32_t artWidth(int32_t art) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    return w;
}

// The unicode font of the window for the length of a scope.
class ProfileFontScope {
public:
    // The current font is a shared setting, so the destructor puts the former one back on each way
    // out of the scope.
    ProfileFontScope() : m_was(UnicodeGetFont()) { UnicodeSetFont(1); }
    ~ProfileFontScope() { UnicodeSetFont(m_was); }
    ProfileFontScope(const ProfileFontScope&) = delete;
    ProfileFontScope& operator=(const ProfileFontScope&) = delete;

private:
    int m_was;
};

int32_t wrappedHeight(const std::u16string& text, int32_t wrap) {
    int w = 0, h = 0, b = 0;
    // An empty text is measured as one space, so the layout never measures a string without
    // characters.
    UnicodeCalcWrappedInfo(text.empty() ? u" " : text.c_str(), wrap, &w, &h, &b);
    return h;
}

// The bytes from offset up to a 0 byte (or the packet's end) through the code page, cut at the
// text cap.
std::u16string takeAscii(PacketView& packet, size_t& offset) {
    std::u16string out;
    // Offsets count from the end of the header, but the data and length count from the packet's
    // start; the header size is added here and taken off again at the end.
    const size_t start = packet.headerSize() + offset;
    const uint8_t* bytes = packet.data();
    size_t at = start;
    while (at < packet.length() && bytes[at] != 0) {
        // Characters past the cap are still read and then dropped. The offset therefore ends
        // behind the terminator, and the next text starts at its right place.
        if (out.size() < size_t(CProfileGump::MAX_TEXT)) out.push_back(CodePage::ToUnicode(bytes[at]));
        ++at;
    }
    if (at < packet.length()) ++at;  // the terminator
    offset = at - packet.headerSize();
    return out;
}

// The big-endian units from offset up to a 0 unit (or the packet's last whole unit).
std::u16string takeUnicode(PacketView& packet, size_t& offset) {
    std::u16string out;
    const uint8_t* bytes = packet.data();
    size_t at = packet.headerSize() + offset;
    while (at + 1 < packet.length()) {
        const char16_t unit = char16_t((bytes[at] << 8) | bytes[at + 1]);
        // The step comes before the test for 0, so the terminator is consumed too and the next
        // text begins behind it.
        at += 2;
        if (unit == 0) break;
        if (out.size() < size_t(CProfileGump::MAX_TEXT)) out.push_back(unit);
    }
    // An odd last byte is no unit.
    if (at + 1 == packet.length()) ++at;
    offset = at - packet.headerSize();
    return out;
}

}  // namespace

// ---- The packets ----

void BuildProfileRequest(PacketBuffer& buffer, uint32_t serial) {
    Packet_Begin(buffer, 0xB8);
    Packet_PutByte(buffer, REQUEST);
    Packet_PutLong(buffer, serial);
}

void BuildProfileUpdate(PacketBuffer& buffer, uint32_t serial, const std::u16string& text) {
    Packet_Begin(buffer, 0xB8);
    Packet_PutByte(buffer, UPDATE);
    Packet_PutLong(buffer, serial);
    Packet_PutShort(buffer, 1);
    // The count is in UTF-16 units, not bytes. The window holds at most 1023, so it fits the
    // 16-bit field.
    Packet_PutShort(buffer, uint16_t(text.size()));
    Packet_PutUnicode(buffer, text.data(), text.size());
}

bool ReadProfileReply(PacketView& packet, ProfileReply& out) {
    size_t offset = 0;
    // Cleared first, so a reply that fails below leaves no texts from an earlier use of the
    // struct.
    out = ProfileReply{};
    Packet_GetLong(packet, offset, out.serial);
    if (packet.isShort()) return false;
    out.title = takeAscii(packet, offset);
    out.footer = takeUnicode(packet, offset);
    out.profile = takeUnicode(packet, offset);
    return true;
}

void OpenProfileGump(PacketView& packet) {
    ProfileReply reply;
    if (!ReadProfileReply(packet, reply)) {
        Packet_DroppedShort(packet, "OpenProfileGump");
        return;
    }
    if (!CGumpManager::isStarted()) return;
    // An open window keeps its texts, edits included: those of the new reply are dropped.
    if (CProfileGump* open = FindProfileGump(reply.serial)) {
        open->ClampToScreen();
        return;
    }
    // The constructor attaches the window at the top level, which is why no pointer is kept here.
    new CProfileGump(reply.title, reply.footer, reply.profile, reply.serial == CApp::playerSerial, reply.serial);
}

CProfileGump* FindProfileGump(uint32_t serial) {
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsProfileGump() && static_cast<CProfileGump*>(g)->serial == serial) return static_cast<CProfileGump*>(g);
    return nullptr;
}

bool DrawThreePartBar(Bitmap16& bitmap, int32_t left, int32_t right, int32_t y, int32_t art, const KVRect& clip) {
    // Empty row ranges are refused because the bar below takes its last row included: rows 56 to
    // 230, bottom excluded, are passed on as 56 to 229.
    if (right < left || clip.bottom <= clip.top) return false;
    // The shared bar runs from its x to its clip's right edge: the bar's span, within the
    // caller's rows.
    return DrawHorizontalBarClipped(left, y, art, bitmap, KVRect{left, clip.top, right, clip.bottom - 1}) != 0;
}

// ---- The window ----

CProfileGump::CProfileGump(const std::u16string& titleText, const std::u16string& footerText,
                           const std::u16string& profileText, bool own, uint32_t characterSerial)
    : CGump(PLACE_X, PLACE_Y, nullptr, nullptr, 2, artWidth(BACKGROUND_ART), HEIGHT),
      editable(own),
      serial(characterSerial),
      title(titleText.substr(0, size_t(MAX_TEXT))),
      footer(footerText.substr(0, size_t(MAX_TEXT))),
      profile(profileText.substr(0, size_t(MAX_TEXT))) {
    nameTag = "profile gump";
    // The copies are taken after the cut to MAX_TEXT, so a received text that was too long does
    // not look edited in CloseSteps.
    receivedFooter = footer;
    receivedProfile = profile;
    caret = int32_t(edited().size());
    artId = BACKGROUND_ART;
    GetGumpArtSize(MINIMISED_ART, &minimisedWidth, &minimisedHeight);

    // The button callbacks hold this reference instead of a raw pointer and test it on each click,
    // since it comes back null once the window is gone.
    const GumpRef self(this);
    const int32_t grip = artHeight(GRIP_ART);
    auto* bar = new CThumbGump(256, 72, 1, height - grip - 56, this, THUMB_ART);
    bar->Attach(this);
    thumb = bar;
    auto* minimise = new CButtonGump(137, 0, this, CButtonGump::PUSH, 0,
                                     [self] {
                                         if (CGump* g = self.get()) g->Minimize();
                                     },
                                     MINIMISE_ART, MINIMISE_ART, 0);
    minimise->Attach(this);
    auto* sizer = new CButtonGump(137, height - grip - 3, this, CButtonGump::PUSH, 0,
                                  [self] {
                                      if (CGump* g = self.get()) VerticalGrip(g);
                                  },
                                  GRIP_ART, GRIP_ART, 0);
    sizer->hoverArt = GRIP_LIT_ART;
    sizer->Attach(this);
    // Made after the children, so that the Redraw inside it can already set the slider's position.
    makeFrame();
    Attach(nullptr);
}

void CProfileGump::makeFrame() {
    // The bitmap is as wide as the stride, which can exceed the visible width. A negative height
    // becomes 0 here, as the cast to 16 bits would turn -1 into 65535.
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(std::max(height, 0))));
    auto small = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(std::max(height, 0)));
    DrawGumpArt(CopySpan, MINIMISED_ART, 0, 0, small->data(), small->width, small->height);
    setFrame(1, std::move(small));
    Redraw();
}

bool CProfileGump::IsPointInside(int32_t px, int32_t py) {
    if (px < 0 || py < 0) return false;
    // The small frame's bitmap is as large as the open window's, so the hit test uses the size of
    // the minimised art instead.
    if (minimised) return px < minimisedWidth && py < minimisedHeight;
    // Children are asked as well, so one that reaches beyond the window's box still gets the
    // mouse.
    return (px < width && py < height) || HitTestChildren(px, py);
}

void CProfileGump::Redraw() {
    Bitmap16* b = frame(0);
    if (!b) return;
    std::fill(b->pixels.begin(), b->pixels.end(), uint16_t(0));
    DrawVerticalScroll(BACKGROUND_ART, 2, *b, artHeight(MINIMISE_ART) - 1, artHeight(GRIP_ART));
    // Without the font the window shows its background alone, and the scroll values stay as they
    // were.
    if (!LoadUnicodeFontIfPresent()) return;
    const ProfileFontScope font;

    // The layout without scrolling.
    const int32_t titleWrap = std::max(width - TITLE_MARGIN, 1);
    const int32_t textWrap = std::max(width - TEXT_RIGHT_MARGIN - TEXT_LEFT, 1);
    // With a title 18 rows high the title ends at 56 + 18 = 74, the bar stands at 104 and the
    // profile text starts at 148. The scroll is subtracted only when drawing.
    const int32_t titleBottom = TITLE_Y + wrappedHeight(title, titleWrap);
    const int32_t barTop = titleBottom + BAR_GAP;
    const int32_t textTop = barTop + PROFILE_GAP;
    const std::u16string& text = profile;
    const int32_t textBottom = textTop + wrappedHeight(text, textWrap);
    int32_t contentBottom = textBottom;
    const int32_t footerBarTop = textBottom;
    const int32_t footerTop = footerBarTop + FOOTER_GAP;
    if (!footer.empty()) contentBottom = footerTop + wrappedHeight(footer, textWrap);
    const KVRect clip{TEXT_LEFT, CLIP_TOP, std::max(width - TEXT_RIGHT_MARGIN, TEXT_LEFT),
                      std::max(height - CLIP_BOTTOM_MARGIN, CLIP_TOP)};

    // The scroll, once and inside its range: the caret kept in view while editing.
    scrollRange = std::max(contentBottom - height + RANGE_EXTRA, 0);
    int32_t caretX = 0, caretY = 0;
    if (editing) {
        UnicodeGetStringWrapEndXY(caret, text.c_str(), textWrap, &caretX, &caretY);
        const int32_t caretBottom = textTop + caretY + UNICODE_LINE_HEIGHT;
        // A caret whose line ends at row 400 with the clip's bottom at 230 needs a scroll of 170
        // to stand on the last visible rows.
        if (caretBottom - scroll > clip.bottom) scroll = caretBottom - clip.bottom;
    }
    // This comes after the caret step and before any drawing, because deleted text or a taller
    // window can leave the old scroll beyond the new range.
    scroll = std::clamp(scroll, 0, scrollRange);

    // The drawing.
    UnicodeDrawWrapped(b->data(), titleWrap, b->width, title.c_str(), TITLE_X, TITLE_Y - scroll, TEXT_COLOUR, clip,
                       false);
    DrawThreePartBar(*b, TEXT_LEFT, width - BAR_RIGHT_MARGIN, barTop - scroll, TITLE_BAR_ART, clip);
    UnicodeDrawWrapped(b->data(), textWrap, b->width, text.c_str(), TEXT_LEFT, textTop - scroll, TEXT_COLOUR, clip,
                       false);
    if (editing)
        UnicodeDrawString(b->data(), b->width, u"_", TEXT_LEFT + caretX, textTop + caretY - scroll, TEXT_COLOUR, clip);
    if (!footer.empty()) {
        DrawThreePartBar(*b, TEXT_LEFT, width - BAR_RIGHT_MARGIN + FOOTER_BAR_EXTRA, footerBarTop - scroll,
                         FOOTER_BAR_ART, clip);
        UnicodeDrawWrapped(b->data(), textWrap, b->width, footer.c_str(), TEXT_LEFT, footerTop - scroll, TEXT_COLOUR,
                           clip, false);
    }
    // The slider gets the limited scroll, so it stands where the text was really drawn.
    if (auto* t = static_cast<CThumbGump*>(thumb.get())) t->SetPosition(scroll, scrollRange);
}

// ---- The mouse ----

void CProfileGump::HandleLButtonDown(int32_t px, int32_t py) {
    // The window could go away during BringToFront; the reference shows this before any field is
    // touched.
    const GumpRef self(this);
    BringToFront(0);
    if (!self) return;
    buttonDown = true;
    pressX = px;
    pressY = py;
    const auto& clock = kvp::backend().clock();
    // A second press within the platform's double-click time makes the count 2; a later one starts
    // again at 1.
    if (clicks == 1 && clock.tickCount() - firstClickTime <= clock.doubleClickTimeMs()) {
        clicks = 2;
    } else {
        clicks = 1;
        firstClickTime = clock.tickCount();
    }
}

void CProfileGump::HandleMouseDrag(int32_t px, int32_t py) {
    // The position is relative to the window, which moves along with the pointer, so each
    // difference from the press point is just the newest step.
    if (buttonDown) MoveBy(px - pressX, py - pressY, 1);
}

void CProfileGump::HandleLButtonUp(int32_t, int32_t) {
    buttonDown = false;
    // A single click leaves the count at 1, so the next press can still complete a double click; a
    // finished double click clears it.
    if (clicks == 2) {
        clicks = 0;
        if (minimised) Restore();
    } else if (clicks == 1 && editable && !editing && !minimised) {
        // The focus changes hands before editing is set, because losing the focus is what ends an
        // edit through EndEdit.
        CGumpManager::ReleaseInputFocus();
        CGumpManager::SetInputFocus(this);
        editing = true;
        caret = int32_t(edited().size());
        Redraw();
    }
    MouseManager::ReleaseCapture();
}

// The slider's track is scaled to the text's range: position 50 of 200 with a scroll range of 180
// gives 45. The product is formed in 64 bits so that it cannot overflow.
void CProfileGump::HandleScroll(int32_t position, int32_t range, CGump*) {
    // A track of no length scrolls nowhere.
    scroll = range > 0 ? int32_t(int64_t(position) * scrollRange / range) : 0;
    Redraw();
}

// ---- The keys ----

void CProfileGump::HandleKey(int32_t key) {
    if (!editing) return;
    std::u16string& text = edited();
    const int32_t size = int32_t(text.size());
    // The caret is an index between characters, from 0 to the text's size; both ends are valid,
    // and the cases below rely on that.
    caret = std::clamp(caret, 0, size);
    switch (key) {
    case KEY_BACKSPACE:
        if (caret == 0) return;
        // The caret steps back before the erase, so with the caret at 5 the character at index 4
        // goes.
        text.erase(size_t(--caret), 1);
        break;
    case KEY_DELETE:
        if (caret >= size) return;
        text.erase(size_t(caret), 1);
        break;
    case KEY_LEFT:
        if (caret > 0) --caret;
        break;
    case KEY_RIGHT:
        if (caret < size) ++caret;
        break;
    case KEY_HOME:
    case KEY_UP: caret = 0; break;
    case KEY_END:
    case KEY_DOWN: caret = size; break;
    // Escape gives up the focus but does not restore the received text, so the changes made so far
    // are still sent on closing.
    case KEY_ESCAPE: CGumpManager::ReleaseInputFocus(); return;
    case KEY_TAB: return;
    default: {
        if (key < 0 || key > 0xFFFF) return;
        const char16_t code = char16_t(key);
        // Enter goes in as character 13 without a width test. Any other code, extended keys
        // without a case included, needs a width in the window's font; if the font cannot be
        // loaded, it is ignored.
        bool shows = key == KEY_ENTER;
        if (!shows && LoadUnicodeFontIfPresent()) {
            const ProfileFontScope font;
            shows = UnicodeCharWidth(code) != 0;
        }
        // A text of 510 characters takes one more and then refuses at 511. A longer received text
        // can be shortened but not added to.
        if (!shows || size > INSERT_LIMIT) return;
        text.insert(size_t(caret++), 1, code);
        break;
    }
    }
    Redraw();
}

void CProfileGump::EndEdit() {
    editing = false;
    Redraw();
}

// ---- Resizing and going ----

void CProfileGump::Resize(int32_t newWidth, int32_t newHeight, int32_t) {
    // Runs while width and height still hold the old size, so the children can be shifted by the
    // difference.
    MoveChildrenForResize(*this, newWidth, newHeight);
    width = newWidth;
    height = newHeight;
    // Rounds the row length up to a multiple of 8: a width of 269 gives 272.
    stride = (width + 7) & ~7;
    makeFrame();
}

void CProfileGump::CloseSteps() {
    // Compares contents rather than noting keystrokes, so a text changed and then changed back
    // sends nothing.
    if (CApp::gameConnection && editable && profile != receivedProfile) {
        // The 16 bytes hold the fields before the text and each unit adds 2, so 100 units get 216
        // bytes.
        std::vector<uint8_t> bytes(16 + profile.size() * 2);
        PacketBuffer packet(bytes.data(), bytes.size());
        BuildProfileUpdate(packet, serial, profile);
        CClientSock::SendPacket(CApp::gameConnection, packet);
    }
    CGump::CloseSteps();
}
