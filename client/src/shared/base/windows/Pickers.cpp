/*
 * Shows three kinds of server menu and sends the player's answer back over the game connection: a
 * scrolling strip of item pictures, a list of toggles, and a prompt with an optional entry field.
 * The constructors paint the fixed art and texts into frame 0 and attach child controls, whose
 * callbacks lead back into the window. The picture strip replies from its close steps, while the
 * other two send their reply first and then close. Menu positions count from 1, and 0 stands for
 * no choice.
 */
#include "windows/Pickers.h"

#include <algorithm>
#include <cstdio>

#include "app/DefTables.h"
#include "app/multcli.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "windows/ShopGump.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

namespace {

constexpr int32_t TEXT_FONT = 1, TEXT_HUE = 902;
constexpr int32_t QUERY_FONT = 2;

// Position is the entry's index plus 1; a cancel passes 0 for position, graphic and hue. Without a
// game connection nothing is sent, and callers close their window all the same.
void sendMenuResponse(uint32_t serial, uint16_t menuId, uint16_t position, uint16_t graphic, uint16_t hue) {
    if (!CApp::gameConnection) return;
    uint8_t bytes[16];
    PacketBuffer packet(bytes);
    PacketManager::BuildMenuResponse(packet, serial, menuId, position, graphic, hue);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

// Must be given the same font and wrap width as the drawText call it measures for, or rows and
// text drift apart.
int32_t wrappedHeight(int font, const char* text, int32_t wrap) {
    int w = 0, h = 0, baseline = 0;
    FontManager::CalcInfoWrap(font, text, wrap, &w, &h, &baseline, 0);
    return h;
}

// A frame of the art's size with the art drawn at its corner.
std::unique_ptr<Bitmap16> artFrame(int32_t art, int32_t& w, int32_t& h) {
    // The bitmap's width is rounded up to a multiple of 8 while w keeps the art's own width: art
    // 203 wide gets a bitmap 208 wide. Callers therefore take their stride from the frame, not
    // from w.
    GetGumpArtSize(art, &w, &h);
    auto b = std::make_unique<Bitmap16>(uint16_t((std::max(w, 0) + 7) & ~7), uint16_t(std::max(h, 0)));
    DrawGumpArt(CopySpan, art, 0, 0, b->data(), b->width, b->height);
    return b;
}

void drawText(Bitmap16& b, int font, int32_t px, int32_t py, const char* text, int32_t wrap) {
    const KVRect clip{0, 0, b.width, b.height};
    FontManager::DrawstringBuf(px, py, font, TEXT_HUE, text, wrap, b.data(), b.width, clip, 0, 0, false);
}

}  // namespace

// ---- The object picker ----

CObjPickerGump::CObjPickerGump(int32_t px, int32_t py, const char* text, uint32_t serial, uint16_t id, int32_t n,
                               const std::vector<uint16_t>& pictures, const std::vector<uint16_t>& pictureHues,
                               const std::vector<std::string>& entryTexts)
    : CGump(px, py, nullptr, nullptr, 1, 0, 0), title(text ? text : ""), menuSerial(serial), menuId(id),
      graphics(pictures), hues(pictureHues), texts(entryTexts) {
    nameTag = "object picker gump";
    // Limited to the shortest of the three lists, so one entry index is valid in all of them: n =
    // 5 with only 4 hues gives 4 entries, and a negative n gives none.
    count = std::clamp<int32_t>(n, 0, int32_t(std::min({graphics.size(), hues.size(), texts.size()})));
    graphics.resize(size_t(count));
    hues.resize(size_t(count));
    texts.resize(size_t(count));
    // An entry that came without a text is named after its tile, using the graphic as received and
    // not its translation.
    for (int32_t i = 0; i < count; ++i)
        if (texts[size_t(i)].empty()) texts[size_t(i)] = CObjectManager::GetTileName(graphics[size_t(i)], false);

    artId = BACKGROUND_ART;
    setFrame(0, artFrame(BACKGROUND_ART, width, height));
    stride = frame(0)->width;
    drawText(*frame(0), TEXT_FONT, 39, 24, title.c_str(), STRIP_RIGHT - 39);

    // Read-only line that shows the text of the entry under the mouse; HandleMouseMove fills it.
    auto* line = new CInputControlGump(CInputControlGump::Sized{}, 39, 103, this, 218, 16,
                                       CInputControlGump::MODE_TEXT, 30, TEXT_FONT, TEXT_HUE, 0, 0, 0);
    line->readOnly = 1;
    line->Attach(this);
    line->Redraw();
    textLine = line;
    (new CButtonGump(22, 61, 35, 79, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollLeft(); }, 0))->Attach(this);
    (new CButtonGump(261, 61, 274, 79, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollRight(); }, 0))
        ->Attach(this);
    Redraw();
}

// Gives the graphic and hue to draw, after any art definition. The definition's hue applies only
// when the entry has none: hue 0 takes the table's value, hue 5 stays 5. The stored lists are left
// untouched, so the reply still carries the values the menu came with.
int32_t CObjPickerGump::drawnGraphic(int32_t entry, uint16_t& hue) const {
    int32_t graphic = graphics[size_t(entry)];
    hue = hues[size_t(entry)];
    if (const DefTable* table = DefTables::Get(DefTables::ART)) {
        if (const DefEntry* e = table->Find(graphic)) {
            graphic = table->Translate(graphic, 0);
            if (hue == 0) hue = uint16_t(e->value);
        }
    }
    return graphic;
}

// Returns 0 for an index out of range, a graphic above 0x4000 or art that can't be loaded; the
// scrolling and hit-test code then uses MISSING_ART_WIDTH or a fixed step in its place.
int32_t CObjPickerGump::EntryArtWidth(int32_t entry) const {
    if (entry < 0 || entry >= count) return 0;
    uint16_t hue = 0;
    const int32_t graphic = drawnGraphic(entry, hue);
    if (graphic > 0x4000) return 0;
    const ArtRecord* art = GetArtCacheItem(graphic + ART_ITEM_BASE);
    return art ? art->width() : 0;
}

void CObjPickerGump::Redraw() {
    Bitmap16* b = frame(0);
    if (!b) return;
    // The strip constants name the last column and row inside the strip, while a KVRect ends one
    // past them, hence the + 1.
    const KVRect strip{STRIP_LEFT, STRIP_TOP, STRIP_RIGHT + 1, STRIP_BOTTOM + 1};
    // Cut to the bitmap as well, because the fill below writes pixels directly; background art
    // smaller than the strip would otherwise be overrun.
    const KVRect clip{std::min<int32_t>(strip.left, b->width), std::min<int32_t>(strip.top, b->height),
                      std::min<int32_t>(strip.right, b->width), std::min<int32_t>(strip.bottom, b->height)};
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    const uint16_t dark = GraphicManager::MakeColor(8, 8, 8);
    // The whole strip is filled first, since the pictures shift between frames and would leave
    // traces of their old places.
    for (int32_t row = clip.top; row < clip.bottom; ++row)
        std::fill_n(b->pixels.begin() + row * b->width + clip.left, clip.right - clip.left, dark);
    // During an animation the first picture starts left of the strip by the offset, and the clip
    // hides the part that sticks out.
    int32_t px = STRIP_LEFT - (animating ? animationOffset : 0);
    for (int32_t i = std::max(firstShown, 0); i < count && px <= STRIP_RIGHT; ++i) {
        uint16_t hue = 0;
        const int32_t graphic = drawnGraphic(i, hue);
        if (graphic > 0x4000) continue;
        const ArtRecord* art = GetArtCacheItem(graphic + ART_ITEM_BASE);
        // Art that can't be loaded is replaced by the picture of item 0; if that fails too, the
        // entry takes no room.
        if (!art) art = GetArtCacheItem(ART_ITEM_BASE);
        if (!art) continue;
        const int32_t stripHeight = STRIP_BOTTOM - STRIP_TOP + 1;
        // Centres a low picture: in a strip 50 high, one 30 high would start 10 down. A taller one
        // starts at the top and loses its lower part to the clip.
        const int32_t py = art->height() < stripHeight ? STRIP_TOP + (stripHeight - art->height()) / 2 : STRIP_TOP;
        drawItemArt(art, hue, *b, clip, px, py);
        px += art->width();
    }
    // Comes after all drawing because it converts the pixels in place. Each redraw refills the
    // strip first, so no pixel is widened twice.
    if (GraphicManager::getUse565())
        for (int32_t row = clip.top; row < clip.bottom; ++row)
            for (int32_t col = clip.left; col < clip.right; ++col) {
                uint16_t& p = b->pixels[size_t(row) * b->width + size_t(col)];
                p = GraphicManager::Widen565(p);
            }
}

// The previous entry becomes the first at once, but shifted almost wholly out of view; Update then
// lets the offset run down to 0. For a width of 46 the offset starts at 45 with a step of -10.
void CObjPickerGump::ScrollLeft() {
    if (animating || firstShown <= 0) return;
    --firstShown;
    const int32_t w = EntryArtWidth(firstShown);
    animating = 1;
    if (w <= 0) {
        animationOffset = MISSING_ART_WIDTH - 1;
        animationStep = -9;
    } else {
        // At least one pixel a frame, so that narrow pictures end their animation too.
        animationOffset = w - 1;
        animationStep = std::min((w - 6) / -4, -1);
    }
}

// Here firstShown stays until the animation ends, as the first picture is the one sliding out. The
// last entry can become the first shown, but nothing scrolls beyond it.
void CObjPickerGump::ScrollRight() {
    if (animating || firstShown + 1 >= count) return;
    const int32_t w = EntryArtWidth(firstShown);
    animating = 1;
    animationOffset = 1;
    animationStep = w <= 0 ? 9 : std::max((w - 6) / 4, 1);
}

void CObjPickerGump::Update() {
    // The step's sign tells the direction, and near the end the pace drops to 3 pixels. With a
    // width of 46, scrolling left gives 45, 35, 25, 15, 5, 2, then 0; scrolling right gives 1, 11,
    // 21, 31, 41, 44, and the next update reaches 47, ends the animation and moves firstShown on.
    if (animating) {
        if (animationStep < 0) {
            animationOffset += animationOffset <= 6 ? -3 : animationStep;
            if (animationOffset <= 0) {
                animating = 0;
                animationOffset = 0;
            }
        } else {
            const int32_t w = EntryArtWidth(firstShown);
            const int32_t width = w <= 0 ? MISSING_ART_WIDTH : w;
            animationOffset += animationOffset >= width - 6 ? 3 : animationStep;
            if (animationOffset >= width - 1) {
                animating = 0;
                animationOffset = 0;
                ++firstShown;
            }
        }
    }
    Redraw();
}

// Subtracts the widths from the distance into the strip until it turns negative. With widths 40
// and 30, a point 45 pixels in leaves 5, then -25, so it hits the second entry shown. While the
// strip is moving there is no hit.
int32_t CObjPickerGump::EntryAt(int32_t px, int32_t py) const {
    if (animating || px < STRIP_LEFT || px > STRIP_RIGHT || py < STRIP_TOP || py > STRIP_BOTTOM) return -1;
    int32_t rest = px - STRIP_LEFT;
    for (int32_t i = std::max(firstShown, 0); i < count; ++i) {
        const int32_t w = EntryArtWidth(i);
        rest -= w > 0 ? w : MISSING_ART_WIDTH;
        if (rest < 0) return i;
    }
    return -1;
}

void CObjPickerGump::HandleMouseMove(int32_t px, int32_t py) {
    MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
    const int32_t now = EntryAt(px, py);
    // The text line is redrawn only when the entry changes; leaving the pictures gives -1 and
    // empties it.
    if (now == hovered) return;
    hovered = now;
    if (auto* line = dynamic_cast<CInputControlGump*>(textLine.get())) {
        line->SetText(now >= 0 ? texts[size_t(now)].c_str() : "");
        line->Redraw();
    }
}

void CObjPickerGump::HandleLButtonUp(int32_t px, int32_t py) {
    // A choice needs clickState 2, no move of the window and a picture under the mouse; any other
    // release goes on to the drag handling.
    if (clickState == 2 && !moved) {
        const int32_t entry = EntryAt(px, py);
        if (entry >= 0) {
            // Stored plus 1 so that 0 can mean nothing chosen. Must be set before Close, because
            // the close steps build the reply from it.
            chosen = entry + 1;
            MouseManager::ReleaseCapture();
            Close();
            return;
        }
    }
    DragButtonUp(px, py);
}

// The only place where this picker replies, so closing it without a choice answers as a cancel.
void CObjPickerGump::CloseSteps() {
    if (chosen > 0 && chosen <= count)
        sendMenuResponse(menuSerial, menuId, uint16_t(chosen), graphics[size_t(chosen - 1)], hues[size_t(chosen - 1)]);
    else
        sendMenuResponse(menuSerial, menuId, 0, 0, 0);
    CGump::CloseSteps();
}

// ---- The string picker ----

CStringPickerGump::CStringPickerGump(const char* text, uint32_t serial, uint16_t id, int32_t n,
                                     const std::vector<uint16_t>& values, const std::vector<std::string>& entryTexts)
    : CGump(0, 0, nullptr, nullptr, 1, 0, 0), title(text ? text : ""), menuSerial(serial), menuId(id),
      graphics(values), texts(entryTexts) {
    nameTag = "string picker gump";
    count = std::clamp<int32_t>(n, 0, int32_t(std::min(graphics.size(), texts.size())));
    graphics.resize(size_t(count));
    texts.resize(size_t(count));
    // The height depends on the wrapped title and rows, so it is summed before the window is
    // centred and its bitmap made.
    const int32_t titleHeight = wrappedHeight(TEXT_FONT, title.c_str(), 360);
    int32_t h = titleHeight + 106;
    for (const std::string& t : texts) h += wrappedHeight(TEXT_FONT, t.c_str(), 330) + 6;
    width = WIDTH;
    height = h;
    stride = width;
    x = (GraphicManager::screenWidth - width) / 2;
    y = (GraphicManager::screenHeight - height) / 2;
    artId = BACKGROUND_ART;
    auto b = std::make_unique<Bitmap16>(uint16_t(width), uint16_t(std::clamp(height, 0, 0xFFFF)));
    DrawResizableFrameFull(BACKGROUND_ART, *b, 1);
    drawText(*b, TEXT_FONT, 20, 16, title.c_str(), width - 40);
    int32_t rowY = titleHeight + 36;
    for (int32_t i = 0; i < count; ++i) {
        auto* toggle = new CToggleControlGump(20, rowY, this, 5002, 5003, TEXT_FONT, TEXT_HUE, nullptr, 0, 0, 0);
        toggle->Attach(this);
        // Kept in entry order: SendChoice uses a toggle's index for both the menu position and the
        // graphic.
        toggles.push_back(toggle);
        drawText(*b, TEXT_FONT, 50, rowY + 2, texts[size_t(i)].c_str(), 330);
        rowY += 2 + wrappedHeight(TEXT_FONT, texts[size_t(i)].c_str(), 330) + 6;
    }
    // The bitmap is handed over only after the last row's text is drawn, since b is empty after
    // the move.
    setFrame(0, std::move(b));
    (new CButtonGump(40, height - 44, this, CButtonGump::PUSH, 0, [this] { SendCancel(); }, 5200, 5201, 0))
        ->Attach(this);
    (new CButtonGump(160, height - 44, this, CButtonGump::PUSH, 0, [this] { SendChoice(); }, 5042, 5043, 0))
        ->Attach(this);
}

// Makes the toggles act as one group: the clicked one ends up checked, even if it was already, and
// the others are unchecked. Only toggles whose state changes are redrawn, and clicks on other
// children are ignored.
void CStringPickerGump::HandleChildClick(CGump* child) {
    auto* picked = dynamic_cast<CToggleControlGump*>(child);
    if (!picked) return;
    for (const GumpRef& ref : toggles) {
        auto* t = dynamic_cast<CToggleControlGump*>(ref.get());
        if (!t) continue;
        const uint8_t want = t == picked ? 1 : 0;
        if (t->checked != want) {
            t->checked = want;
            t->Redraw();
        }
    }
}

// Sends the first checked toggle; the second row goes out as position 2 with graphics[1] and hue
// 0. With none checked, a notice opens and the picker stays open for another try.
void CStringPickerGump::SendChoice() {
    for (size_t i = 0; i < toggles.size(); ++i) {
        const auto* t = dynamic_cast<const CToggleControlGump*>(toggles[i].get());
        if (!t || !t->checked) continue;
        sendMenuResponse(menuSerial, menuId, uint16_t(i + 1), graphics[i], 0);
        Close();
        return;
    }
    CGumpManager::OpenWaitingGump("Must choose one to continue.", nullptr, 0, 0, 0);
}

void CStringPickerGump::SendCancel() {
    sendMenuResponse(menuSerial, menuId, 0, 0, 0);
    Close();
}

// A right click counts as a cancel, so the menu still gets its answer.
void CStringPickerGump::HandleRButtonUp(int32_t, int32_t) {
    MouseManager::ReleaseCapture();
    SendCancel();
}

void CStringPickerGump::CloseSteps() {
    // Released only if it names this window, so that another waiting window keeps its place.
    if (CGumpManager::waitingGump.is(this)) CGumpManager::waitingGump.reset();
    CGump::CloseSteps();
}

// ---- The string query ----

CStringQueryGump::CStringQueryGump(uint32_t querySerial, uint16_t parent, const char* prompt, int32_t cancelFlag,
                                   int32_t queryStyle, uint32_t maximum, const char* text)
    : CGump(121, 102, nullptr, nullptr, 1, 0, 0), serial(querySerial), parentId(parent), text(prompt ? prompt : ""),
      cancel(cancelFlag), style(queryStyle), maxLength(maximum), description(text ? text : "") {
    nameTag = "string query gump";
    artId = BACKGROUND_ART;
    setFrame(0, artFrame(BACKGROUND_ART, width, height));
    stride = frame(0)->width;
    drawText(*frame(0), QUERY_FONT, 60, 50, this->text.c_str(), width - 120);
    drawText(*frame(0), QUERY_FONT, 60, 125, description.c_str(), width - 60);
    // Other styles get no field, and their reply then carries an empty text.
    if (style == STYLE_TEXT || style == STYLE_NUMBER) {
        // Compared as unsigned before the cast, so a maximum of 0xFFFFFFFF becomes MAX_CHARS and
        // not -1.
        const int32_t limit = int32_t(std::min<uint32_t>(maxLength, CInputControlGump::MAX_CHARS));
        auto* field = new CInputControlGump(60, 130, this, 1141, 1142,
                                            style == STYLE_NUMBER ? CInputControlGump::MODE_NUMBER
                                                                  : CInputControlGump::MODE_TEXT,
                                            limit, TEXT_FONT, TEXT_HUE, 1, 0, 0);
        field->hoverArt = 1143;
        field->Attach(this);
        field->Redraw();
        entry = field;
        CGumpManager::SetInputFocus(field);
    }
    auto button = [this](int32_t bx, int32_t up, int32_t down, int32_t lit, ButtonCallback call) {
        auto* b = new CButtonGump(bx, 190, this, CButtonGump::PUSH, 0, std::move(call), up, down, 0);
        b->hoverArt = lit;
        b->Attach(this);
    };
    // Bit 0 of the flag offers a cancel: OK and Cancel side by side, or else OK alone nearer the
    // middle. HandleEscape tests the same bit.
    if (cancel & 1) {
        button(117, 1147, 1148, 1149, [this] { OnOK(); });
        button(204, 1144, 1145, 1146, [this] { OnCancel(); });
    } else {
        button(161, 1147, 1148, 1149, [this] { OnOK(); });
    }
    CGumpManager::waitingGump = this;
}

// Button is 1 for OK and 0 for cancel; the entered text goes along in both cases. The window
// closes even when there is no connection to send on.
void CStringQueryGump::reply(uint8_t button) {
    std::string answer;
    if (const auto* field = dynamic_cast<const CInputControlGump*>(entry.get())) {
        if (field->mode == CInputControlGump::MODE_NUMBER) {
            // Enough for any 32-bit number: the longest, -2147483648, takes 11 characters and the
            // terminator.
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", field->GetNumber());
            answer = digits;
        } else {
            answer = field->GetText();
        }
    }
    if (CApp::gameConnection) {
        // Sized from the answer, whose length varies, with 16 bytes more for the other fields.
        std::vector<uint8_t> bytes(answer.size() + 16);
        PacketBuffer packet(bytes.data(), bytes.size());
        PacketManager::BuildTextEntryReply(packet, serial, parentId, button, answer.c_str());
        CClientSock::SendPacket(CApp::gameConnection, packet);
    }
    Close();
}

void CStringQueryGump::OnOK() { reply(1); }
void CStringQueryGump::OnCancel() { reply(0); }

void CStringQueryGump::HandleEscape() {
    // Without a cancel option, Escape does nothing and the query stays open.
    if (cancel & 1) OnCancel();
}

void CStringQueryGump::CloseSteps() {
    if (CGumpManager::waitingGump.is(this)) CGumpManager::waitingGump.reset();
    CGump::CloseSteps();
}
