#include "windows/OptionsGump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/CodePage.h"
#include "app/WordLists.h"
#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "app/config.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/BasicGumps.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/Desktop.h"
#include "gumps/EditList.h"
#include "gumps/FontManager.h"
#include "gumps/HueGumps.h"
#include "gumps/InputControls.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "windows/MacroPage.h"
#include "windows/ScrollBarFraction.h"
#include "src/LanguageManager.h"
#include "src/LanguageSection.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr uint16_t TEXT_COLOUR = 0x7BDE;
constexpr int32_t ITEM_X = 70, CHECK_LABEL_X = 96, LABEL_WRAP = 434, WIDE_WRAP = 460;
constexpr int32_t FRAME_ART = 2600;
constexpr int32_t CAPTION_Y = 20, DESCRIPTION_WIDTH = 70, DESCRIPTION_Y = 50;

// The text settings the window measures and draws with: unicode font 0, space width 6 and no
// character gap, the caller's settings back afterwards.
class OptionsTextScope {
public:
    OptionsTextScope() : m_font(UnicodeGetFont()), m_space(UnicodeGetSpaceWidth()), m_gap(UnicodeGetCharGap()) {
        UnicodeSetFont(0);
        if (m_space != 6) UnicodeSetSpaceWidth(6);
        UnicodeSetCharGap(false);
    }
    ~OptionsTextScope() {
        UnicodeSetFont(m_font);
        if (UnicodeGetSpaceWidth() != m_space) UnicodeSetSpaceWidth(m_space);
        UnicodeSetCharGap(m_gap);
    }
    OptionsTextScope(const OptionsTextScope&) = delete;
    OptionsTextScope& operator=(const OptionsTextScope&) = delete;

private:
    int m_font, m_space;
    bool m_gap;
};

const char16_t* textOf(const CUnicodeString& s) { return s.GetBuffer() ? s.GetBuffer() : u""; }

int32_t wrappedHeight(const char16_t* text, int wrap) {
    if (!LoadUnicodeFontIfPresent()) return 0;
    int w = 0, h = 0, b = 0;
    UnicodeCalcWrappedInfo(text, wrap, &w, &h, &b);
    return h;
}

void drawWrapped(Bitmap16& frame, const char16_t* text, int wrap, int32_t x, int32_t y, const KVRect& clip,
                 bool centred = false) {
    if (!LoadUnicodeFontIfPresent()) return;
    UnicodeDrawWrapped(frame.data(), wrap, frame.width, text, x, y, TEXT_COLOUR, clip, centred);
}

void drawArt(Bitmap16& frame, int32_t art, int32_t x, int32_t y, const KVRect& clip) {
    DrawGumpArtClipped(CopySpan, art, clip, x, y, frame.data(), frame.width, frame.height);
}

int32_t artWidth(int32_t art) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    return w;
}

bool insideArt(int32_t art, int32_t ax, int32_t ay, int32_t x, int32_t y) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    return x >= ax && y >= ay && x < ax + w && y < ay + h;
}

// The window's place on the screen is drawn again at the next pass.
void markDirty(CGump& gump) {
    int32_t sx = 0, sy = 0;
    gump.GumpToScreenCoords(sx, sy);
    const KVRect r{sx, sy, sx + gump.width, sy + gump.height};
    DirtyRect(&r);
}

bool equalNoCase(const CUnicodeString& a, const CUnicodeString& b) { return a.EqualsNoCase(b); }

}  // namespace

// ---- OptionItem ----

OptionItem::OptionItem(OptionsGump* owner, int32_t itemTab, const CUnicodeString& itemLabel,
                       const CUnicodeString& itemKey)
    : tab(itemTab), label(itemLabel), key(itemKey), window(owner) {}

std::u16string_view OptionItem::keyView() const {
    return key.GetBuffer() ? std::u16string_view(key.GetBuffer(), size_t(key.GetLength())) : std::u16string_view();
}

int32_t OptionItem::labelHeight(int wrap) const {
    OptionsTextScope scope;
    return wrappedHeight(textOf(label), wrap);
}

void OptionItem::drawLabel(Bitmap16& frame, int wrap, int32_t px, int32_t py, const KVRect& clip) const {
    OptionsTextScope scope;
    drawWrapped(frame, textOf(label), wrap, px, py, clip);
}

void OptionItem::changed() {
    if (window) window->changedFlag = true;
}

void OptionItem::redrawWindow() {
    if (window) window->Redraw();
}

// ---- Checkbox ----

CheckboxOptionItem::CheckboxOptionItem(OptionsGump* w, int32_t t, const CUnicodeString& l, const CUnicodeString& k,
                                       uint8_t v)
    : OptionItem(w, t, l, k), value(v ? 1 : 0) {}

int32_t CheckboxOptionItem::Height() { return labelHeight(LABEL_WRAP) + 1; }

void CheckboxOptionItem::Draw(Bitmap16& frame, int32_t top, const KVRect& clip) {
    drawArt(frame, value ? ON_ART : OFF_ART, ITEM_X, top, clip);
    drawLabel(frame, LABEL_WRAP, CHECK_LABEL_X, top, clip);
}

void CheckboxOptionItem::Apply() {
    KVReport::print("CheckboxOptionItem::Apply: begin.\n");
    SetBoolConfigOption(keyView(), value);
}

int CheckboxOptionItem::HandleClick(int32_t px, int32_t py, int32_t top) {
    if (insideArt(OFF_ART, ITEM_X, top, px, py)) {
        value = value ? 0 : 1;
        redrawWindow();
    }
    return 0;
}

void CheckboxOptionItem::Reset() {
    const uint8_t d = GetBoolConfigOptionDefault(keyView()) ? 1 : 0;
    if (d != value) {
        value = d;
        changed();
    }
}

// ---- Colour or hue ----

ColorOptionItem::ColorOptionItem(OptionsGump* w, int32_t t, const CUnicodeString& l, const CUnicodeString& k,
                                 int32_t v, bool isHue)
    : OptionItem(w, t, l, k), value(v), hue(isHue) {}

int32_t ColorOptionItem::Height() { return labelHeight(LABEL_WRAP) + 1; }

uint16_t ColorOptionItem::SwatchColour() const {
    if (!hue) return uint16_t(value & 0x7FFF);
    const HueEntry* entry = HueManager::GetHue(value);
    return entry ? entry->colors[16] : 0;
}

void ColorOptionItem::Draw(Bitmap16& frame, int32_t top, const KVRect& clip) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(SWATCH_ART, &w, &h);
    uint16_t fill = SwatchColour();
    if (GraphicManager::getUse565()) fill = GraphicManager::Widen565(fill);
    fill |= 1;
    // The art's own pixels over the colour, which shows through its transparent ones.
    for (int32_t r = 0; r < h; ++r) {
        const int32_t fy = top + r;
        if (fy < clip.top || fy >= clip.bottom || fy < 0 || fy >= frame.height) continue;
        for (int32_t c = 0; c < w; ++c) {
            const int32_t fx = ITEM_X + c;
            if (fx < clip.left || fx >= clip.right || fx >= frame.width) continue;
            const uint16_t p = GetGumpArtPixel(SWATCH_ART, c, r);
            frame.pixels[size_t(fy) * frame.width + size_t(fx)] = p ? p : fill;
        }
    }
    drawLabel(frame, LABEL_WRAP, CHECK_LABEL_X, top, clip);
}

void ColorOptionItem::Apply() {
    KVReport::print("ColorOptionItem::Apply: begin.\n");
    SetColorConfigOption(keyView(), value);
}

int ColorOptionItem::HandleClick(int32_t px, int32_t py, int32_t top) {
    if (!insideArt(SWATCH_ART, ITEM_X, top, px, py) || !window) return 0;
    if (CGump* open = window->huePicker.get()) {
        // One picker at a time: a click only brings it back on the screen.
        open->ClampToScreen();
        open->BringToFront(0);
        return 0;
    }
    auto* picker = new CHuePickerGump(PICKER_X, PICKER_Y, PICKER_PREVIEW, hue ? value : 0);
    picker->optionsCallback = 1;
    picker->Attach(nullptr);
    window->huePicker = GumpRef(picker);
    window->pendingColorItem = this;
    return 0;
}

void ColorOptionItem::Reset() {
    const int32_t d = GetColorConfigOptionDefault(keyView());
    if (d != value) {
        value = d;
        changed();
    }
}

// ---- Radio ----

RadioOptionItem::RadioOptionItem(OptionsGump* w, int32_t t, const CUnicodeString& l, const CUnicodeString& k,
                                 const CUnicodeString& directive)
    : OptionItem(w, t, l, k) {
    const char16_t* d = directive.GetBuffer();
    const int32_t n = directive.GetLength();
    int32_t at = 0;
    while (d && at < n && d[at] != u'[') ++at;
    if (d && at < n) {
        ++at;
        CUnicodeString part;
        part = u"";
        for (; at <= n; ++at) {
            const bool end = at == n || d[at] == u']';
            if (end || d[at] == u'|') {
                if (int32_t(choices.size()) < MAX_CHOICES) choices.push_back(part);
                part = u"";
                if (end) break;
            } else {
                part += d[at];
            }
        }
    }
    matchChoice(GetStringConfigOption(keyView()));
}

void RadioOptionItem::matchChoice(const char* setting) {
    const CUnicodeString wanted(setting ? setting : "");
    for (const CUnicodeString& c : choices)
        if (equalNoCase(c, wanted)) {
            value = c;
            return;
        }
    if (!choices.empty()) value = choices.front();
    else value = wanted;
}

int32_t RadioOptionItem::Height() { return labelHeight(LABEL_WRAP) + ROW * int32_t(choices.size()) + 1; }

void RadioOptionItem::Draw(Bitmap16& frame, int32_t top, const KVRect& clip) {
    drawLabel(frame, WIDE_WRAP, ITEM_X, top, clip);
    const int32_t count = int32_t(choices.size());
    const int32_t rows = top + Height() - ROW * count - 1;
    const int32_t textX = ITEM_X + 6 + artWidth(OFF_ART);
    OptionsTextScope scope;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t ry = rows + ROW * i;
        drawArt(frame, equalNoCase(choices[size_t(i)], value) ? ON_ART : OFF_ART, ITEM_X, ry, clip);
        if (LoadUnicodeFontIfPresent())
            UnicodeDrawString(frame.data(), frame.width, textOf(choices[size_t(i)]), textX, ry, TEXT_COLOUR, clip);
    }
}

void RadioOptionItem::Apply() {
    KVReport::print("RadioOptionItem::Apply: begin.\n");
    SetSavedRadioConfigOption(keyView(), std::u16string_view(textOf(value), size_t(value.GetLength())));
}

int RadioOptionItem::HandleClick(int32_t, int32_t py, int32_t top) {
    const int32_t count = int32_t(choices.size());
    // Without choices there is nothing to choose: the value stays.
    if (count == 0) return 0;
    const int32_t row = std::clamp((ROW * count + py - top - Height() + 1) / ROW, 0, count - 1);
    if (!equalNoCase(choices[size_t(row)], value)) {
        value = choices[size_t(row)];
        redrawWindow();
    }
    return 1;
}

void RadioOptionItem::Reset() {
    const CUnicodeString old(value);
    matchChoice(GetStringConfigOptionDefault(keyView()));
    if (!equalNoCase(old, value)) changed();
}

// ---- Unicode font ----

UnifontOptionItem::UnifontOptionItem(OptionsGump* w, int32_t t, const CUnicodeString& l, const CUnicodeString& k,
                                     int32_t v)
    : OptionItem(w, t, l, k), value(std::clamp(v, 0, 2)) {}

int32_t UnifontOptionItem::Height() { return labelHeight(LABEL_WRAP) + ROWS_HEIGHT; }

void UnifontOptionItem::Draw(Bitmap16& frame, int32_t top, const KVRect& clip) {
    drawLabel(frame, WIDE_WRAP, ITEM_X, top, clip);
    const int32_t rows = top + Height() - ROWS_HEIGHT;
    const int32_t textX = ITEM_X + 6 + artWidth(RadioOptionItem::OFF_ART);
    OptionsTextScope scope;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t ry = rows + ROW * i;
        drawArt(frame, i == value ? RadioOptionItem::ON_ART : RadioOptionItem::OFF_ART, ITEM_X, ry, clip);
        if (LoadUnicodeFontIfPresent()) {
            UnicodeSetFont(i);
            UnicodeDrawString(frame.data(), frame.width, u"This Font", textX, ry, TEXT_COLOUR, clip);
        }
    }
}

void UnifontOptionItem::Apply() {
    KVReport::print("UnifontOptionItem::Apply: begin.\n");
    SetFontConfigOption(keyView(), value);
}

int UnifontOptionItem::HandleClick(int32_t, int32_t py, int32_t top) {
    const int32_t row = std::clamp((py - top - Height() + ROWS_HEIGHT) / ROW, 0, 2);
    if (row != value) {
        value = row;
        redrawWindow();
    }
    return 1;
}

void UnifontOptionItem::Reset() {
    const int32_t d = GetFontConfigOptionDefault(keyView());
    if (d != value) {
        value = d;
        changed();
    }
}

// ---- Slider ----

SliderOptionItem::SliderOptionItem(OptionsGump* w, int32_t t, const CUnicodeString& l, const CUnicodeString& k,
                                   int32_t v, int32_t lo, int32_t hi)
    : OptionItem(w, t, l, k), value(v), minimum(lo), maximum(hi) {}

int32_t SliderOptionItem::Height() { return labelHeight(LABEL_WRAP) + TRACK_HEIGHT; }

int32_t SliderOptionItem::TrackWidth() { return artWidth(LEFT_ART) + 3 * artWidth(MIDDLE_ART) + artWidth(RIGHT_ART); }

int32_t SliderOptionItem::KnobX() const {
    if (maximum == minimum) return TRACK_X;
    const int64_t lo = std::min(minimum, maximum), hi = std::max(minimum, maximum);
    const int64_t v = std::clamp<int64_t>(value, lo, hi);
    const int64_t room = std::max<int64_t>(TrackWidth() - artWidth(KNOB_ART), 0);
    return TRACK_X + int32_t((v - minimum) * room / (int64_t(maximum) - minimum));
}

int32_t SliderOptionItem::ValueAt(int32_t px) const {
    const int32_t track = TrackWidth();
    if (px <= TRACK_X || track <= 0) return minimum;
    if (px >= TRACK_X + track) return maximum;
    return int32_t(minimum + (int64_t(maximum) - minimum) * (px - TRACK_X) / track);
}

void SliderOptionItem::Draw(Bitmap16& frame, int32_t top, const KVRect& clip) {
    drawLabel(frame, WIDE_WRAP, ITEM_X, top, clip);
    const int32_t ty = top + Height() - TRACK_HEIGHT;
    int32_t tx = TRACK_X;
    drawArt(frame, LEFT_ART, tx, ty, clip);
    tx += artWidth(LEFT_ART);
    for (int i = 0; i < 3; ++i) {
        drawArt(frame, MIDDLE_ART, tx, ty, clip);
        tx += artWidth(MIDDLE_ART);
    }
    drawArt(frame, RIGHT_ART, tx, ty, clip);
    tx += artWidth(RIGHT_ART);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    char16_t wide[16] = {};
    for (size_t i = 0; digits[i] && i + 1 < sizeof wide / sizeof wide[0]; ++i) wide[i] = char16_t(digits[i]);
    {
        OptionsTextScope scope;
        if (LoadUnicodeFontIfPresent()) UnicodeDrawString(frame.data(), frame.width, wide, tx + 6, ty, TEXT_COLOUR, clip);
    }
    drawArt(frame, KNOB_ART, KnobX(), ty, clip);
}

void SliderOptionItem::Apply() {
    KVReport::print("SliderOptionItem::Apply: begin.\n");
    SetIntConfigOption(keyView(), value);
}

int SliderOptionItem::HandleClick(int32_t px, int32_t, int32_t) {
    const int32_t v = ValueAt(px);
    if (v != value) {
        value = v;
        redrawWindow();
    }
    return 1;
}

void SliderOptionItem::Reset() {
    const int32_t d = GetIntConfigOptionDefault(keyView());
    if (d != value) {
        value = d;
        changed();
    }
}

// ---- The scroll bar ----

OptScrollBar::OptScrollBar(OptionsGump* owner) : ChatScrollBar(owner), m_window(owner) { nameTag = "OptScrollBar"; }

void OptScrollBar::SetGeometry(int32_t px, int32_t py, int32_t h) {
    SetBounds(px, py, h);
    int32_t w = 0, topH = 0, midH = 0, bottomH = 0, unused = 0;
    GetGumpArtSize(TOP_ART, &w, &topH);
    GetGumpArtSize(MIDDLE_ART, &unused, &midH);
    GetGumpArtSize(BOTTOM_ART, &unused, &bottomH);
    Bitmap16* b = frame(0);
    if (!b) return;
    FillBitmap16(*b, 0);
    const KVRect all{0, 0, b->width, b->height};
    DrawGumpArtClipped(CopySpan, TOP_ART, all, 0, 0, b->data(), b->width, b->height);
    const int32_t bottomY = h - bottomH;
    const KVRect middle{0, 0, b->width, std::max(bottomY, 0)};
    for (int32_t yy = topH; midH > 0 && yy < bottomY; yy += midH)
        DrawGumpArtClipped(CopySpan, MIDDLE_ART, middle, 0, yy, b->data(), b->width, b->height);
    DrawGumpArtClipped(CopySpan, BOTTOM_ART, all, 0, bottomY, b->data(), b->width, b->height);
}

void OptScrollBar::HandleButtonPress(int32_t value) {
    if (m_window) m_window->ScrollStep(value);
}

void OptScrollBar::HandleScroll(int32_t position, int32_t range, CGump*) {
    if (m_window) m_window->ScrollTo(position, range);
}

// ---- The window ----

namespace {

int32_t optionsWidth() { return artWidth(202) + artWidth(203) + 555; }

// Places of the label gumps of the filter page, in item order.
constexpr struct {
    int32_t x, y;
} FILTER_LABELS[] = {{150, 110}, {291, 120}, {150, 242}, {122, 120}};

}  // namespace

OptionsGump* CreateOptionsGump() { return new OptionsGump(); }

OptionsGump::OptionsGump() : CGump(0, 0, nullptr, nullptr, 1, optionsWidth(), HEIGHT) {
    nameTag = "OptionsGump";
    artId = 5000;
    passwordNeeded = Option(BoolOption::FilterPWOn) != 0;
    ParseDescription();
    x = (GraphicManager::screenWidth - width) / 2;
    y = (GraphicManager::screenHeight - height) / 2;
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height)));
    buildButtons();
    buildFilterPage();
    buildMacroPage();
    int32_t w = 0, h = 0;
    bool barArt = false;
    for (int32_t art : {OptScrollBar::BOTTOM_ART, OptScrollBar::MIDDLE_ART, OptScrollBar::TOP_ART}) {
        GetGumpArtSize(art, &w, &h);
        barArt = barArt || (w > 0 && h > 0);
    }
    if (barArt) {
        scrollBar = new OptScrollBar(this);
        scrollBar->SetGeometry(565, 45, 360);
    }
    CGumpManager::optionsGump = this;
    SetTab(0);
    Redraw();
}

OptionsGump::~OptionsGump() {
    pendingColorItem = nullptr;
    items.clear();
}

void OptionsGump::CloseSteps() {
    // An open hue picker closes with the window, and nothing waits on it any more.
    closePicker();
    CGump::CloseSteps();
}

void OptionsGump::closePicker() {
    pendingColorItem = nullptr;
    if (CGump* picker = huePicker.get()) {
        // The picker answers its window while it closes: it must find nothing pending.
        if (auto* p = dynamic_cast<CHuePickerGump*>(picker)) p->optionsCallback = 0;
        picker->Close();
    }
    huePicker.reset();
}

void OptionsGump::appendItem(std::unique_ptr<OptionItem> item) {
    // The array grows as the description's items are met: 32 first, doubled when full.
    if (items.capacity() == 0) items.reserve(32);
    else if (items.size() == items.capacity()) items.reserve(items.capacity() * 2);
    items.push_back(std::move(item));
}

void OptionsGump::ParseDescription() {
    LanguageSection* section = nullptr;
    if (LanguageManager::isStarted())
        section = LanguageManager::loadSection("options", LanguageManager::getUserLanguageCode(), "options");
    ParseDescription(section);
}

void OptionsGump::ParseDescription(const LanguageSection* section) {
    if (!section) return;
    auto entry = [section](int n) { return section->getStr(n, true); };
    if (const CUnicodeString* notice = entry(0)) restartNotice = *notice;
    int32_t tab = -1;
    int n = 1;
    auto stop = [&n](const char* why) {
        KVReport::warning("OptionsGump::ParseDescription: %s at entry %d; the list ends there.\n", why, n);
    };
    for (;;) {
        const CUnicodeString* labelText = entry(n);
        if (!labelText) break;
        if (labelText->EqualsNoCase(CUnicodeString(u"#END"))) break;
        const CUnicodeString* directive = entry(n + 1);
        if (labelText->EqualsNoCase(CUnicodeString(u"##"))) {
            if (!directive || !directive->StartsWithAscii("#TAB") || directive->GetLength() < 5) {
                stop("a tab without its \"#TAB\" digit");
                break;
            }
            const int code = directive->GetBuffer()[4];
            const int value = code <= 64 ? code - 48 : code - 55;
            if (value < 0 || value > 9) {
                stop("a tab outside 0 to 9");
                break;
            }
            const CUnicodeString* caption = entry(n + 2);
            const CUnicodeString* description = entry(n + 3);
            if (!caption || !description) {
                stop("a tab without its caption or description");
                break;
            }
            tab = value;
            captions[tab] = *caption;
            descriptions[tab] = *description;
            n += 4;
            continue;
        }
        if (tab < 0) {
            stop("an option before the first tab");
            break;
        }
        if (!directive) {
            stop("an option without its directive");
            break;
        }
        CUnicodeString itemKey;
        directive->AfterChar(itemKey, u'%');
        const std::u16string_view k(textOf(itemKey), size_t(itemKey.GetLength()));
        std::unique_ptr<OptionItem> item;
        if (directive->StartsWithAscii("#CHECKBOX")) {
            if (IsBoolConfigOption(k))
                item = std::make_unique<CheckboxOptionItem>(this, tab, *labelText, itemKey, GetBoolConfigOption(k));
        } else if (directive->StartsWithAscii("#COLOR") || directive->StartsWithAscii("#HUE")) {
            if (IsColorConfigOption(k))
                item = std::make_unique<ColorOptionItem>(this, tab, *labelText, itemKey, GetColorConfigOption(k),
                                                         directive->StartsWithAscii("#HUE"));
        } else if (directive->StartsWithAscii("#RADIO")) {
            item = std::make_unique<RadioOptionItem>(this, tab, *labelText, itemKey, *directive);
        } else if (directive->StartsWithAscii("#UNIFONT")) {
            item = std::make_unique<UnifontOptionItem>(this, tab, *labelText, itemKey, GetFontConfigOption(k));
        } else if (directive->StartsWithAscii("#SLIDER")) {
            int lo = 0, hi = 0;
            directive->ParseRange(lo, hi);
            item = std::make_unique<SliderOptionItem>(this, tab, *labelText, itemKey, GetIntConfigOption(k), lo, hi);
        } else if (directive->StartsWithAscii("#DUMMY")) {
            item = std::make_unique<DummyOptionItem>(this, tab, *labelText, itemKey);
        } else {
            stop("a directive of no known kind");
            break;
        }
        if (item) appendItem(std::move(item));
        n += 2;
    }
}

int32_t OptionsGump::TabArt(int32_t tab, bool current) {
    static constexpr int32_t ARTS[TABS][2] = {{217, 218}, {219, 220}, {221, 222}, {223, 224}, {236, 237},
                                              {225, 226}, {227, 228}, {229, 230}, {231, 232}, {234, 235}};
    if (tab < 0 || tab >= TABS) return -1;
    return ARTS[tab][current ? 0 : 1];
}

int32_t OptionsGump::TabX(int32_t tab) const { return tab < 5 ? 10 : width - 57; }

int32_t OptionsGump::TabY(int32_t tab) { return 45 + 66 * (tab % 5); }

CButtonGump* OptionsGump::addButton(int32_t bx, int32_t by, int32_t upArt, int32_t downArt, int32_t litArt,
                                    int32_t id, uint8_t onPage) {
    auto* b = new CButtonGump(bx, by, this, CButtonGump::PUSH, 0, [this] { ForwardButtonPress(this); }, upArt,
                              downArt, 0);
    b->hoverArt = litArt;
    b->value = id;
    b->copyOption = 1;
    b->page = onPage;
    b->Attach(this);
    return b;
}

void OptionsGump::buildButtons() {
    addButton(164, 405, 243, 241, 242, BUTTON_CANCEL, 0);
    addButton(258, 405, 239, 240, 238, BUTTON_APPLY, 0);
    addButton(356, 405, 246, 244, 245, BUTTON_DEFAULT, 0);
    addButton(453, 405, 249, 248, 247, BUTTON_OKAY, 0);
}

CInputControlGump* OptionsGump::addMaskedEntry(int32_t ex, int32_t ey, uint8_t onPage) {
    auto* field = new CInputControlGump(ex, ey, this, 2440, 0, CInputControlGump::MODE_TEXT, 16, 1, 902, 1, 0, 0);
    field->password = 1;
    field->page = onPage;
    field->Attach(this);
    return field;
}

void OptionsGump::buildFilterPage() {
    filterPage = true;
    if (passwordNeeded) {
        passwordEntry = addMaskedEntry(210, 171, PAGE_PROMPT);
        addButton(272, 203, 2450, 2451, 2452, 1, PAGE_PROMPT);
    }
    ignoreList = new CEditListGump(291, 141, 0, 0, 2433, int32_t(WordLists::MAX_IGNORED) + 1);
    ignoreList->page = PAGE_FILTER;
    ignoreList->Attach(this);
    for (const IgnoreEntry& e : CApp::ignoreList) ignoreList->AddRow(e.name.c_str(), int32_t(e.serial));
    ignoreList->AddRow("(new)", 0);

    // The labels of the filter tab's items, each a picture of its text.
    std::vector<LabelPlace> places;
    for (const auto& place : FILTER_LABELS) places.push_back({place.x, place.y});
    AddTabLabels(FILTER_TAB, places, PAGE_FILTER);
    obscenityToggle = new CToggleControlGump(128, 110, this, 2151, 2153, 0, 0, "",
                                             Option(BoolOption::ObscenityFilter), 2152, 2154);
    obscenityToggle->page = PAGE_FILTER;
    obscenityToggle->Attach(this);
    passwordToggle = new CToggleControlGump(128, 242, this, 2151, 2153, 0, 0, "", Option(BoolOption::FilterPWOn),
                                            2152, 2154);
    passwordToggle->page = PAGE_FILTER;
    passwordToggle->Attach(this);

    // "Click to edit Profanity List" over the list's place until the list is asked for.
    const char* prompt = "Click to edit Profanity List";
    int pw = 0, ph = 0, pb = 0;
    FontManager::CalcInfoWrap(1, prompt, 152, &pw, &ph, &pb, 0);
    if (pw > 0 && ph > 0) {
        Bitmap16 pixels{uint16_t(pw), uint16_t(ph)};
        FontManager::DrawstringBuf(0, 0, 1, 902, prompt, 152, pixels.data(), pixels.width, KVRect{0, 0, pw, ph}, 0,
                                   0, false);
        wordListCover = new CDumbGump(132, 160, this, pw, ph, 0, pixels.data(), -1);
        wordListCover->page = PAGE_FILTER;
        wordListCover->Attach(this);
    }
    int32_t listW = 0, listH = 0;
    GetGumpArtSize(2431, &listW, &listH);
    wordListButton = new CButtonGump(122, 141, 122 + std::max(listW, 152) - 1, 141 + std::max(listH, ph) - 1, this,
                                     CButtonGump::PUSH, 0, [this] { ForwardButtonPress(this); }, 0);
    wordListButton->value = 2;
    wordListButton->copyOption = 1;
    wordListButton->page = PAGE_FILTER;
    wordListButton->Attach(this);
    addButton(300, 242, 2472, 2473, 2474, 3, PAGE_FILTER);

    wordList = new CUnicodeEditListGump(122, 141, 0, 0, 2431, int32_t(WordLists::MAX_WORDS) + 1,
                                        int32_t(WordLists::MAX_WORD_UNITS));
    wordList->page = PAGE_HIDDEN;
    wordList->Attach(this);
    for (const std::u16string& word : CApp::obsceneWords) wordList->AddRow(word.c_str(), 0);
    wordList->AddRow(u"", 0);

    newPassword[0] = addMaskedEntry(213, 145, PAGE_NEW_PASSWORD);
    newPassword[1] = addMaskedEntry(212, 193, PAGE_NEW_PASSWORD);
    addButton(234, 227, 2455, 2454, 2453, 4, PAGE_NEW_PASSWORD);
    addButton(305, 226, 2450, 2451, 2452, 5, PAGE_NEW_PASSWORD);
}

void OptionsGump::AddTabLabels(int32_t tab, const std::vector<LabelPlace>& places, uint8_t onPage) {
    size_t placed = 0;
    for (const auto& item : items) {
        if (item->tab != tab || placed >= places.size()) continue;
        const char16_t* text = textOf(item->label);
        OptionsTextScope scope;
        int w = 0, h = 0, b = 0;
        if (LoadUnicodeFontIfPresent()) UnicodeCalcInfo(text, &w, &h, &b);
        if (w > 0 && h > 0) {
            Bitmap16 pixels{uint16_t(w), uint16_t(h)};
            UnicodeDrawString(pixels.data(), pixels.width, text, 0, 0, TEXT_COLOUR, KVRect{0, 0, w, h});
            auto* picture = new CDumbGump(places[placed].x, places[placed].y, this, w, h, 0, pixels.data(), -1);
            picture->page = onPage;
            picture->Attach(this);
        }
        ++placed;
    }
}

bool OptionsGump::shows(const CGump* child) const { return child->page == 0 || child->page == page; }

void OptionsGump::Draw(const KVRect& dirty) {
    const KVRect saved = dirty;
    // The frame, then the children of page 0 and of the window's page.
    CGump::DrawFrameOnly(saved);
    for (CGump* c = lastChild; c; c = c->previous)
        if (shows(c)) c->Draw(saved);
}

bool OptionsGump::IsPointInside(int32_t px, int32_t py) { return px >= 0 && py >= 0 && px < width && py < height; }

void OptionsGump::Redraw() {
    Bitmap16* b = frame(0);
    if (!b) return;
    FillBitmap16(*b, 0);
    const KVRect all{0, 0, b->width, b->height};
    DrawResizableFrame(50, 0, 550, 450, FRAME_ART, *b, 1);
    for (int32_t t = 0; t < TABS; ++t) drawArt(*b, TabArt(t, t == currentTab), TabX(t), TabY(t), all);
    OptionsTextScope scope;
    if (currentTab >= 0) {
        drawWrapped(*b, textOf(captions[currentTab]), width, 0, CAPTION_Y, all, true);
        drawWrapped(*b, textOf(descriptions[currentTab]), DESCRIPTION_WIDTH, width - 150, DESCRIPTION_Y, all);
    }
    int32_t top = LIST_TOP;
    int32_t skipped = 0;
    for (const auto& item : items) {
        if (item->tab != currentTab) continue;
        if (skipped++ < scrollOffset) continue;
        const int32_t h = item->Height();
        if (top + h > LIST_BOTTOM) break;
        item->Draw(*b, top, all);
        top += h;
    }
    drawn = 0;
    markDirty(*this);
}

OptionItem* OptionsGump::ItemAt(int32_t py, int32_t* itemTop) {
    int32_t top = LIST_TOP;
    int32_t skipped = 0;
    for (const auto& item : items) {
        if (item->tab != currentTab) continue;
        if (skipped++ < scrollOffset) continue;
        const int32_t h = item->Height();
        if (top + h > LIST_BOTTOM) break;
        if (py >= top && py < top + h) {
            if (itemTop) *itemTop = top;
            return item.get();
        }
        top += h;
    }
    return nullptr;
}

void OptionsGump::SetTab(int32_t tab) {
    if (tab == currentTab || tab < 0 || tab >= TABS) return;
    if (currentTab == MACRO_TAB || currentTab == FILTER_TAB) page = 0;
    currentTab = tab;
    scrollOffset = 0;
    int32_t count = 0;
    for (const auto& item : items)
        if (item->tab == tab) ++count;
    scrollRange = (tab == MACRO_TAB || tab == FILTER_TAB || count == 0) ? 0 : count - 1;
    SetScrollBarFraction(scrollBar, 0, scrollRange);
    Redraw();
    if (tab == MACRO_TAB) page = PAGE_MACROS;
    if (tab == FILTER_TAB) page = passwordNeeded ? PAGE_PROMPT : PAGE_FILTER;
}

void OptionsGump::ScrollStep(int32_t direction) {
    const int32_t next = std::clamp(scrollOffset + (direction == 0 ? -1 : 1), 0, scrollRange);
    if (next == scrollOffset) return;
    scrollOffset = next;
    SetScrollBarFraction(scrollBar, scrollOffset, scrollRange);
    Redraw();
}

void OptionsGump::ScrollTo(int32_t position, int32_t range) {
    // A track no longer than its thumb has no positions: the top.
    scrollOffset = range > 0 ? std::clamp(position * scrollRange / range, 0, scrollRange) : 0;
    Redraw();
}

void OptionsGump::HandleLButtonDown(int32_t px, int32_t py) {
    pressed = true;
    pressX = px;
    pressY = py;
    dragItem = nullptr;
    const GumpRef self(this);
    BringToFront(0);
    MouseManager::SetCapture(this);
    for (int32_t t = 0; t < TABS; ++t) {
        const int32_t art = TabArt(t, t == currentTab);
        if (GetGumpArtPixel(art, px - TabX(t), py - TabY(t)) != 0) {
            SetTab(t);
            return;
        }
    }
    int32_t top = 0;
    if (OptionItem* item = ItemAt(py, &top)) {
        if (item->HandleClick(px, py, top) == 1 && self) {
            dragItem = item;
            dragTop = top;
        }
    }
}

void OptionsGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (!pressed) return;
    if (dragItem) {
        dragItem->HandleClick(px, py, dragTop);
        return;
    }
    MoveBy(px - pressX, py - pressY, 1);
}

void OptionsGump::HandleLButtonUp(int32_t, int32_t) {
    pressed = false;
    dragItem = nullptr;
    MouseManager::ReleaseCapture();
}

void OptionsGump::HandleRButtonUp(int32_t, int32_t) { Close(); }

void OptionsGump::resetTab() {
    changedFlag = false;
    for (const auto& item : items)
        if (item->tab == currentTab) item->Reset();
    if (currentTab == FILTER_TAB) {
        if (obscenityToggle && obscenityToggle->checked) {
            obscenityToggle->checked = 0;
            obscenityToggle->Redraw();
        }
        if (wordList) {
            while (wordList->First() && wordList->First() != wordList->Last()) wordList->RemoveRow(wordList->First());
            if (auto* last = CUnicodeEditListGump::FieldOf(wordList->Last())) {
                last->SetText(u"");
                last->Redraw();
            }
        }
    }
    if (changedFlag) Redraw();
}

void OptionsGump::HandleButtonPress(int32_t id) {
    KVReport::print("OptionsGump::HandleButtonPress: begin. param=%d\n", id);
    const GumpRef self(this);
    switch (id) {
    case 1: {
        const char* typed = passwordEntry ? passwordEntry->GetText() : "";
        const size_t a = std::strlen(typed), b = std::strlen(Config.filterPassword);
        // The whole of both texts is compared, whatever differs first.
        uint8_t diff = uint8_t(a != b);
        for (size_t i = 0; i < std::min(a, b); ++i) diff |= uint8_t(typed[i] ^ Config.filterPassword[i]);
        if (passwordEntry) {
            passwordEntry->SetText("");
            passwordEntry->Redraw();
        }
        if (diff) {
            CGumpManager::OpenWaitingGump("Password incorrect!", nullptr, 0, 0, 0);
            return;
        }
        passwordNeeded = false;
        page = PAGE_FILTER;
        break;
    }
    case 2:
        if (wordList) wordList->page = PAGE_FILTER;
        if (wordListCover) wordListCover->page = PAGE_HIDDEN;
        if (wordListButton) wordListButton->page = PAGE_HIDDEN;
        break;
    case 3:
        for (CInputControlGump* field : newPassword)
            if (field) {
                field->SetText("");
                field->Redraw();
            }
        page = PAGE_NEW_PASSWORD;
        break;
    case 4:
        page = PAGE_FILTER;
        break;
    case 5: {
        const char* first = newPassword[0] ? newPassword[0]->GetText() : "";
        const char* second = newPassword[1] ? newPassword[1]->GetText() : "";
        if (std::strcmp(first, second) != 0) {
            CGumpManager::OpenWaitingGump("Passwords did not match!", nullptr, 0, 0, 0);
            return;
        }
        // The new password holds in memory at once; the secret store keeps it for later runs.
        std::snprintf(Config.filterPassword, sizeof Config.filterPassword, "%s", first);
        if (!saveConfigDirective(CFG_FilterPassword, first))
            KVReport::error("OptionsGump: the new filter password could not be stored.\n");
        for (CInputControlGump* field : newPassword)
            if (field) {
                field->SetText("");
                field->Redraw();
            }
        page = PAGE_FILTER;
        break;
    }
    case 10: case 11: case 12: case 13:
        macroButton(id);
        break;
    case BUTTON_CANCEL:
        Close();
        return;
    case BUTTON_APPLY:
        Apply();
        break;
    case BUTTON_DEFAULT:
        resetTab();
        break;
    case BUTTON_OKAY:
        Apply();
        if (self) Close();
        return;
    default:
        break;
    }
    if (self) markDirty(*this);
}

void OptionsGump::Apply() {
    KVReport::print("OptionsGump::Apply: begin.\n");
    ConfigRestartMark = 0;
    KVReport::print("OptionsGump::Apply: handle generic items.\n");
    for (const auto& item : items) item->Apply();
    KVReport::print("OptionsGump::Apply: handle macros.\n");
    MacroList() = editedMacros;
    KVReport::print("OptionsGump::Apply: save macros.\n");
    CApp::SaveMacros();
    if (filterPage) {
        KVReport::print("OptionsGump::Apply: handle filters.\n");
        if (passwordToggle) Option(BoolOption::FilterPWOn) = passwordToggle->checked ? 1 : 0;
        if (ignoreList) {
            std::vector<IgnoreEntry> kept;
            for (EditListEntry* e = ignoreList->First(); e; e = e->next) {
                const CInputControlGump* row = CEditListGump::FieldOf(e);
                if (!row || std::strcmp(row->GetText(), "(new)") == 0) continue;
                if (kept.size() >= WordLists::MAX_IGNORED) break;
                kept.push_back(IgnoreEntry{row->GetText(), uint32_t(row->number)});
            }
            CApp::ignoreList = std::move(kept);
        }
        if (obscenityToggle) Option(BoolOption::ObscenityFilter) = obscenityToggle->checked ? 1 : 0;
        if (wordList) {
            std::vector<std::u16string> words;
            for (EditListEntry* e = wordList->First(); e && e != wordList->Last(); e = e->next) {
                const CUnicodeInputControlGump* row = CUnicodeEditListGump::FieldOf(e);
                if (!row || words.size() >= WordLists::MAX_WORDS) continue;
                words.emplace_back(row->GetText());
            }
            CApp::obsceneWords = std::move(words);
        }
        KVReport::print("OptionsGump::Apply: save filters.\n");
        if (!CApp::SaveWordList(0)) KVReport::error("OptionsGump::Apply: the obscene word list was not saved.\n");
        if (!CApp::SaveWordList(1)) KVReport::error("OptionsGump::Apply: the ignore list was not saved.\n");
    }
    KVReport::print("OptionsGump::Apply: save config options.\n");
    CGumpManager::SaveDesktopKeepingMail();
    DirtyRect_FullScreen();
    if (ConfigRestartMark) {
        CUnicodeString notice(restartNotice);
        std::string text;
        for (int i = 0; i < notice.GetLength(); ++i) text.push_back(CodePage::FromUnicode(notice.GetBuffer()[i]));
        CGumpManager::OpenWaitingGump(text.c_str(), nullptr, 0, 0, 0);
    }
}

void OptionsGump::OnHuePicked(int32_t hue) {
    ColorOptionItem* item = pendingColorItem;
    pendingColorItem = nullptr;
    huePicker.reset();
    if (!item || hue == -1) return;
    int32_t next = hue;
    if (!item->hue) {
        const HueEntry* entry = HueManager::GetHue(hue);
        next = entry ? entry->colors[16] : 0;
    }
    if (next != item->value) {
        item->value = next;
        Redraw();
    }
}
