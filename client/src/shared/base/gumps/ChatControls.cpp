/*
 * Builds the chat controls from gumps that draw into their own 16-bit bitmap and report to the
 * gump that holds them. Mouse input a control does not use goes up to the parent in the parent's
 * coordinates, while scroll steps, chosen rows and entered text travel up through the ChatBaseGump
 * operations. The text box holds its lines oldest first and lays them out from the bottom edge
 * upwards, using two numbers: total, the height of the lines less the height of the box, and
 * scroll, which equals total when the newest line is at the bottom. A change to lines or scroll
 * therefore updates these first, then tells the owner, then draws, and it stops in between if the
 * owner closed the box. Measuring and drawing both run under ChatTextSettings, so that stored
 * heights match what is drawn.
 */
#include "gumps/ChatControls.h"

#include <algorithm>
#include <cstring>

#include "app/ConfigOptions.h"
#include "app/UnicodeString.h"
#include "app/config.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/LanguageTranslationServer.h"
#include "windows/ScrollBarFraction.h"
#include "world/GraphicManager.h"

namespace {


// Drops everything above the 15 colour bits before converting, so a colour with stray high bits
// still gives a valid pixel.
uint16_t inBuffer(int32_t colour) {
    const uint16_t c = uint16_t(colour & 0x7FFF);
    return GraphicManager::InDisplayFormat(c);
}

// The bits a pixel uses: all 16 in 565 mode, 15 otherwise. Draw applies it after inverting, so
// that the unused top bit stays clear.
uint16_t pixelMask() { return GraphicManager::getUse565() ? 0xFFFF : 0x7FFF; }

}  // namespace

// ---- The base ----

ChatBaseGump* AsChatGump(CGump* gump) {
    // The virtual flags are asked first and the cast decides last, so a gump that answers yes but
    // is not a ChatBaseGump still gives null, as a null gump does.
    return gump && (gump->HasChatControls() || gump->IsGMChatPart()) ? dynamic_cast<ChatBaseGump*>(gump) : nullptr;
}

// The text climbs one level per call, and each level names itself as the source, so the receiver
// sees its own direct child and not the gump that was clicked. The climb ends at an override or at
// a parent outside the family.
void ChatBaseGump::OnRowChosen(const char16_t* text, CGump*) {
    if (ChatBaseGump* owner = AsChatGump(parent)) owner->OnRowChosen(text, this);
}

// A child at x = 10 that is pressed at px = 3 gives its parent 13. No member is touched after the
// parent's handler returns, since that handler may close this gump; keep it so in the three
// functions that follow too.
int ChatBaseGump::ForwardLButtonDown(int32_t px, int32_t py) {
    if (!parent) return 0;
    parent->HandleLButtonDown(px + x, py + y);
    return 1;
}

int ChatBaseGump::ForwardLButtonUp(int32_t px, int32_t py) {
    if (!parent) return 0;
    parent->HandleLButtonUp(px + x, py + y);
    return 1;
}

int ChatBaseGump::ForwardMouseDrag(int32_t px, int32_t py) {
    if (!parent) return 0;
    parent->HandleMouseDrag(px + x, py + y);
    return 1;
}

int ChatBaseGump::ForwardRButtonUp(int32_t px, int32_t py) {
    if (!parent) return 0;
    parent->HandleRButtonUp(px + x, py + y);
    return 1;
}

// Replaces frame 0 and sets width, height and stride to match, so callers must draw the content
// again afterwards. The upper clamp matters because Bitmap16 takes 16-bit sizes: a width of 70000
// would otherwise wrap to 4464 while the gump still claimed 70000.
Bitmap16* ChatBaseGump::makeBitmap(int32_t w, int32_t h) {
    w = std::clamp(w, 1, 0xFFFF);
    h = std::clamp(h, 1, 0xFFFF);
    if (frameCount < 1) allocateFrames(1);
    width = w;
    height = h;
    stride = w;
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(w), uint16_t(h)));
    return frame(0);
}

// ---- Tiles ----

namespace {

// Lays pieces from the start until the end is reached. With art 20 wide and a length of 50, the
// pieces at 0 and 20 are drawn whole, and the one at 40 is clipped to its first 10 columns.
void drawTiled(Bitmap16& bitmap, int art, int32_t x, int32_t y, int32_t length, bool vertical) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    const int32_t step = vertical ? h : w;
    // A missing art has size 0, and a step of 0 would keep the loop below from ever ending.
    if (step <= 0 || length <= 0) return;
    const int32_t end = (vertical ? y : x) + length;
    // The span cut to the bitmap: the last piece stops at whichever comes first.
    const KVRect span = vertical ? KVRect{x, y, x + w, end} : KVRect{x, y, end, y + h};
    KVRect clip;
    ClipRect(span, KVRect{0, 0, bitmap.width, bitmap.height}, clip);
    for (int32_t at = vertical ? y : x; at < end; at += step) {
        const int32_t px = vertical ? x : at, py = vertical ? at : y;
        if (at + step > end)
            DrawGumpArtClipped(CopySpan, art, clip, px, py, bitmap.data(), bitmap.width, bitmap.height);
        else
            DrawGumpArt(CopySpan, art, px, py, bitmap.data(), bitmap.width, bitmap.height);
    }
}

}  // namespace

void DrawTiledHorizontal(Bitmap16& bitmap, int art, int32_t x, int32_t y, int32_t length) {
    drawTiled(bitmap, art, x, y, length, false);
}

void DrawTiledVertical(Bitmap16& bitmap, int art, int32_t x, int32_t y, int32_t length) {
    drawTiled(bitmap, art, x, y, length, true);
}

// ---- The border ----

ChatBorder::ChatBorder(CGump* owner) {
    // A 1 x 1 bitmap stands in until SetLayout gives the real size, so the gump has a frame from
    // the moment it is attached.
    nameTag = "ChatBorder";
    makeBitmap(1, 1);
    Attach(owner);
}

// The thickness comes from the art and the length from the caller. The bitmap is made anew at each
// call, so a border can be moved or given other art by calling this again.
void ChatBorder::SetLayout(int vertical, int art, int32_t px, int32_t py, int32_t length) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    x = px;
    y = py;
    Bitmap16* b = vertical ? makeBitmap(w, length) : makeBitmap(length, h);
    if (vertical)
        DrawTiledVertical(*b, art, 0, 0, length);
    else
        DrawTiledHorizontal(*b, art, 0, 0, length);
}

void ChatBorder::HandleMouseIdle() {
    if (parent) parent->HandleMouseIdle();
}

// ---- The scroll bar ----

ChatScrollBar::ChatScrollBar(CGump* owner) {
    nameTag = "ChatScrollBar";
    makeBitmap(1, 1);
    // Makes one arrow button as a child of the bar. Its value, 0 for up and 1 for down, is what
    // HandleButtonPress hands to the owner's OnScrollBarStep; ScrollLine reads its argument in the
    // same sense.
    auto arrow = [this](int32_t value, int32_t up, int32_t down) {
        auto* b = new CButtonGump(0, 0, this, CButtonGump::AUTO_REPEAT, 0, [this] { ForwardButtonPress(this); }, up,
                                  down, 0);
        b->value = value;
        b->copyOption = 1;
        b->Attach(this);
        return b;
    };
    upButton = arrow(0, UP_ART, UP_PRESSED_ART);
    downButton = arrow(1, DOWN_ART, DOWN_PRESSED_ART);
    // The thumb needs the up button's height, so the buttons come first. SetBounds replaces this
    // thumb once the height of the bar is known.
    thumb = new CThumbGump(0, upButton->height, 1, upButton->height, this, THUMB_ART);
    thumb->Attach(this);
    Attach(owner);
}

// Can be called again at any time to move or resize the bar. The buttons are kept and moved, while
// the thumb is closed and built again because its travel depends on the height.
void ChatScrollBar::SetBounds(int32_t px, int32_t py, int32_t h) {
    int32_t trackW = 0, trackH = 0;
    GetGumpArtSize(TRACK_ART, &trackW, &trackH);
    x = px;
    y = py;
    Bitmap16* b = makeBitmap(trackW, h);
    // The height read here and below is the member that makeBitmap has just set, so these lines
    // must stay after that call.
    DrawTiledVertical(*b, TRACK_ART, 0, 0, height);
    downButton->x = 0;
    downButton->y = height - downButton->height;
    // The thumb keeps its distance in pixels from the top of its travel, not its fraction: 40
    // pixels down stays 40 pixels down, or becomes the new maximum if the travel is now shorter.
    const int32_t oldPosition = thumb ? thumb->y - thumb->minY : 0;
    if (thumb) thumb->Close();
    thumb = new CThumbGump(0, upButton->height, 1, height - downButton->height, this, THUMB_ART);
    thumb->y = std::clamp(thumb->minY + oldPosition, thumb->minY, thumb->maxY);
    thumb->Attach(this);
}

void ChatScrollBar::HandleButtonPress(int32_t value) {
    if (ChatBaseGump* owner = AsChatGump(parent)) owner->OnScrollBarStep(value, this);
}

void ChatScrollBar::HandleScroll(int32_t position, int32_t range, CGump*) {
    if (ChatBaseGump* owner = AsChatGump(parent)) owner->OnScrollBarMoved(position, range, this);
}

// Hands the press to one of the arrow buttons in that button's own coordinates, so the track
// scrolls by the same route as the arrows. Without a thumb it goes to the down button.
void ChatScrollBar::HandleLButtonDown(int32_t px, int32_t py) {
    CButtonGump* button = thumb && py < thumb->y ? upButton : downButton;
    const GumpRef self(this);
    // The button and the flag are recorded before the press is passed on, because the step runs
    // inside that call.
    pressedButton = GumpRef(button);
    pressed = 1;
    // The first step runs at once; it may close the bar's window.
    button->HandleLButtonDown(px - button->x, py - button->y);
    // Members may be read again only once the handle shows that the bar is still open. If just the
    // button has gone, the press ends here.
    if (!self) return;
    if (!pressedButton) pressed = 0;
}

void ChatScrollBar::HandleLButtonUp(int32_t px, int32_t py) {
    pressed = 0;
    MouseManager::ReleaseCapture();
    // The handle gives null if the button closed while it was held, and then there is nothing to
    // release.
    if (CGump* button = pressedButton.get()) button->HandleLButtonUp(px - button->x, py - button->y);
    pressedButton.reset();
}

void ChatScrollBar::HandleMouseIdle() { ScrollBarPressIdle(this); }

// ---- The text settings ----

bool ChatTextPopupMode = false;

// The current settings are saved in the initializers, before anything is changed, and the
// destructor puts back all three. The early return for the popup therefore needs no restoring path
// of its own.
ChatTextSettings::ChatTextSettings()
    : m_font(UnicodeGetFont()), m_space(UnicodeGetSpaceWidth()), m_gap(UnicodeGetCharGap()) {
    if (ChatTextPopupMode) {
        UnicodeSetFont(1);
        return;
    }
    UnicodeSetFont(Option(FontOption::ChatFontNumber));
    // A width the font layer finds unreasonable would show its message box at every line.
    const int space = Config.chatSpaceWidth >= 1 && Config.chatSpaceWidth <= 20 ? Config.chatSpaceWidth : 6;
    if (space != m_space) UnicodeSetSpaceWidth(space);
    UnicodeSetCharGap(Config.chatAntiAlias);
}

ChatTextSettings::~ChatTextSettings() {
    UnicodeSetFont(m_font);
    if (UnicodeGetSpaceWidth() != m_space) UnicodeSetSpaceWidth(m_space);
    UnicodeSetCharGap(m_gap);
}

// ---- The text box ----

ChatTextBox::ChatTextBox(CGump* owner, int wrapFlag, int listFlag, int32_t maximum, int32_t id, int32_t back)
    : boxId(id), wrap(wrapFlag), listMode(listFlag), maxLines(std::max(maximum, 1)), background(back) {
    nameTag = "ChatTextBox";
    makeBitmap(1, 1);
    Attach(owner);
}

// With a total of 54, scroll may run from 0 (oldest line at the top) to 54 (newest at the bottom).
// A total of 0 or less means the lines do not overfill the box; the only position is then the
// total itself, which keeps them against the bottom edge.
int32_t ChatTextBox::clampScroll(int32_t value) const {
    if (total <= 0) return total;
    return std::clamp(value, 0, total);
}

// Reports the position so that the owner can follow it, for example with a scroll bar. The handle
// is taken before the call because the owner may close the box; on false the caller must return
// without touching a member. Having no owner counts as still open.
bool ChatTextBox::tellOwner() {
    ChatBaseGump* owner = AsChatGump(parent);
    if (!owner) return true;
    const GumpRef self(this);
    owner->OnTextScrolled(scroll, total, boxId);
    return bool(self);
}

// Wrapped height depends on the box width and the text settings, so a stored height is good only
// until one of them changes. The minimum gives an empty line a full row.
void ChatTextBox::measure(Line& line) const {
    ChatTextSettings settings;
    int w = 0, h = 0, baseline = 0;
    if (wrap)
        UnicodeCalcWrappedInfo(line.text.c_str(), lineWidth(), &w, &h, &baseline);
    else
        UnicodeCalcInfo(line.text.c_str(), &w, &h, &baseline);
    line.height = std::max<int32_t>(h, MIN_LINE_HEIGHT);
}

// The bitmap comes first because Relayout wraps to the new width and subtracts the new height.
void ChatTextBox::SetBounds(int32_t px, int32_t py, int32_t w, int32_t h) {
    x = px;
    y = py;
    makeBitmap(std::max(w, 1), std::max(h, 1));
    Relayout();
}

// Adds the line at the end, recycling the oldest once maxLines is reached. A reader at the bottom
// follows the new line, and one who has scrolled up keeps the same lines in view. With total 54
// and scroll 20, recycling an 18-pixel line gives 36 and 2, and a new 18-pixel line then gives 54
// and 2.
void ChatTextBox::AddLine(const char16_t* text, int32_t colour, int32_t colour2, int32_t first, int32_t last,
                          const char* language) {
    if (!text) text = u"";
    std::list<Line>::iterator line;
    if (lineCount >= maxLines && !m_lines.empty()) {
        // The oldest line is reused for the new one.
        line = m_lines.begin();
        // Everything moves up by the height of the removed line, so total and scroll drop
        // together. This must happen before measure overwrites the old height.
        total -= line->height;
        scroll = clampScroll(scroll - line->height);
        m_lines.splice(m_lines.end(), m_lines, line);
    } else {
        m_lines.emplace_back();
        line = std::prev(m_lines.end());
        ++lineCount;
    }
    line->colour = colour;
    line->colour2 = colour2;
    line->first = first;
    line->last = last;
    std::memset(line->language, 0, sizeof line->language);
    // Copies at most three characters into the cleared four-byte array, so the terminator always
    // remains.
    if (language) std::strncpy(line->language, language, 3);
    line->text = text;
    measure(*line);
    // Must be tested before total grows, or a view at the bottom would no longer look like one.
    const bool atBottom = scroll == total;
    total += line->height;
    scroll = atBottom ? total : clampScroll(scroll);
    if (!tellOwner()) return;
    Draw();
}

// The text is the key: the first line with equal text is restyled where it stands, and without a
// match a new one is added. Equal text keeps its height, so neither measuring nor a report to the
// owner is needed.
void ChatTextBox::SetLine(const char16_t* text, int32_t colour, int32_t colour2, int32_t first, int32_t last,
                          const char* language) {
    if (!text) text = u"";
    for (Line& line : m_lines) {
        if (line.text != text) continue;
        line.colour = colour;
        line.colour2 = colour2;
        line.first = first;
        line.last = last;
        std::memset(line.language, 0, sizeof line.language);
        if (language) std::strncpy(line.language, language, 3);
        Draw();
        return;
    }
    AddLine(text, colour, colour2, first, last, language);
}

// Removes the first line with exactly this text. A view at the bottom stays there; otherwise
// scroll keeps its value, cut to the smaller total.
void ChatTextBox::RemoveLine(const char16_t* text) {
    if (!text) return;
    auto it = std::find_if(m_lines.begin(), m_lines.end(), [&](const Line& l) { return l.text == text; });
    if (it == m_lines.end()) return;
    const bool atBottom = scroll == total;
    total -= it->height;
    scroll = atBottom ? total : clampScroll(scroll);
    m_lines.erase(it);
    --lineCount;
    if (!tellOwner()) return;
    Draw();
}

void ChatTextBox::ClearLines() {
    for (const Line& line : m_lines) total -= line.height;
    m_lines.clear();
    lineCount = 0;
    // The view stays at the bottom, so that the lines that follow stay in view.
    scroll = clampScroll(total);
    if (!tellOwner()) return;
    Draw();
}

void ChatTextBox::SetScrollPos(int32_t position) {
    scroll = clampScroll(position);
    if (!tellOwner()) return;
    Draw();
}

// Maps a thumb position to a scroll value: position 30 of a range of 120 with a total of 200 gives
// 50. The product is taken in 64 bits so that it cannot overflow. Unlike SetScrollPos it does not
// report to the owner.
void ChatTextBox::SetScrollFraction(int32_t position, int32_t range) {
    if (total <= 0 || range <= 0) return;
    scroll = clampScroll(int32_t(int64_t(position) * total / range));
    Draw();
}

// Moves by the fixed minimum line height, whatever the height of the lines in view. At either end
// nothing changes, and the owner is not told.
void ChatTextBox::ScrollLine(int down) {
    const int32_t before = scroll;
    scroll = clampScroll(scroll + (down ? MIN_LINE_HEIGHT : -MIN_LINE_HEIGHT));
    if (scroll == before) return;
    if (!tellOwner()) return;
    Draw();
}

// Works out total from nothing instead of adjusting it, which is needed after a change of width,
// height or text settings. The view jumps to the newest line. The sum is kept in 64 bits and
// clamped to half the 32-bit range, leaving room for later additions.
void ChatTextBox::Relayout() {
    int64_t sum = 0;
    for (Line& line : m_lines) {
        measure(line);
        sum += line.height;
    }
    total = int32_t(std::clamp<int64_t>(sum - height, INT32_MIN / 2, INT32_MAX / 2));
    scroll = total;
    if (!tellOwner()) return;
    Draw();
}

// For a newest line whose text was edited in place: only the difference in height goes into total,
// and the view returns to the bottom so that the edited line is seen.
void ChatTextBox::RemeasureLast() {
    if (m_lines.empty()) return;
    Line& line = m_lines.back();
    const int32_t before = line.height;
    measure(line);
    total += line.height - before;
    scroll = total;
    if (!tellOwner()) return;
    Draw();
}

// ---- The input line ----

bool ChatTextBox::enterLine() {
    if (m_lines.empty()) return true;
    const GumpRef self(this);
    int answer = 1;
    if (ChatBaseGump* owner = AsChatGump(parent)) {
        // The owner gets a copy, because its handler may change or clear the lines while it still
        // reads the text.
        const std::u16string text = m_lines.back().text;
        answer = owner->OnTextEntered(text.c_str(), this);
    }
    if (!self) return false;
    if (answer && !m_lines.empty()) {
        const Line& last = m_lines.back();
        // With maxLines of 1, AddLine recycles this very line and clears its language before
        // copying the new one, so the style must come from a copy.
        const Line copy = last;
        // Set before AddLine, which draws. A hidden caret, below 0, stays hidden; a visible one
        // goes to the start of the new empty line.
        caret = caret < 0 ? caret : 0;
        AddLine(u"", copy.colour, copy.colour2, copy.first, copy.last, copy.language);
    }
    return bool(self);
}

void ChatTextBox::takeInput(const char16_t* text, bool append) {
    if (m_lines.empty()) AddLine(u"", 0, 0, -1, -1, nullptr);
    if (!IsOpen() || m_lines.empty()) return;
    std::u16string t = text ? text : u"";
    // One trailing "$" is a command to enter and not part of the text: "hello$" enters "hello",
    // and "a$$" enters "a$".
    const bool submit = !t.empty() && t.back() == u'$';
    if (submit) t.pop_back();
    Line& line = m_lines.back();
    if (append)
        line.text += t;
    else
        line.text = t;
    // A shorter text pulls the caret back to its end. Appending does not move the caret, and a
    // hidden one stays hidden.
    if (caret > int32_t(line.text.size())) caret = int32_t(line.text.size());
    RemeasureLast();
    if (submit && IsOpen()) enterLine();
}

void ChatTextBox::SetInputText(const char16_t* text) { takeInput(text, false); }
void ChatTextBox::AppendInputText(const char16_t* text) { takeInput(text, true); }

std::u16string ChatTextBox::GetInputText() const { return m_lines.empty() ? u"" : m_lines.back().text; }

int32_t ChatTextBox::GetInputHeight() const { return m_lines.empty() ? 0 : m_lines.back().height; }

// Measures a copy afresh, so the stored height and total stay untouched. Unlike GetInputHeight it
// gives 0 for a line without text and adds 4 pixels to the rest.
int32_t ChatTextBox::MeasureInputHeight() const {
    if (m_lines.empty() || m_lines.back().text.empty()) return 0;
    Line copy = m_lines.back();
    measure(copy);
    return copy.height + 4;
}

void ChatTextBox::MoveCaretToEnd() {
    caret = m_lines.empty() ? 0 : int32_t(m_lines.back().text.size());
    Draw();
}

// ---- Drawing ----

const ChatTextBox::Line* ChatTextBox::GetLineAtCursor(int32_t* top) const {
    int px = 0, py = 0;
    MouseManager::GetCursorPos(px, py);
    int32_t gx = px, gy = py;
    ScreenToGumpCoords(gx, gy);
    if (gx < 0 || gy < 0 || gx >= width || gy >= height) return nullptr;
    // The lower edge of the newest line. With height 100 and total 54, scroll 54 puts it at 100,
    // the bottom of the box, and scroll 0 puts it at 154, out of view below.
    int64_t bottom = int64_t(total) + height - scroll;
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
        const int64_t lineTop = bottom - it->height;
        if (gy >= lineTop && gy < bottom) {
            if (top) *top = int32_t(lineTop);
            return &*it;
        }
        if (lineTop < 0) break;
        bottom = lineTop;
    }
    return nullptr;
}

void ChatTextBox::Draw() {
    Bitmap16* b = frame(0);
    if (!b || b->pixels.empty()) return;
    if (background < 0) {
        int32_t w = 0, h = 0;
        GetGumpArtSize(-background, &w, &h);
        // A missing art turns the background into colour 0 for good, so later draws no longer look
        // for it.
        if (w <= 0 || h <= 0) background = 0;
    }
    if (background < 0) {
        FillBitmap16(*b, 0);
        DrawTiledFill(-background, *b);
    } else {
        const int32_t c = background & 0x7FFF;
        // For 565, red and green move up one bit and blue stays, with the lowest green bit left 0:
        // 0x7FFF becomes 0xFFDF.
        const uint16_t p = GraphicManager::getUse565() ? uint16_t((c >> 5) << 6 | (c & 0x1F)) : uint16_t(c);
        FillBitmap16(*b, p);
    }
    ChatTextSettings settings;
    // The two pixels left free on each side are the four that lineWidth subtracts, so wrapped text
    // fits the clip.
    const KVRect clip{2, 0, width - 2, height};
    int64_t bottom = int64_t(total) + height - scroll;
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
        const int64_t top = bottom - it->height;
        // Lines wholly below the box are skipped but still move the edge up; the walk ends at the
        // first line that starts above the top.
        if (top < height) {
            const int32_t ty = int32_t(std::max<int64_t>(top, INT32_MIN / 2));
            if (wrap)
                UnicodeDrawWrappedTwoColor(b->data(), lineWidth(), b->width, it->text.c_str(), 2, ty,
                                           inBuffer(it->colour), clip, inBuffer(it->colour2), it->first, it->last);
            else
                UnicodeDrawStringTwoColor(b->data(), b->width, it->text.c_str(), 2, ty, inBuffer(it->colour), clip,
                                          inBuffer(it->colour2), it->first, it->last);
            // The caret stands in the newest line when that line is in view.
            if (it == m_lines.rbegin() && caret >= 0 && bottom > 0) {
                int cx = 0, cy = 0;
                const int index = std::min<int>(caret, int(it->text.size()));
                // Finds where the character at the caret would stand. An unwrapped line is
                // measured against a very large width, so that it does not break.
                UnicodeGetStringWrapEndXY(index, it->text.c_str(), wrap ? lineWidth() : 0x7FFF, &cx, &cy);
                UnicodeDrawString(b->data(), b->width, u"_", 2 + cx, ty + cy, inBuffer(0x7FFF), clip);
            }
        }
        if (top < 0) break;
        bottom = top;
    }
    if (listMode && m_hover) {
        int32_t top = 0;
        if (const Line* line = GetLineAtCursor(&top)) {
            const uint16_t mask = pixelMask();
            const int32_t y0 = std::max(top, 0), y1 = std::min(top + line->height, height);
            for (int32_t row = y0; row < y1; ++row)
                for (int32_t col = clip.left; col < clip.right; ++col) {
                    uint16_t& p = b->pixels[size_t(row) * b->width + size_t(col)];
                    // Inverts the row under the pointer. The background was filled again at the
                    // start of this call, so an earlier highlight is never inverted back.
                    p = uint16_t(~p & mask);
                }
        }
    }
}

// ---- Keys and the mouse ----

void ChatTextBox::HandleKey(int32_t key) {
    if (m_lines.empty()) return;
    Line& line = m_lines.back();
    const int32_t length = int32_t(line.text.size());
    // Without focus the caret is -1, and editing then starts at position 0.
    int32_t at = std::clamp(caret, 0, length);
    auto removeAt = [&] {
        if (at >= int32_t(line.text.size())) return;
        line.text.erase(size_t(at), 1);
        caret = at;
        RemeasureLast();
    };
    switch (key) {
        case 8:
            if (at > 0) --at;
            caret = at;
            removeAt();
            break;
        case 9:
            break;
        case 13:
            if (!enterLine()) return;
            break;
        case 27: {
            const GumpRef self(this);
            CGumpManager::ReleaseInputFocus();
            if (!self) return;
            break;
        }
        case ChatKeys::END:
        case ChatKeys::DOWN:
            caret = length;
            break;
        case ChatKeys::HOME:
        case ChatKeys::UP:
            caret = 0;
            break;
        case ChatKeys::LEFT:
            caret = std::max(at - 1, 0);
            break;
        case ChatKeys::RIGHT:
            caret = std::min(at + 1, length);
            break;
        case ChatKeys::DELETE_KEY:
            removeAt();
            break;
        default:
            // Codes 0xE000 to 0xE0FF stand for virtual keys and not characters, so one without a
            // case above, such as INSERT, types nothing.
            if (key <= 0 || key > 0xFFFF || (key >= 0xE000 && key < 0xE100)) break;
            if (!UnicodeHasGlyph(char16_t(key)) || length >= MAX_INPUT_LENGTH) break;
            line.text.insert(size_t(at), 1, char16_t(key));
            caret = at + 1;
            // The caret is set first because this call draws.
            RemeasureLast();
            break;
    }
    if (IsOpen()) Draw();
}

void ChatTextBox::HandleLButtonDown(int32_t px, int32_t py) {
    if (!listMode) ForwardLButtonDown(px, py);
}

// A list chooses its row on release, from where the pointer is then, so the press itself does
// nothing in list mode.
void ChatTextBox::HandleLButtonUp(int32_t px, int32_t py) {
    if (!listMode) {
        ForwardLButtonUp(px, py);
        return;
    }
    MouseManager::ReleaseCapture();
    const Line* line = GetLineAtCursor(nullptr);
    if (!line) return;
    // Copied because the owner's handler may remove the line or close the box while the text is in
    // use.
    const std::u16string text = line->text;
    if (ChatBaseGump* owner = AsChatGump(parent)) owner->OnRowChosen(text.c_str(), this);
}

void ChatTextBox::HandleMouseMove(int32_t, int32_t) {
    if (!listMode) return;
    m_hover = true;
    Draw();
}

void ChatTextBox::HandleMouseMoveAway() {
    if (!listMode) return;
    m_hover = false;
    Draw();
}

void ChatTextBox::HandleMouseDrag(int32_t px, int32_t py) {
    if (!listMode) {
        ForwardMouseDrag(px, py);
        return;
    }
    m_hover = true;
    Draw();
}

void ChatTextBox::HandleMouseIdle() {
    if (parent) parent->HandleMouseIdle();
}

// A caret of -1 is not drawn; MoveCaretToEnd brings it back.
void ChatTextBox::ReleaseFocus() {
    caret = -1;
    Draw();
}

// Name "A" with text "hi" gives "A: hi", and the separator is left out when either is empty. The
// range -1 to -1 marks no part for the second colour.
void ChatTranslationCallback(ChatTextBox* box, const char16_t* name, const char16_t* text) {
    if (!box) return;
    const std::u16string n = name ? name : u"", t = text ? text : u"";
    std::u16string line;
    line.reserve(n.size() + t.size() + 2 + 8);
    line += n;
    if (!n.empty() && !t.empty()) line += u": ";
    line += t;
    box->AddLine(line.c_str(), Option(ColorOption::ChatColorText), 0, -1, -1,
                 LanguageTranslationServer::getUserLanguageCode());
}
