/*
 * Renders an object's properties into two bitmaps, a compact one and a list, and lets the player
 * switch between them. The constructor resolves the title and makes a first frame; AddProperty and
 * SetText then only store data, which shows once Build has measured the texts, recorded them as
 * runs and drawn both bitmaps. showFrame makes one bitmap the current picture and takes over its
 * size, which the hit test and the placement rely on. The button's press flips the picture and the
 * expiry together.
 */
#include "windows/ItemPropGump.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "app/ConfigOptions.h"
#include "app/UnicodeString.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "src/LanguageManager.h"
#include "world/GraphicManager.h"

namespace {

// Scaled by the bark time option as a percentage: 150 gives 4000 * 150 / 100 = 6000 ms, and a
// negative option counts as 0.
constexpr uint32_t BASE_LIFETIME_MS = 4000;
// The compact view's rows: the title at 10, the summary at 30; the list's rows 20 apart,
// 22 pixels of height each.
constexpr int32_t TEXT_X = 20, TITLE_Y = 10, FIRST_ROW_Y = 30, ROW_STEP = 20, ROW_HEIGHT = 22;
// These are added to measured widths and include the 20 pixels left of the text. With a widest
// label of 100 and a value of 30 in the same row, the value starts at 135 and ends at 165 in a
// frame 190 wide.
constexpr int32_t COMPACT_MARGIN = 39, LABEL_GAP = 35, LIST_MARGIN = 60;
constexpr int32_t BUTTON_X = 0, BUTTON_Y = 15;

// A colour in 5-5-5 and its 5-6-5 form.
uint16_t pick(uint16_t c555, uint16_t c565) { return GraphicManager::getUse565() ? c565 : c555; }

uint16_t green() { return pick(992, 2016); }
uint16_t white() { return pick(0x7FFF, 0xFFFF); }

// The summary and plain ranges adjoin without overlapping, so a number falls into one of them at
// most. The range decides the value's prefix, the label's colour and whether a zero value is
// shown.
bool summaryNumber(uint32_t n) {
    return n >= CItemPropGump::FIRST_SUMMARY && n <= CItemPropGump::LAST_SUMMARY;
}
bool plainNumber(uint32_t n) { return n >= CItemPropGump::FIRST_PLAIN && n <= CItemPropGump::LAST_PLAIN; }

// The colour of a property's value text.
uint16_t valueColour(uint32_t n) {
    switch (n) {
        case 1017319: return pick(0x7C00, 0xF800);
        case 1017320: return pick(12699, 25403);
        case 1017323: return pick(19026, 38066);
        // These two numbers share a colour, as they share the last place in the summary.
        case 1017321:
        case 1017322: return pick(32736, 0xFFE0);
        default: return green();
    }
}

std::u16string ascii(const std::string& text) {
    // One unit more than the text, for the terminator; the converter's result then becomes the
    // length.
    std::u16string out(text.size() + 1, u'\0');
    out.resize(size_t(UnicodeFromAnsi(out.data(), text.c_str(), int(out.size()))));
    return out;
}

// The message of a number (none while the language tables are not started).
std::u16string message(uint32_t number) {
    if (!LanguageManager::isStarted()) return std::u16string();
    // The cap keeps the conversion to int from turning a large number negative.
    const CUnicodeString text = LanguageManager::getTextById(int(std::min<uint32_t>(number, 0x7FFFFFFF)));
    return text.GetBuffer() ? std::u16string(text.GetBuffer(), size_t(text.GetLength())) : std::u16string();
}

// Measures in the font that is current, so callers hold a BarkFontScope around it.
int32_t textWidth(const std::u16string& text) {
    int w = 0, h = 0, b = 0;
    UnicodeCalcInfo(text.c_str(), &w, &h, &b);
    return w;
}

int32_t textHeight(const std::u16string& text) {
    int w = 0, h = 0, b = 0;
    UnicodeCalcInfo(text.c_str(), &w, &h, &b);
    return h;
}

void drawRuns(Bitmap16& bitmap, const std::vector<CItemPropGump::TextRun>& runs) {
    const KVRect clip{0, 0, bitmap.width, bitmap.height};
    for (const CItemPropGump::TextRun& run : runs) {
        // The escape switch outlives a single draw call, so it is set for each run and turned off
        // after the loop; otherwise later texts would inherit it.
        UnicodeSetEscapes(run.escapes);
        UnicodeDrawString(bitmap.data(), bitmap.width, run.text.c_str(), run.x, run.y, run.colour, clip);
    }
    UnicodeSetEscapes(false);
    OutlineGlyphs(bitmap.data(), bitmap.width, bitmap.height, 1);
}

std::unique_ptr<Bitmap16> bitmapOf(int32_t w, int32_t h) {
    // Bitmap sizes are 16-bit: without the clamp a width of 70000 would wrap to 4464. The lower
    // bound keeps an empty view at one pixel.
    return std::make_unique<Bitmap16>(uint16_t(std::clamp(w, 1, 0xFFFF)), uint16_t(std::clamp(h, 1, 0xFFFF)));
}

}  // namespace

CItemPropGump::CItemPropGump(uint32_t number, CGump* shownInGump, CObj* object)
    : CBarkGump(object, TITLE_HUE, 0, shownInGump ? shownInGump->id() : 0, false, nullptr), titleNumber(number) {
    nameTag = "item prop gump";
    // Frame 0 is the compact view and frame 1 the list; Build replaces both.
    allocateFrames(2);
    // An older popup of the object goes first.
    for (CGump* g = CGumpManager::Front(); g;) {
        // Read before Close, which may take the popup out of the list.
        CGump* following = g->next;
        if (g->IsItemPropGump() && g != this && g->owner() == object) g->Close();
        g = following;
    }
    title = message(number);
    m_text = std::string(title.size() + 1, '\0');
    m_text.resize(size_t(UnicodeToNarrow(m_text.data(), title.c_str(), int(m_text.size()))));
    // Without an anchor the popup gets no button, and a later Build stops at its IsOpen test.
    if (!Anchor(true)) return;
    // Until Build: a frame as high as the compact view without a summary.
    int32_t titleWidth = 0;
    if (LoadUnicodeFontIfPresent()) {
        const BarkFontScope font;
        titleWidth = textWidth(title);
    }
    Finish(titleWidth + COMPACT_MARGIN, FIRST_ROW_Y);
    auto* button = new CButtonGump(BUTTON_X, BUTTON_Y, this, CButtonGump::PUSH, 0, [this] { HandleButtonPress(1); },
                                   BUTTON_ART, BUTTON_ART, 0);
    button->value = 1;
    button->tooltipNumber = 0;
    button->Attach(this);
    // The popup lives as long as a one-line bark, whatever its lines.
    lifetime = uint32_t(std::max(Option(IntOption::BarkTimeModifier), 0)) * BASE_LIFETIME_MS / 100;
}

void CItemPropGump::AddProperty(uint32_t number, uint16_t value) {
    if (properties.size() < MAX_PROPERTIES) properties.push_back({number, value});
}

// Even an empty text sets the flag, which drops the summary from the compact view and adds a row
// to the list.
void CItemPropGump::SetText(const char* text, int32_t length) {
    hasRawText = true;
    rawText = (text && length > 0) ? std::string(text, size_t(length)) : std::string();
}

std::u16string CItemPropGump::Summary(bool escapes) const {
    uint32_t a = 0, b = 0, c = 0, d = 0;
    for (const Property& p : properties) {
        // The values 5, 6, 7 and 8 for 1017319, 1017320, 1017323 and 1017321 give "[7/6/5/8]".
        // 1017321 and 1017322 write the same place, so the later one in the list wins.
        if (p.number == 1017319) a = p.value;
        else if (p.number == 1017320) b = p.value;
        else if (p.number == 1017323) c = p.value;
        else if (p.number == 1017321 || p.number == 1017322) d = p.value;
    }
    auto n = [](uint32_t v) { return std::to_string(v); };
    const std::string text = escapes ? "[^R" + n(c) + "^n/^F" + n(b) + "^n/^M" + n(a) + "^n/^L" + n(d) + "^n]"
                                     : "[" + n(c) + "/" + n(b) + "/" + n(a) + "/" + n(d) + "]";
    return ascii(text);
}

void CItemPropGump::Build() {
    if (!IsOpen()) return;
    compactRuns.clear();
    expandedRuns.clear();
    // Without the unicode fonts the views are their empty frames.
    const bool fonts = LoadUnicodeFontIfPresent();
    // Held in an optional so that the font is selected only when it loaded, yet stays selected to
    // the end of the function for both measuring and drawing.
    std::optional<BarkFontScope> font;
    if (fonts) font.emplace();
    const int32_t titleWidth = fonts ? textWidth(title) : 0;
    const int32_t titleHeight = fonts ? textHeight(title) : 0;
    const std::u16string raw = ascii(rawText);

    // The compact view: the title and, without a raw text, the summary under it.
    int32_t w = titleWidth, h = titleHeight + FIRST_ROW_Y;
    compactRuns.push_back({TEXT_X, TITLE_Y, BarkTextColour(TITLE_HUE), title, false});
    if (!hasRawText) {
        // The width comes from the form without escapes, since the colour codes are not part of
        // the visible text.
        const std::u16string plain = Summary(false);
        w = std::max(w, fonts ? textWidth(plain) : 0);
        h = FIRST_ROW_Y + (fonts ? textHeight(plain) : 0);
        compactRuns.push_back({TEXT_X, FIRST_ROW_Y, green(), Summary(true), true});
    }
    auto compact = bitmapOf(w + COMPACT_MARGIN, h);
    if (fonts) drawRuns(*compact, compactRuns);

    // The expanded view: the title, a row per property and the raw text, in a frame.
    int32_t labelColumn = 0;
    int32_t widest = titleWidth;
    std::vector<std::u16string> labels, values;
    for (const Property& p : properties) {
        labels.push_back(message(p.number));
        // A number outside both ranges gets its bare value, without a separator.
        const char* prefix = summaryNumber(p.number) ? " : +" : plainNumber(p.number) ? " :  " : "";
        values.push_back(ascii(prefix + std::to_string(p.value)));
        if (fonts) {
            labelColumn = std::max(labelColumn, textWidth(labels.back()));
            widest = std::max(widest, textWidth(labels.back() + values.back()));
        }
    }
    labelColumn += LABEL_GAP;
    // Rows are counted at 22 pixels but stand 20 apart. With a title 18 high and 3 properties the
    // height is 10 + 18 + 22 + 66 = 116, while the last row starts at 70.
    int32_t listHeight = TITLE_Y + titleHeight + ROW_HEIGHT + ROW_HEIGHT * int32_t(properties.size());
    expandedRuns.push_back({TEXT_X, TITLE_Y, white(), title, false});
    for (size_t i = 0; i < properties.size(); ++i) {
        const uint32_t n = properties[i].number;
        const int32_t rowY = FIRST_ROW_Y + ROW_STEP * int32_t(i);
        expandedRuns.push_back({TEXT_X, rowY, summaryNumber(n) ? pick(1023, 2047) : green(), labels[i], false});
        // A zero value leaves only its label, except in the plain range, where zero is shown too.
        if (properties[i].value != 0 || plainNumber(n))
            expandedRuns.push_back({labelColumn, rowY, valueColour(n), values[i], false});
    }
    if (hasRawText) {
        listHeight += ROW_HEIGHT;
        if (fonts) widest = std::max(widest, textWidth(raw));
        expandedRuns.push_back({TEXT_X, FIRST_ROW_Y + ROW_STEP * int32_t(properties.size()), white(), raw, false});
    }
    auto expanded = bitmapOf(widest + LIST_MARGIN, listHeight);
    // The frame art goes in first so that the texts land on top of it.
    DrawResizableFrameFull(LIST_FRAME_ART, *expanded, 1);
    if (fonts) drawRuns(*expanded, expandedRuns);

    setFrame(0, std::move(compact));
    setFrame(1, std::move(expanded));
    // Must follow setFrame, whose bitmap it reads, and precede the centring below, which needs the
    // new width: 100 wide at anchor 300 gives x = 250.
    showFrame(0);
    x = anchorX() - width / 2;
    y = anchorY();
    int32_t aw = 0, ah = 0;
    areaSize(aw, ah);
    clampInto(aw - 1, ah - 1);
}

void CItemPropGump::showFrame(int32_t index) {
    const Bitmap16* b = frame(index);
    // A missing bitmap leaves the state alone, so shownFrame stays -1 until Build has stored the
    // frames.
    if (!b) return;
    shownFrame = index;
    currentFrame = index;
    width = b->width;
    height = b->height;
    stride = b->width;
}

void CItemPropGump::Draw(const KVRect& dirty) {
    CBarkGump::Draw(dirty);
    if (!visible) return;
    // Walks from the last child to the first, so the first child ends on top; IsPointInside asks
    // in the opposite order.
    for (CGump* c = lastChild; c; c = c->previous) c->Draw(dirty);
}

bool CItemPropGump::IsPointInside(int32_t px, int32_t py) {
    for (CGump* c = firstChild; c; c = c->next)
        if (c->IsPointInside(px - c->x, py - c->y)) return true;
    const Bitmap16* b = frame(currentFrame);
    // The bounds are tested before the pixel is read. A zero pixel counts as outside, so the gaps
    // around the compact text do not catch the mouse.
    return b && px >= 0 && py >= 0 && px < b->width && py < b->height && b->pixels[size_t(py) * b->width + size_t(px)];
}

void CItemPropGump::HandleLButtonDown(int32_t px, int32_t py) {
    grabX = px;
    grabY = py;
    CBarkGump::HandleLButtonDown(px, py);
}

void CItemPropGump::HandleRButtonUp(int32_t, int32_t) {
    // The capture is released first, while the popup still exists. In the compact view a
    // right-click does nothing more.
    MouseManager::ReleaseCapture(this);
    if (shownFrame == 1) Close();
}

void CItemPropGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (!leftDown()) return;
    // Moves by the distance from the grabbed point: pressed at 10 and dragged to 14 shifts the
    // popup by 4.
    MoveBy(px - grabX, py - grabY, 1);
    ForgetPress();
    moved = 1;
}

void CItemPropGump::HandleButtonPress(int32_t value) {
    if (value != 1 || !expandable || shownFrame < 0) return;
    // From the compact view (expires 1, frame 0) a press gives 0 and 1, and the next press
    // restores both. Restarting the clock then gives the compact view its full lifetime again.
    expires = expires ? 0 : 1;
    showFrame(shownFrame == 0 ? 1 : 0);
    start = kvp::backend().clock().tickCount();
}

void CItemPropGump::Reposition() {
    if (!moved) CBarkGump::Reposition();
}
