/*
 * Implements the text fields' editing, mouse handling and drawing, plus the flow that lets a field
 * pick a player as its target. Keys enter through HandleKey, which passes control keys to the
 * parent and hands the rest to a text or a number editor; an accepted change redraws the bitmap
 * first and notifies the parent last. Text, caret and firstVisible are shared by editing, click
 * placement and drawing, so offsets are clamped to the current length before use. The template
 * holds the logic common to both character widths, and the concrete classes supply measuring and
 * painting.
 */
#include "gumps/InputControls.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "app/UnicodeString.h"
#include "app/WinMain.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/FontManager.h"
#include "gumps/Journal.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "world/GraphicManager.h"

bool IsNameSeparator(int c) { return c == ' ' || c == '-' || c == '.' || c == '\''; }

bool IsNotNameChar(int c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return !letter && !IsNameSeparator(c);
}

namespace {

// The arts of the selector arrow, the field frame and the art a focused login field swaps.
constexpr int32_t ARROW_ART = 2437;
constexpr int32_t PLAIN_ARROW_ART = 5009;
// Redraw compares artId with this and the next id to decide how far from the right edge the
// selector arrow sits: 11 pixels for this one, 15 for the narrow one.
constexpr int32_t WIDE_SELECTOR_ART = 2445;
constexpr int32_t NARROW_SELECTOR_ART = 2446;
constexpr int32_t FIELD_FRAME_ART = 3000;
constexpr uint16_t CARET_HUE = 902;
// One above CARET_HUE, in step with the UTF-16 field's text, which also passes hue + 1 to
// hueColour.
constexpr uint16_t UNICODE_CARET_HUE = 903;

// The field whose double click started target mode, and the field whose name request is out.
GumpRef g_pendingPlayerField;
// Both are GumpRef rather than raw pointers because the window can close while the player is still
// choosing or the server has not answered; get() then yields null.
GumpRef g_nameWaitingField;

bool isAsciiAlnum(int32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Counts storage units up to the terminator, so in UTF-16 text a surrogate pair counts as two.
template <class Ch>
int32_t unitsIn(const Ch* s) {
    int32_t n = 0;
    while (s[n]) ++n;
    return n;
}

// Colour 1 of hue number h in the back buffer's form.
uint16_t hueColour(int h) {
    // A hue number without an entry falls back to a fixed colour, so no null entry is
    // dereferenced.
    const HueEntry* entry = HueManager::GetHue(h);
    const uint16_t c = entry ? entry->colors[1] : uint16_t(0x7FFF);
    return GraphicManager::InDisplayFormat(c);
}

void clearBitmap(Bitmap16& bitmap) { std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), uint16_t(0)); }

}  // namespace

// ---- The shared editing of both twins ----

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::initField(int32_t px, int32_t py, int32_t w, int32_t h, int32_t fieldMode,
                                             int32_t max, int32_t fieldFont, int32_t fieldHue, int32_t isEditable,
                                             int32_t isCentred) {
    x = px;
    y = py;
    // Negative sizes become 0, since the bitmap below takes unsigned 16-bit dimensions and -1
    // would turn into 65535. Redraw returns early when the bitmap has no pixels.
    width = std::max(w, 0);
    height = std::max(h, 0);
    stride = width;
    mode = uint8_t(fieldMode);
    // A text never holds more than its buffer: a larger maximum would write past it.
    maximum = fieldMode == MODE_NUMBER ? max : std::min(max, MAX_CHARS);
    font = uint16_t(fieldFont);
    hue = uint16_t(fieldHue);
    editable = isEditable;
    centred = isCentred;
    // A number field starts at 0, which is displayed as one digit, so its caret begins after that
    // digit.
    caret = fieldMode == MODE_NUMBER ? 1 : 0;
    allocateFrames(1);
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height)));
}

template <class Ch, int Capacity>
int32_t CTextFieldGump<Ch, Capacity>::TextLength() const {
    return unitsIn(text);
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::SetText(const Ch* value) {
    // In a number field maximum bounds the value, not the length, so only the buffer limits the
    // text there. A negative maximum counts as 0 and leaves the text empty, as does a null value.
    const int32_t limit = mode == MODE_NUMBER ? MAX_CHARS : std::max(0, maximum);
    int32_t n = 0;
    if (value)
        for (; n < limit && value[n]; ++n) text[n] = value[n];
    text[n] = 0;
    caret = n;
    firstVisible = 0;
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::SetNumber(int32_t value) {
    number = value;
    // Sixteen units suffice for any 32-bit value: "-2147483648" takes 11 and the terminator one
    // more.
    Ch digits[16];
    formatNumber(digits);
    caret = unitsIn(digits);
    firstVisible = 0;
}

template <class Ch, int Capacity>
int32_t CTextFieldGump<Ch, Capacity>::backgroundArt() const {
    // The first state that applies and has an art wins: highlight, hover, empty text, then the
    // read-only or the normal art. An art of 0 means none is set, and the choice falls through to
    // the next state.
    if (highlighted && highlightArt) return highlightArt;
    if (hovered && hoverArt) return hoverArt;
    if (text[0] == 0 && emptyArt) return emptyArt;
    return readOnly ? secondArt : artId;
}

template <class Ch, int Capacity>
const Ch* CTextFieldGump<Ch, Capacity>::shownText(Ch* digits) const {
    // Text modes return the field's own buffer and leave digits untouched; number mode returns
    // digits, so the result lives only as long as the caller's array.
    if (mode != MODE_NUMBER) return text;
    formatNumber(digits);
    return digits;
}

template <class Ch, int Capacity>
int32_t CTextFieldGump<Ch, Capacity>::firstVisibleOf(const Ch* shown) const {
    // The text can become shorter than the stored scroll offset. With firstVisible 8 and five
    // units left this gives 5, the terminator, so callers never index past the end.
    return std::clamp(firstVisible, 0, unitsIn(shown));
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::starsFrom(Ch* stars) const {
    // The caller's array needs room for Capacity units: with no scroll a full text gives MAX_CHARS
    // stars and a terminator.
    const int32_t n = TextLength() - firstVisibleOf(text);
    std::fill(stars, stars + n, Ch('*'));
    stars[n] = 0;
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::ScrollToCaret() {
    // A fit field refuses text that is too wide, so it has nothing to scroll.
    if (fit) return;
    Ch digits[16];
    const Ch* shown = shownText(digits);
    const int32_t length = unitsIn(shown);
    firstVisible = firstVisibleOf(shown);
    // Measures 12 pixels less than the field's width, which leaves room for the margins and the
    // caret behind the last character.
    const int32_t fits = charsInWidth(shown + firstVisible, width - 12);
    if (caret < firstVisible + fits) return;
    const int32_t from = std::min(firstVisible + fits, length);
    // d is the width of the units between the first one that does not fit and the caret. Leading
    // characters are dropped until they make up for it: if 10 units of 8 pixels fit and the caret
    // is at 12, d is 16 and two characters leave on the left.
    int32_t d = widthOfN(std::min(caret, length) - from, shown + from);
    // Stopping at length - 1 keeps at least one character in view, however wide the missing part
    // is.
    while (d > 0 && firstVisible < length - 1) {
        d -= charWidth(shown[firstVisible]);
        ++firstVisible;
    }
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::notifyChange() {
    Redraw();
    // The window may close itself and this field with it: nothing of the field is touched after.
    if (parent) parent->HandleChildClick(this);
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::scrollBack() {
    // Jumps back 8 units instead of one, so the text before the caret comes into view too: caret
    // 19 with firstVisible 20 gives 12. One jump is enough because the editing keys move the caret
    // left by at most one unit.
    if (caret < firstVisible) firstVisible = std::max(0, firstVisible - 8);
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::HandleKey(int32_t key) {
    // A read-only field ignores every key, including Tab, Enter and Escape, which then do not
    // reach the parent from here.
    if (readOnly) return;
    switch (key) {
        case 9:
            if (parent) parent->HandleTab();
            return;
        case 13:
            if (parent) parent->HandleEnter();
            return;
        case 27:
            if (parent) parent->HandleEscape();
            return;
        default:
            break;
    }
    if (mode == MODE_NUMBER) numberKey(key);
    else textKey(key);
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::textKey(int32_t key) {
    const int32_t length = TextLength();
    // SetText keeps the caret valid, but text and caret are public members that other code can set
    // directly; the memmove sizes below rely on 0 <= caret <= length.
    caret = std::clamp(caret, 0, length);
    switch (key) {
        case 8:
            if (length == 0) return;
            if (caret > 0) {
                // The count includes the terminator: with "abcd" and the caret at 2, three units
                // ('c', 'd' and 0) move down one place and give "acd".
                std::memmove(text + caret - 1, text + caret, sizeof(Ch) * size_t(length - caret + 1));
                --caret;
            }
            scrollBack();
            notifyChange();
            return;
        case KEY_DELETE:
            if (caret >= length) return;
            // Closes the gap at the caret and takes the terminator along; the caret stays, so the
            // following character is now under it.
            std::memmove(text + caret, text + caret + 1, sizeof(Ch) * size_t(length - caret));
            scrollBack();
            notifyChange();
            return;
        case KEY_END:
            caret = length;
            ScrollToCaret();
            Redraw();
            return;
        case KEY_HOME:
            // Home, Left and Right work only in plain text mode, whereas End, Backspace and Delete
            // also act on a selector's text.
            if (mode != MODE_TEXT || caret == 0) return;
            caret = 0;
            firstVisible = 0;
            Redraw();
            return;
        case KEY_LEFT:
            if (mode != MODE_TEXT || caret == 0) return;
            --caret;
            scrollBack();
            Redraw();
            return;
        case KEY_RIGHT:
            if (mode != MODE_TEXT || caret >= length) return;
            ++caret;
            ScrollToCaret();
            Redraw();
            return;
        default:
            // Codes from 0xE000 up are the non-character keys, so the ones without a case here,
            // such as KEY_UP and KEY_DOWN, are dropped instead of typed.
            if (key >= 0 && key < 0xE000) typeCharacter(key);
            return;
    }
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::typeCharacter(int32_t key) {
    if (!hasGlyph(key)) return;
    if (alphanumericOnly && !isAsciiAlnum(key)) return;
    if (!passesOwnClass(key)) return;
    const int32_t length = TextLength();
    // Keeping length below maximum, which initField caps at MAX_CHARS for text, guarantees that
    // the shifted terminator still lands inside the buffer.
    if (length >= maximum) return;
    // Opens a gap at the caret by moving the tail and its terminator up one place: "abcd" with the
    // caret at 2 becomes "ab", a free unit, then "cd".
    std::memmove(text + caret + 1, text + caret, sizeof(Ch) * size_t(length - caret + 1));
    text[caret] = Ch(key);
    ++caret;
    ScrollToCaret();
    // A character that overflows a multi-line or fit field is taken out again by the field's
    // own Backspace, which notifies the parent once.
    if ((multiLine || fit) && overflows()) {
        HandleKey(8);
        return;
    }
    notifyChange();
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::numberKey(int32_t key) {
    Ch digits[16];
    switch (key) {
        case 8:
        case KEY_DELETE:
            if (number == 0) return;
            // Both keys remove the last digit wherever the caret is. Division truncates toward
            // zero, so 123 becomes 12, -12 becomes -1, and 5 becomes 0.
            number /= 10;
            // The caret never goes below 1, because even the value 0 shows a digit.
            if (caret != 1) --caret;
            scrollBack();
            notifyChange();
            return;
        case KEY_END: {
            const int32_t n = unitsIn(shownText(digits));
            if (caret < n) caret = n;
            Redraw();
            return;
        }
        default:
            break;
    }
    if (key < '0' || key > '9') return;
    // In 64 bits: a value past the 32-bit range is refused rather than wrapped.
    const int64_t value = int64_t(number) * 10 + (number < 0 ? -(key - '0') : key - '0');
    // The number is checked by value, not by digit count: with a maximum of 500, typing 1 after 50
    // would make 501 and is refused. As maximum is itself 32-bit, this also bounds the cast below
    // from above.
    if (value > maximum || value < INT32_MIN) return;
    number = int32_t(value);
    // Typing over a lone 0 replaces it, so the caret can end up one past the digits: 0 then 7
    // leaves caret 2 for "7". Redraw clamps it before drawing.
    ++caret;
    notifyChange();
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::HandleLButtonDown(int32_t px, int32_t py) {
    // Raising the window, the selection notice, the focus change and the popup can each destroy
    // this field. The reference tells whether it still exists, and each of those steps is followed
    // by a test before a member is used again.
    const GumpRef self(this);
    if (parent) {
        parent->BringToFront(0);
        if (self && parent) parent->HandleChildSelect(this);
        if (!self) return;
    }
    if (editable && !readOnly) {
        CGumpManager::ReleaseInputFocus();
        CGumpManager::SetInputFocus(this);
        if (!self) return;
        if (mode == MODE_NUMBER) {
            Ch digits[16];
            // Digits are only added and removed at the end, so a click anywhere in a number field
            // puts the caret there.
            caret = unitsIn(shownText(digits));
        } else {
            firstVisible = firstVisibleOf(text);
            int32_t index;
            if (password) {
                // The click is measured against the stars on screen, since the hidden characters
                // may have other widths.
                Ch stars[Capacity];
                starsFrom(stars);
                index = charsInWidth(stars, px - 1);
            } else if (multiLine) {
                index = indexAtXY(text + firstVisible, width - 6, px - 1, py);
            } else {
                index = charsInWidth(text + firstVisible, px - 1);
            }
            // The index counts from the first visible unit: firstVisible 4 and index 3 put the
            // caret at 7. The limit keeps clicks beyond the text at its end.
            caret = std::min(firstVisible + index, TextLength());
        }
        Redraw();
    } else if (mode == MODE_SELECTOR && !readOnly) {
        if (parent) parent->HandleChildPopup(this);
        if (!self) return;
    }
    buttonHeld = 1;
    // The first press sets state 1 and stores the time; a press that finds state 1 makes it 2,
    // which HandleLButtonUp takes as a double click.
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        clickTime = kvp::backend().clock().tickCount();
    }
    grabX = px;
    grabY = py;
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::HandleLButtonUp(int32_t, int32_t) {
    buttonHeld = 0;
    const GumpRef self(this);
    // A press that turned into a drag cancels the click sequence, so it cannot count as half of a
    // double click.
    if (moved) {
        moved = 0;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        doubleClicked();
        // doubleClicked runs first, because the parent's handler may close the field. The capture
        // release after it uses no member and is needed on every path.
        if (self && parent) parent->HandleChildDoubleClick(this);
    }
    MouseManager::ReleaseCapture();
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::HandleRButtonUp(int32_t px, int32_t py) {
    // Capture is released before the parent hears of the click, as the parent may close this field
    // in response.
    MouseManager::ReleaseCapture();
    if (parent) parent->HandleRButtonUp(px, py);
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::HandleMouseMove(int32_t, int32_t) {
    SetCursorForArea(0);
    // Only the first move after entering redraws, and only if hovering changes the picture.
    if (hovered) return;
    hovered = 1;
    if (hoverRedraws()) Redraw();
}

template <class Ch, int Capacity>
void CTextFieldGump<Ch, Capacity>::HandleMouseMoveAway() {
    if (!hovered) return;
    hovered = 0;
    if (hoverRedraws()) Redraw();
}

// The member bodies are visible only in this file, so each Ch and Capacity pair in use needs a
// line here and its extern counterpart in the header. The stars arrays in the two Redraw methods
// repeat these capacities and must change with them.
template class CTextFieldGump<char, 184>;
template class CTextFieldGump<char16_t, 182>;

// ---- The 8-bit field ----

CInputControlGump::CInputControlGump(int32_t px, int32_t py, CGump*, int32_t art, int32_t second, int32_t fieldMode,
                                     int32_t max, int32_t fieldFont, int32_t fieldHue, int32_t isEditable,
                                     int32_t isCentred, int32_t w) {
    int32_t artW = 0, artH = 0;
    GetGumpArtSize(art, &artW, &artH);
    initField(px, py, w != 0 ? w : artW, artH + 1, fieldMode, max, fieldFont, fieldHue, isEditable, isCentred);
    // The arts and the bar flag must be set before Redraw, which reads them to paint the
    // background.
    artId = art;
    secondArt = second;
    barBackground = w != 0 ? 1 : 0;
    Redraw();
}

CInputControlGump::CInputControlGump(Sized, int32_t px, int32_t py, CGump*, int32_t w, int32_t h, int32_t fieldMode,
                                     int32_t max, int32_t fieldFont, int32_t fieldHue, int32_t isEditable,
                                     int32_t isCentred, int32_t bar) {
    initField(px, py, w, h, fieldMode, max, fieldFont, fieldHue, isEditable, isCentred);
    // noBackground takes precedence over barBackground in drawBackground, so a requested bar
    // appears only after noBackground is cleared and an artId is set.
    noBackground = 1;
    barBackground = bar;
    Redraw();
}

// The range test comes first because the text stores 8-bit units: a larger code would be cut to
// another character when stored.
bool CInputControlGump::hasGlyph(int32_t c) const { return c <= 0xFF && FontManager::HasGlyph(font, c); }

bool CInputControlGump::passesOwnClass(int32_t c) const {
    // With nameCharsOnly set, letters, separators and digits pass: 'a', '-' and '7' are accepted,
    // '_' is not. Digits need their own test because IsNotNameChar rejects them.
    return !nameCharsOnly || !IsNotNameChar(c) || IsNameSeparator(c) || (c >= '0' && c <= '9');
}

int32_t CInputControlGump::charsInWidth(const char* s, int32_t px) const {
    return FontManager::GetCharsInWidth(font, s, px);
}

int32_t CInputControlGump::widthOfN(int32_t count, const char* s) const {
    return count > 0 ? FontManager::GetStringWidthN(font, count, s) : 0;
}

// Where char is signed, a byte above 0x7F would reach the font as a negative code without this
// cast.
int32_t CInputControlGump::charWidth(char c) const { return FontManager::GetCharWidth(font, uint8_t(c)); }

int32_t CInputControlGump::indexAtXY(const char* s, int32_t wrap, int32_t px, int32_t py) const {
    return FontManager::FindIndexAtXY(font, s, wrap, px, py);
}

bool CInputControlGump::overflows() const {
    // Holds the longest text, the appended caret and a terminator, hence MAX_CHARS + 2.
    char probe[MAX_CHARS + 2];
    const int32_t n = TextLength();
    std::memcpy(probe, text, size_t(n));
    probe[n] = '_';
    probe[n + 1] = 0;
    int w = 0, h = 0, b = 0;
    if (multiLine) {
        FontManager::CalcInfoWrap(font, probe, width - 6, &w, &h, &b, 0);
        return h >= height;
    }
    FontManager::CalcInfo(font, probe, &w, &h, &b);
    // The margin of 6 is both default side margins together. In a field 100 pixels wide, text plus
    // caret may take up to 93.
    return w >= width - 6;
}

void CInputControlGump::formatNumber(char* out) const {
    const int64_t v = number;
    std::snprintf(out, 16, "%lld", static_cast<long long>(v));
}

void CInputControlGump::doubleClicked() {
    // While another target is being chosen the double click is ignored, so the running selection
    // keeps its callback and its waiting field.
    if (!playerSelect || CApp::targeting) return;
    ShowSystemBark(0, 3, "Select a player.");
    g_pendingPlayerField = GumpRef(this);
    CApp::BeginTargeting();
    CApp::targetType = 2;
    CApp::targetCallback = PlayerSelectTargetPicked;
}

void CInputControlGump::drawBackground(Bitmap16& bitmap, int32_t art) {
    // Erases the previous picture even when no background follows; otherwise old glyphs and carets
    // would show through the new text.
    clearBitmap(bitmap);
    if (noBackground) return;
    if (barBackground) DrawHorizontalBar(art, bitmap);
    else DrawGumpArt(CopySpan, art, 0, 0, bitmap.data(), bitmap.width, bitmap.height);
}

void CInputControlGump::Redraw() {
    Bitmap16* bitmap = frame(0);
    if (!bitmap || bitmap->pixels.empty()) return;
    int w = 0, h = 0, b = 0;
    // The baseline comes from a fixed sample rather than the field's text, so the line does not
    // jump as characters are typed.
    FontManager::CalcInfo(font, "Aq", &w, &h, &b);
    drawBackground(*bitmap, backgroundArt());

    uint16_t* out = bitmap->data();
    const int32_t pitch = bitmap->width;
    const KVRect clip{marginX, marginY, width - marginX, height - marginY};
    const int32_t baseline = marginY + b;
    const uint16_t colour = textHue();
    const bool focused = HasFocus();
    char digits[16];
    const char* shown = shownText(digits);
    const int32_t from = firstVisibleOf(shown);
    char stars[184];
    const bool starred = password && mode != MODE_NUMBER;
    if (starred) starsFrom(stars);
    const char* visible = starred ? stars : shown + from;
    auto line = [&](int32_t px, const char* s) { FontManager::Drawstring(px, baseline, font, colour, s, out, pitch, clip); };
    auto wrapped = [&] {
        FontManager::DrawstringBuf(marginX, marginY, font, colour, text + from, width - 2 * marginX, out, pitch, clip,
                                   0, 0, false);
    };
    auto textWidth = [&](const char* s) {
        int tw = 0, th = 0, tb = 0;
        FontManager::CalcInfo(font, s, &tw, &th, &tb);
        return tw;
    };

    // Editable views start at the left margin and follow the scroll; only an unfocused, centred
    // field takes the other branch, which ignores the scroll and shows the text from its start.
    if (focused || mode == MODE_NUMBER || starred || !centred) {
        if (mode == MODE_NUMBER && !focused && centred) line((width - textWidth(shown)) / 2, shown);
        else if (mode != MODE_NUMBER && multiLine && !starred) wrapped();
        else line(marginX, visible);
    } else {
        const int32_t tw = textWidth(text);
        // Text that fits is centred, 40 pixels in a field of 100 starting at 30; longer text is
        // cut with an ellipsis.
        if (tw + 2 * marginX < width) line((width - tw) / 2, text);
        else FontManager::DrawStringBufEllips(marginX, baseline, font, colour, text, out, pitch, clip);
        if (!readOnly) {
            if (artId == WIDE_SELECTOR_ART)
                DrawGumpArt(CopySpan, ARROW_ART, width - marginX - 11, marginY + 2, out, pitch, bitmap->height);
            else if (artId == NARROW_SELECTOR_ART)
                DrawGumpArt(CopySpan, ARROW_ART, width - marginX - 15, marginY + 2, out, pitch, bitmap->height);
            else
                DrawGumpArt(CopySpan, PLAIN_ARROW_ART, width - marginX - 9, 1, out, pitch, bitmap->height);
        }
    }

    if (focused) {
        // The caret can lie left of the view or past the digits of a number, so it is brought
        // between the first visible unit and the end. The bounds are ordered because
        // firstVisibleOf never exceeds the length.
        const int32_t at = std::clamp(caret, from, int32_t(std::strlen(shown)));
        int32_t cx = 0, cy = 0;
        if (mode != MODE_NUMBER && multiLine && !starred) {
            int wx = 0, wy = 0;
            FontManager::GetStringWrapEndXY(font, at - from, text + from, width - 2 * marginX, &wx, &wy);
            cx = wx;
            cy = wy;
        } else {
            // Measures the string actually drawn, so in a password field the caret follows the
            // stars.
            cx = widthOfN(at - from, visible);
        }
        FontManager::Drawstring(marginX + cx, baseline + cy + 2, font, CARET_HUE, "_", out, pitch, clip);
    }
    drawOverlay(*bitmap);
}

// ---- The framed field ----

CFramedInputControlGump::CFramedInputControlGump(int32_t px, int32_t py, CGump* owner, int32_t w, int32_t h,
                                                 int32_t fieldMode, int32_t max, int32_t fieldFont, int32_t fieldHue,
                                                 int32_t isEditable, int32_t isCentred, int32_t bar)
    : CInputControlGump(Sized{}, px, py, owner, w, h, fieldMode, max, fieldFont, fieldHue, isEditable, isCentred,
                        bar) {
    // The base constructor drew through the base steps; the frame replaces that picture.
    Redraw();
}

void CFramedInputControlGump::drawBackground(Bitmap16& bitmap, int32_t) {
    // Ignores the art and noBackground, which the sized base constructor sets to 1, so the frame
    // is painted in every state.
    clearBitmap(bitmap);
    DrawResizableFrameFull(FIELD_FRAME_ART, bitmap, 0);
}

uint16_t CFramedInputControlGump::textHue() const {
    // A hue of 0 means not set: highlight comes first, then hover, then the normal hue.
    if (highlighted && highlightHue) return highlightHue;
    if (hovered && hoverHue) return hoverHue;
    return hue;
}

void CFramedInputControlGump::drawOverlay(Bitmap16& bitmap) {
    if (iconArt == -1) return;
    int32_t iconW = 0, iconH = 0;
    GetGumpArtSize(iconArt, &iconW, &iconH);
    // Right-aligned with 3 pixels to spare: a 16-pixel icon in a field of 120 starts at 101. It is
    // drawn after text and caret and so covers them where they overlap.
    DrawGumpArt(CopySpan, iconArt, width - iconW - 3, 2, bitmap.data(), bitmap.width, bitmap.height);
}

// ---- The UTF-16 field ----

CUnicodeInputControlGump::CUnicodeInputControlGump(int32_t px, int32_t py, CGump*, int32_t w, int32_t h,
                                                   int32_t fieldMode, int32_t max, int32_t bitmapFont,
                                                   int32_t fieldHue, int32_t isEditable, int32_t isCentred,
                                                   int32_t bar) {
    // The bitmap font serves only the shortened text of an unfocused centred field; other
    // measuring and drawing goes through the unicode functions, which take no font.
    initField(px, py, w, h, fieldMode, max, bitmapFont, fieldHue, isEditable, isCentred);
    noBackground = 1;
    barBackground = bar;
    Redraw();
}

// Without the limit the cast would drop high bits, and 0x10041 would be looked up as 'A'.
bool CUnicodeInputControlGump::hasGlyph(int32_t c) const { return c <= 0xFFFF && UnicodeHasGlyph(char16_t(c)); }

int32_t CUnicodeInputControlGump::charsInWidth(const char16_t* s, int32_t px) const {
    return UnicodeGetCharsInWidth(s, px);
}

int32_t CUnicodeInputControlGump::widthOfN(int32_t count, const char16_t* s) const {
    return count > 0 ? UnicodeSubstringWidth(count, s) : 0;
}

int32_t CUnicodeInputControlGump::charWidth(char16_t c) const { return UnicodeCharWidth(c); }

int32_t CUnicodeInputControlGump::indexAtXY(const char16_t* s, int32_t wrap, int32_t px, int32_t py) const {
    return UnicodeFindIndexAtXY(s, wrap, px, py);
}

bool CUnicodeInputControlGump::overflows() const {
    char16_t probe[MAX_CHARS + 2];
    const int32_t n = TextLength();
    std::copy(text, text + n, probe);
    probe[n] = u'_';
    probe[n + 1] = 0;
    int w = 0, h = 0, b = 0;
    if (multiLine) {
        UnicodeCalcWrappedInfo(probe, width - 6, &w, &h, &b);
        // The appended underscore reserves room for the caret, so text is refused as soon as the
        // caret would wrap onto a line that no longer fits.
        return h >= height;
    }
    UnicodeCalcInfo(probe, &w, &h, &b);
    return w >= width - 6;
}

void CUnicodeInputControlGump::formatNumber(char16_t* out) const { UnicodeItoa(number, out, 10); }

void CUnicodeInputControlGump::Redraw() {
    Bitmap16* bitmap = frame(0);
    if (!bitmap || bitmap->pixels.empty()) return;
    clearBitmap(*bitmap);
    if (!noBackground) {
        const int32_t art = backgroundArt();
        if (barBackground) DrawHorizontalBar(art, *bitmap);
        else DrawGumpArt(CopySpan, art, 0, 0, bitmap->data(), bitmap->width, bitmap->height);
    }
    uint16_t* out = bitmap->data();
    const int32_t pitch = bitmap->width;
    const KVRect clip{marginX, marginY, width - marginX, height - marginY};
    // A finished pixel colour for the unicode functions; the ellipsis call below goes to the
    // bitmap font and takes the plain hue number instead.
    const uint16_t colour = hueColour(hue + 1);
    const bool focused = HasFocus();
    char16_t digits[16];
    const char16_t* shown = shownText(digits);
    const int32_t from = firstVisibleOf(shown);
    char16_t stars[182];
    const bool starred = password && mode != MODE_NUMBER;
    if (starred) starsFrom(stars);
    const char16_t* visible = starred ? stars : shown + from;
    auto line = [&](int32_t px, const char16_t* s) { UnicodeDrawString(out, pitch, s, px, marginY, colour, clip); };
    auto wrapped = [&] {
        UnicodeDrawWrapped(out, width - 2 * marginX, pitch, text + from, marginX, marginY, colour, clip, false);
    };

    if (focused || mode == MODE_NUMBER || starred || !centred) {
        if (mode == MODE_NUMBER && !focused && centred) line((width - UnicodeStringWidth(shown)) / 2, shown);
        else if (mode != MODE_NUMBER && multiLine && !starred) wrapped();
        else line(marginX, visible);
    } else {
        const int32_t tw = UnicodeStringWidth(text);
        if (tw + 2 * marginX < width) {
            line((width - tw) / 2, text);
        } else {
            int w = 0, h = 0, b = 0;
            FontManager::CalcInfo(font, "Aq", &w, &h, &b);
            FontManager::DrawWideStringBufEllips(marginX, marginY + b, font, hue, text, out, pitch, clip);
        }
        if (!readOnly) DrawGumpArt(CopySpan, PLAIN_ARROW_ART, width - marginX - 9, 1, out, pitch, bitmap->height);
    }

    if (focused) {
        // Counts units of the shown string, so the offset from the first visible unit also matches
        // the stars of a password.
        const int32_t at = std::clamp(caret, from, unitsIn(shown));
        int32_t cx = 0, cy = 0;
        if (mode != MODE_NUMBER && multiLine && !starred) {
            int wx = 0, wy = 0;
            UnicodeGetStringWrapEndXY(at - from, text + from, width - 2 * marginX, &wx, &wy);
            cx = wx;
            cy = wy;
        } else {
            cx = widthOfN(at - from, visible);
        }
        UnicodeDrawString(out, pitch, u"_", marginX + cx, marginY + cy + 2, hueColour(UNICODE_CARET_HUE), clip);
    }
}

// ---- Player selection ----

CInputControlGump* PendingPlayerSelectField() {
    // The cast holds because only CInputControlGump::doubleClicked stores a field in this
    // reference.
    return static_cast<CInputControlGump*>(g_pendingPlayerField.get());
}

void PlayerSelectTargetPicked(CDrawItem* picked) {
    CInputControlGump* field = PendingPlayerSelectField();
    // The selection is over whatever was picked, so the pending reference is dropped before the
    // result is examined.
    g_pendingPlayerField.reset();
    auto* mobile = picked && picked->IsMobile() ? dynamic_cast<CItemObj*>(picked) : nullptr;
    if (field && mobile) {
        const uint32_t serial = mobile->serial();
        // Taken before the parent is notified, since that may destroy the field. If it does, the
        // reference stored at the end is empty and NameWaitingField returns null.
        const GumpRef waiting(field);
        field->SetText("(mobile)");
        // The serial is kept in the signed number member, so one above INT32_MAX reads as negative
        // until it is cast back to uint32_t.
        field->number = int32_t(serial);
        field->Redraw();
        if (field->parent) field->parent->HandleChildClick(field);
        uint8_t bytes[8];
        PacketBuffer packet(bytes);
        PacketManager::BuildNameRequest(packet, serial);
        CClientSock::SendPacket(CApp::gameConnection, packet);
        // The field waits for the name the server answers with.
        g_nameWaitingField = waiting;
    } else {
        ShowSystemBark(0, 3, "Not a mobile.");
    }
    CApp::CancelTargeting();
}

CInputControlGump* NameWaitingField() { return static_cast<CInputControlGump*>(g_nameWaitingField.get()); }

void StopNameWait() { g_nameWaitingField.reset(); }

void StopPlayerSelectWait() {
    g_pendingPlayerField.reset();
    g_nameWaitingField.reset();
}

void RedrawInputField(CGump* gump) {
    // Framed fields match this cast too, as they derive from CInputControlGump. A null pointer or
    // another kind of gump matches neither cast and is ignored.
    if (auto* field = dynamic_cast<CInputControlGump*>(gump)) field->Redraw();
    else if (auto* wide = dynamic_cast<CUnicodeInputControlGump*>(gump)) wide->Redraw();
}
