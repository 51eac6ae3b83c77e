#include "windows/BarkGump.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/FontManager.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/LanguageTranslationServer.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "src/LanguageManager.h"
#include "windows/MapGump.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/PixelLanes.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

namespace {

// The journal prefix of the next bark and the speaker's name for mode 2.
int g_prefixMode = 1;
std::string g_speakerName;
// The newest bark without an object.
CBarkGump* g_systemNewest = nullptr;
// While non-zero, a bark that goes leaves its neighbours where they are.
int g_bulk = 0;
// The world view's last press point (view coordinates).
int32_t g_pressX = 0, g_pressY = 0;

constexpr int32_t OWNER_WRAP = 200;
constexpr int32_t SYSTEM_WRAP = 320;
constexpr int32_t SYSTEM_RISE = 45;
constexpr int32_t UNICODE_SYSTEM_RISE = 48;
constexpr int32_t LINE_PIXELS = 15;
constexpr uint32_t BASE_LIFETIME_MS = 4000;
constexpr uint16_t HOVER_HUE = 53;
// The masks that keep each channel's top bits for the half blend.
constexpr uint16_t HALF_MASK_555 = 0x7BDE;
constexpr uint16_t HALF_MASK_565 = 0xF7DE;

int32_t viewWidth() { return GraphicManager::getGameplayWindowPixelWidth(); }
int32_t viewHeight() { return GraphicManager::getGameplayWindowPixelHeight(); }

// An item inside a container (not worn) stands in that container's window.
bool insideContainer(const CObj* obj) {
    if (!obj || !obj->IsDynamic() || obj->IsEquipped()) return false;
    const CObj* holder = obj->Owner();
    return holder && holder->IsContainer();
}

// The open window of the container the item lies in, or null.
CGump* containerWindowOf(const CObj* obj) {
    const auto* holder = static_cast<const CContainerObj*>(obj->Owner());
    return GumpRef::fromId(holder->containerWindow).get();
}

// The object's reference point in view coordinates: the middle of its bounds, 4 pixels below
// their top.
void referencePoint(const CObj* obj, int32_t& x, int32_t& y) {
    const KVRect& b = obj->bounds();
    x = (b.left + b.right) / 2 - DrawManager::viewX;
    y = b.top - DrawManager::viewY + 4;
}

// The longest prefix of text whose laid-out block is at most maxHeight high. Lengths are tried
// doubling from 256 and then halved down, so text far past what fits is never laid out; a
// block that no longer grows (the font lays out no more of a text) ends the search too.
template <class Text, class Measure>
size_t fittingLength(const Text& text, int32_t maxHeight, Measure height) {
    size_t probe = std::min<size_t>(text.size(), 256);
    size_t fits = 0;
    int32_t previous = -1;
    while (true) {
        const int32_t h = height(text.substr(0, probe));
        if (h > maxHeight) break;
        if (h == previous) return fits;
        fits = probe;
        previous = h;
        if (probe == text.size()) return fits;
        probe = std::min(text.size(), probe * 2);
    }
    // fits is within the limit, probe past it: halve the gap.
    while (probe - fits > 1) {
        const size_t mid = fits + (probe - fits) / 2;
        if (height(text.substr(0, mid)) > maxHeight) probe = mid;
        else fits = mid;
    }
    return fits;
}

// The journal line of a bark: "name: text" for speech, "You see: text" for a look, else the
// text; then the next bark is plain again.
std::string journalPrefix() {
    if (g_prefixMode == 2) return g_speakerName + ": ";
    if (g_prefixMode == 3) return "You see: ";
    return std::string();
}

void journalLine(const std::string& text, uint16_t hue) {
    const std::string line = journalPrefix() + text;
    TextManager::AddLineAnsi(line.c_str(), hue);
    SetBarkPrefix(1, nullptr);
}

void journalLine(const std::u16string& text, uint16_t hue) {
    const std::string prefix = journalPrefix();
    std::vector<char16_t> line(prefix.size() + 1);
    UnicodeFromAnsi(line.data(), prefix.c_str(), int(line.size()));
    line.resize(size_t(UnicodeStrLen(line.data())));
    line.insert(line.end(), text.begin(), text.end());
    line.push_back(0);
    TextManager::AddLine(line.data(), hue);
    SetBarkPrefix(1, nullptr);
}

// Half of each channel of the bark's pixel over half of the background's; 0 leaves the
// background. Eight pixels at a time, then a plain tail.
void blendHalfRow(uint16_t* dst, const uint16_t* src, int32_t count, uint16_t mask) {
    const PixelLanes m = SplatLanes(mask);
    int32_t i = 0;
    for (; i + PIXEL_LANES <= count; i += PIXEL_LANES) {
        const PixelLanes s = LoadLanes(src + i), d = LoadLanes(dst + i);
        const PixelLanes mixed = ((s & m) >> 1) + ((d & m) >> 1);
        StoreLanes(dst + i, SelectLanes(ZeroLanes(s), d, mixed));
    }
    for (; i < count; ++i)
        if (src[i] != 0) dst[i] = uint16_t(((src[i] & mask) >> 1) + ((dst[i] & mask) >> 1));
}

KVRect screenRect(const CGump* g) {
    int32_t sx = 0, sy = 0;
    g->GumpToScreenCoords(sx, sy);
    return KVRect{sx, sy, sx + g->width, sy + g->height};
}

}  // namespace

// ---- Construction ----

uint16_t BarkTextColour(uint16_t hue) {
    const HueEntry* entry = HueManager::GetHue(hue);
    uint16_t colour = entry ? entry->colors[30] : uint16_t(0x7FFF);
    return GraphicManager::InDisplayFormat(colour);
}

BarkFontScope::BarkFontScope() : m_font(UnicodeGetFont()), m_space(UnicodeGetSpaceWidth()) {
    UnicodePushStyle(UnicodeGetStyle());
    UnicodeSetFont(Option(FontOption::BarkFontNumber));
}

BarkFontScope::~BarkFontScope() {
    UnicodePopStyle();
    UnicodeSetFont(m_font);
    UnicodeSetSpaceWidth(m_space);
}

CBarkGump::CBarkGump(CObj* owner, uint16_t hue, uint16_t font, uint32_t shownIn, bool persistent,
                     const char* language)
    : CGump(),
      m_hue(hue),
      m_font(font),
      m_shownIn(shownIn),
      m_persistent(persistent),
      m_language(language ? std::string(language, strnlen(language, 3)) : std::string("enu")),
      m_prefixMode(g_prefixMode),
      m_inContainer(insideContainer(owner)) {
    nameTag = "bark gump";
    setOwner(owner);
    ownerGump = GumpRef::fromId(shownIn);
    allocateFrames(1);
}

CBarkGump::CBarkGump(CObj* owner, const std::string& text, uint16_t hue, uint16_t font, uint32_t shownIn,
                     bool persistent)
    : CBarkGump(owner, hue, font, shownIn, persistent, LanguageManager::getUserLanguageCodeString()) {
    m_text = text;
    journalLine(text, hue);
    if (!Anchor(false)) return;
    // The text that fits the area; an empty text is measured as a blank.
    const std::string measured = text.empty() ? std::string(" ") : text;
    auto heightOf = [this](const std::string& part) {
        int w = 0, h = 0, b = 0;
        FontManager::CalcInfoWrap(m_font, part.c_str(), m_wrap, &w, &h, &b, 0);
        return h;
    };
    m_shownLength = fittingLength(measured, MaxTextHeight(0), heightOf);
    int w = 0, h = 0, b = 0;
    FontManager::CalcInfoWrap(m_font, measured.substr(0, m_shownLength).c_str(), m_wrap, &w, &h, &b, 0);
    Finish(w, h);
    RedrawText(m_hue);
}

CUnicodeBarkGump::CUnicodeBarkGump(CObj* owner, const std::u16string& text, uint16_t hue, uint16_t font,
                                   const char* language, uint32_t shownIn)
    : CBarkGump(owner, hue, font, shownIn, false, language), m_unicode(text) {
    std::string narrow(text.size() + 1, '\0');
    narrow.resize(size_t(UnicodeToNarrow(narrow.data(), text.c_str(), int(narrow.size()))));
    m_text = narrow;
    journalLine(text, hue);
    if (!Anchor(true)) return;
    // The fonts load on the first unicode text; when a font file is missing the bark shows no
    // text rather than ending the program.
    if (!LoadUnicodeFontIfPresent()) {
        Finish(2, 2);
        return;
    }
    const BarkFontScope fontScope;
    const std::u16string measured = text.empty() ? std::u16string(u" ") : text;
    auto heightOf = [this](const std::u16string& part) {
        int w = 0, h = 0, b = 0;
        UnicodeCalcWrappedInfo(part.c_str(), m_wrap, &w, &h, &b);
        return h;
    };
    m_shownLength = fittingLength(measured, MaxTextHeight(2), heightOf);
    int w = 0, h = 0, b = 0;
    UnicodeCalcWrappedInfo(measured.substr(0, m_shownLength).c_str(), m_wrap, &w, &h, &b);
    Finish(w + 2, h + 2);
    RedrawText(m_hue);
}

bool CBarkGump::Anchor(bool unicode) {
    CObj* obj = owner();
    if (!obj) {
        m_wrap = SYSTEM_WRAP;
        m_system = true;
        m_older = g_systemNewest;
        if (m_older) m_older->m_newer = this;
        g_systemNewest = this;
        m_anchorX = 0;
        m_anchorY = std::min(viewHeight(), GraphicManager::screenHeight) -
                    (unicode ? UNICODE_SYSTEM_RISE : SYSTEM_RISE);
        return true;
    }
    m_wrap = OWNER_WRAP;
    referencePoint(obj, m_objectX, m_objectY);
    if (insideContainer(obj)) {
        CGump* window = containerWindowOf(obj);
        if (!window) {
            // Nothing shows for an item whose container window is closed.
            Close();
            return false;
        }
        ownerGump = GumpRef(window);
        int32_t sx = 0, sy = 0;
        window->GumpToScreenCoords(sx, sy);
        m_anchorX = sx + window->grabX;
        m_anchorY = sy + window->grabY;
    } else if (m_prefixMode == 3 && !obj->IsCorpse() && !obj->IsMobile()) {
        // A look's label hangs where the player clicked.
        m_anchorX = g_pressX;
        m_anchorY = g_pressY;
    } else {
        m_anchorX = m_objectX;
        m_anchorY = m_objectY;
    }
    m_older = obj->overheadTexts;
    if (m_older) m_older->m_newer = this;
    obj->overheadTexts = this;
    return true;
}

void CBarkGump::areaSize(int32_t& w, int32_t& h) const {
    if (IsViewportRelative()) {
        w = viewWidth();
        h = viewHeight();
    } else {
        w = GraphicManager::screenWidth;
        h = GraphicManager::screenHeight;
    }
}

int32_t CBarkGump::MaxTextHeight(int32_t outline) const {
    int32_t w = 0, h = 0;
    areaSize(w, h);
    return std::max(h - 1 - outline, 0);
}

void CBarkGump::Finish(int32_t w, int32_t h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    width = w;
    height = h;
    stride = w;
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(w), uint16_t(h)));
    m_lines = h / LINE_PIXELS;

    // Placement inside the area.
    int32_t aw = 0, ah = 0;
    areaSize(aw, ah);
    const int32_t maxX = aw - 1, maxY = ah - 1;
    x = owner() ? m_anchorX - w / 2 : m_anchorX;
    if (x + w > maxX) x = maxX - w;
    x = std::max(x, 0);
    const int32_t hangs = m_anchorY;
    y = hangs - h;
    m_anchorY = y;
    if (hangs > maxY) y = maxY - h;
    y = std::max(y, 0);

    // The older barks rise by this one's height.
    for (CBarkGump* b = m_older; b; b = b->m_older) {
        b->m_anchorY -= h;
        b->y = std::min(std::max(b->m_anchorY, 0), maxY + 1 - b->height);
    }
    TrimStack();

    // A bark lives 4 seconds (scaled by "BarkTimeModifier") per laid-out line; at least one
    // line counts, so a font lower than a line still shows its text.
    start = kvp::backend().clock().tickCount();
    lifetime = uint32_t(std::max(Option(IntOption::BarkTimeModifier), 0)) * BASE_LIFETIME_MS / 100;
    if (Option(BoolOption::ScaleBarkTimes)) lifetime *= uint32_t(std::max(m_lines, 1));
    Attach(nullptr);
}

void CBarkGump::RedrawText(uint16_t textHue) {
    Bitmap16* bitmap = frame(0);
    if (!bitmap) return;
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), uint16_t(0));
    if (!FontManager::IsFontLoaded(m_font)) return;
    const std::string shown = m_text.substr(0, m_shownLength);
    FontManager::DrawstringBuf(0, 0, m_font, textHue, shown.empty() ? " " : shown.c_str(), m_wrap, bitmap->data(),
                               bitmap->width, KVRect{0, 0, bitmap->width, bitmap->height}, 0, 0, false);
}

void CUnicodeBarkGump::RedrawText(uint16_t textHue) {
    Bitmap16* bitmap = frame(0);
    if (!bitmap) return;
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), uint16_t(0));
    if (!UnicodeFontsLoaded()) return;
    const BarkFontScope fontScope;
    const std::u16string shown = m_unicode.substr(0, m_shownLength);
    UnicodeDrawWrapped(bitmap->data(), m_wrap, bitmap->width, shown.c_str(), 1, 1, BarkTextColour(textHue),
                       KVRect{1, 1, bitmap->width - 1, bitmap->height - 1}, false);
    OutlineGlyphs(bitmap->data(), bitmap->width, bitmap->height, 1);
}

// ---- Going ----

CBarkGump::~CBarkGump() {
    if (IsOpen()) unchain();
}

void CBarkGump::CloseSteps() {
    unchain();
    CGump::CloseSteps();
}

CBarkGump** CBarkGump::headSlot() const {
    if (m_system) return &g_systemNewest;
    CObj* obj = owner();
    return obj ? &obj->overheadTexts : nullptr;
}

void CBarkGump::unchain() {
    CBarkGump** head = headSlot();
    const bool linked = m_older || m_newer || (head && *head == this);
    if (!linked) return;
    if (m_newer) m_newer->m_older = m_older;
    else if (head && *head == this) *head = m_older;
    if (m_older) m_older->m_newer = m_newer;
    m_older = m_newer = nullptr;
    if (g_bulk || !head || !*head) return;
    // The survivors follow their object again and are kept inside the area; none is deleted
    // here, so a caller walking the chain keeps its place.
    for (CBarkGump* b = *head; b; b = b->m_older) b->Reposition();
    (*head)->trim(false);
}

BarkBulkScope::BarkBulkScope() { ++g_bulk; }
BarkBulkScope::~BarkBulkScope() { --g_bulk; }

// ---- Following the object and the chain ----

bool CBarkGump::IsViewportRelative() const { return !m_inContainer; }

void CBarkGump::clampInto(int32_t maxX, int32_t maxY) {
    x = std::max(std::min(x, maxX - width), 0);
    y = std::max(std::min(y, maxY - height), 0);
}

void CBarkGump::Reposition() {
    const CObj* obj = owner();
    if (!obj || obj->IsPlayer() || m_inContainer) return;
    int32_t rx = 0, ry = 0;
    referencePoint(obj, rx, ry);
    m_anchorX += rx - m_objectX;
    m_anchorY += ry - m_objectY;
    m_objectX = rx;
    m_objectY = ry;
    x = m_anchorX - width / 2;
    y = m_anchorY;
    int32_t aw = 0, ah = 0;
    areaSize(aw, ah);
    clampInto(aw - 1, ah - 1);
}

void CBarkGump::TrimStack() { trim(true); }

void CBarkGump::trim(bool mayDelete) {
    CBarkGump *oldest = this, *newest = this;
    int32_t sum = height;
    for (CBarkGump* b = m_older; b; b = b->m_older) {
        sum += b->height;
        oldest = b;
    }
    for (CBarkGump* b = m_newer; b; b = b->m_newer) {
        sum += b->height;
        newest = b;
    }
    const int32_t limit = (IsViewportRelative() ? viewHeight() : GraphicManager::screenHeight) - 1;
    if (mayDelete) {
        BarkBulkScope bulk;
        while (sum > limit && oldest != this) {
            CBarkGump* following = oldest->m_newer;
            sum -= oldest->height;
            oldest->Close();
            oldest = following;
        }
    }
    if (oldest->m_anchorY < 0) {
        // From the top of the area down.
        oldest->y = oldest->m_anchorY = 0;
        for (CBarkGump* b = oldest->m_newer; b; b = b->m_newer) b->y = b->m_anchorY = b->m_older->y + b->m_older->height;
    } else if (newest->m_anchorY + newest->height > limit + 1) {
        // From the bottom of the area up.
        newest->y = newest->m_anchorY = limit - newest->height + 1;
        for (CBarkGump* b = newest->m_older; b; b = b->m_older) b->y = b->m_anchorY = b->m_newer->y - b->height;
    }
}

// ---- Drawing ----

bool IsCovered(const CBarkGump* bark) {
    if (!bark) {
        KVReport::fatal("IsCovered: pBark == NULL\n");
        return false;
    }
    const KVRect own = screenRect(bark);
    for (const CGump* g = bark->previous; g; g = g->previous)
        if (g->IsBarkGump() && screenRect(g).overlaps(own)) return true;
    return false;
}

void CBarkGump::Draw(const KVRect& dirty) {
    const Bitmap16* bitmap = frame(currentFrame);
    uint16_t* back = CGumpManager::ScreenPixel(0, 0);
    if (!visible || !bitmap || !back) return;
    const int32_t W = GraphicManager::screenWidth, H = GraphicManager::screenHeight;
    int32_t sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    const int32_t left = std::max({sx, dirty.left, 0}), top = std::max({sy, dirty.top, 0});
    const int32_t right = std::min({sx + int32_t(bitmap->width), dirty.right, W});
    const int32_t bottom = std::min({sy + int32_t(bitmap->height), dirty.bottom, H});
    if (right <= left || bottom <= top) return;
    const int32_t n = right - left;
    const uint16_t* source = bitmap->data() + int64_t(top - sy) * bitmap->width + (left - sx);
    uint16_t* target = back + int64_t(top) * W + left;
    // A bark behind a newer one shows half through it.
    const bool covered = IsCovered(this);
    const uint16_t mask = GraphicManager::getUse565() ? HALF_MASK_565 : HALF_MASK_555;
    for (int32_t row = top; row < bottom; ++row, source += bitmap->width, target += W) {
        if (covered) blendHalfRow(target, source, n, mask);
        else CopySpan(target, source, n);
    }
}

// ---- The mouse ----

bool CBarkGump::StopsClicks(const CGump* bark) {
    if (!bark) return false;
    if (bark->IsItemPropGump()) return true;
    const CObj* obj = bark->owner();
    return obj && (obj->IsMobile() || obj->IsCorpse());
}

void CBarkGump::HandleLButtonDown(int32_t px, int32_t py) {
    MouseManager::SetCapture(this);
    const kvp::ClockService& clock = kvp::backend().clock();
    const uint32_t now = clock.tickCount();
    m_leftDown = true;
    if (m_clicks == 1 && now - m_pressTick <= clock.doubleClickTimeMs()) {
        m_clicks = 2;
        return;
    }
    m_clicks = 1;
    m_pressTick = now;
    m_pressX = px;
    m_pressY = py;
}

void CBarkGump::HandleMouseIdle() {
    const kvp::ClockService& clock = kvp::backend().clock();
    if (m_clicks != 1 || clock.tickCount() - m_pressTick <= clock.doubleClickTimeMs()) return;
    m_clicks = 0;
    if (m_leftDown) m_noClick = true;
    else SingleClick();
}

void CBarkGump::HandleLButtonUp(int32_t, int32_t) {
    m_leftDown = false;
    if (m_noClick) {
        m_noClick = false;
    } else if (m_clicks == 2) {
        m_clicks = 0;
        CObj* obj = owner();
        if (obj && (obj->IsMobile() || obj->IsCorpse())) DoubleClickObject(obj);
    }
    MouseManager::ReleaseCapture(this);
}

void CBarkGump::HandleRButtonUp(int32_t, int32_t) {
    MouseManager::ReleaseCapture(this);
    Close();
}

void CBarkGump::HandleMouseMove(int32_t, int32_t) {
    if (CGumpManager::Front() != this) BringToFront(1);
    if (StopsClicks(this) && !IsItemPropGump()) RedrawText(HOVER_HUE);
}

void CBarkGump::HandleMouseMoveAway() {
    if (StopsClicks(this)) RedrawText(m_hue);
}

void CBarkGump::SingleClick() {
    CObj* obj = owner();
    void (*picked)(CDrawItem*) = CApp::targetCallback;
    if (obj && (obj->IsMobile() || obj->IsCorpse()) && CApp::targeting && picked && !AskBeforeCriminalTarget(obj))
        picked(obj);
    // The clicked text may go to the translation link; the answer comes by the serial.
    obj = owner();
    if (!LanguageTranslationServer::isEnabled() || !LanguageTranslationServer::setPartnerLanguage(m_language.c_str()))
        return;
    const uint32_t serial = obj && obj->IsDynamic() ? static_cast<const CItemObj*>(obj)->serial() : 0;
    LanguageTranslationServer::requestTranslation(nullptr, WideText().c_str(), OnBarkTranslated, nullptr, serial);
}

std::u16string CBarkGump::WideText() const {
    std::vector<char16_t> wide(m_text.size() + 1);
    UnicodeFromAnsi(wide.data(), m_text.c_str(), int(wide.size()));
    return std::u16string(wide.data());
}

void OnBarkTranslated(void*, uint32_t serial, const char16_t*, const char16_t* text) {
    CItemObj* obj = serial ? CObjectManager::FindObject(serial) : nullptr;
    if (!obj || !text) return;
    new CUnicodeBarkGump(obj, text, HOVER_HUE, uint16_t(Option(FontOption::BarkFontNumber)),
                         LanguageManager::getUserLanguageCodeString(), 0);
}

// ---- Module state ----

void SetBarkPrefix(int mode, const char* name) {
    g_prefixMode = mode;
    g_speakerName = name ? std::string(name, strnlen(name, 30)) : std::string();
}

int BarkPrefixMode() { return g_prefixMode; }

const std::string& BarkSpeakerName() { return g_speakerName; }

CBarkGump* SystemBarks() { return g_systemNewest; }

void ReleaseSystemBarks() {
    BarkBulkScope bulk;
    while (g_systemNewest) delete g_systemNewest;
}

void SetViewPressPoint(int32_t px, int32_t py) {
    g_pressX = px;
    g_pressY = py;
}

void OutlineGlyphs(uint16_t* buffer, int32_t width, int32_t height, uint16_t colour) {
    // A glyph pixel (neither 0 nor the outline colour, and not on the buffer's border) gives its
    // 0 neighbours the colour. Only 0 pixels change, and they become the colour, which gives
    // nothing: so the result is each row's 0 pixels coloured where a glyph pixel of the original
    // rows above, beside or below is, worked out eight pixels at a time. marks holds one row's
    // glyph pixels as all ones (a lane of 0 either side of the row); spread holds three rows'
    // marks widened by one pixel either way, for the rows above, at and below the one coloured.
    if (width < 3 || height < 3) return;
    const size_t w = size_t(width);
    std::vector<uint16_t> marks(w + 2 * PIXEL_LANES, 0), spread(3 * w, 0);
    uint16_t* const mark = marks.data() + PIXEL_LANES;
    const PixelLanes ink = SplatLanes(colour);
    auto spreadRow = [&](int32_t y, uint16_t* out) {
        if (y < 1 || y + 1 >= height) {
            std::fill_n(out, w, uint16_t(0));
            return;
        }
        const uint16_t* row = buffer + size_t(y) * w;
        int32_t x = 1;
        for (; x + PIXEL_LANES < width; x += PIXEL_LANES) {
            const PixelLanes p = LoadLanes(row + x);
            StoreLanes(mark + x, ~(ZeroLanes(p) | PixelLanes(p == ink)));
        }
        for (; x + 1 < width; ++x) mark[x] = row[x] != 0 && row[x] != colour ? 0xFFFF : 0;
        for (x = 0; x + PIXEL_LANES <= width; x += PIXEL_LANES)
            StoreLanes(out + x, LoadLanes(mark + x - 1) | LoadLanes(mark + x) | LoadLanes(mark + x + 1));
        for (; x < width; ++x) out[x] = uint16_t(mark[x - 1] | mark[x] | mark[x + 1]);
    };
    // The rows above and at row 0 give nothing (spread starts as 0).
    uint16_t *above = spread.data(), *at = above + w, *below = at + w;
    for (int32_t y = 0; y < height; ++y) {
        std::swap(above, at);
        std::swap(at, below);
        spreadRow(y + 1, below);
        uint16_t* row = buffer + size_t(y) * w;
        int32_t x = 0;
        for (; x + PIXEL_LANES <= width; x += PIXEL_LANES) {
            const PixelLanes p = LoadLanes(row + x);
            const PixelLanes near = LoadLanes(above + x) | LoadLanes(at + x) | LoadLanes(below + x);
            StoreLanes(row + x, SelectLanes(ZeroLanes(p) & near, ink, p));
        }
        for (; x < width; ++x)
            if (row[x] == 0 && (above[x] | at[x] | below[x])) row[x] = colour;
    }
}
