#include "windows/BarkGump.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "app/CallRecord.h"
#include "app/UnicodeString.h"
#include "gumps/TextManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/CObj.h"
#include "world/PixelLanes.h"

namespace {
void journalLine(const std::string& text, uint16_t hue);
void journalLine(const std::u16string& text, uint16_t hue);
}  // namespace

CBarkGump::CBarkGump(CObj* owner, const std::string& text, uint16_t hue, uint16_t font, uint32_t data, bool persistent,
                     bool journal)
    : m_owner(owner), m_text(text), m_hue(hue), m_font(font), m_data(data), m_persistent(persistent) {
    nameTag = "bark gump";
    setOwner(owner);
    start = kvp::backend().clock().tickCount();
    if (journal) journalLine(text, hue);
    if (!m_owner) return;
    m_next = m_owner->overheadTexts;
    if (m_next) m_next->m_prev = this;
    m_owner->overheadTexts = this;
}

CBarkGump::~CBarkGump() { unchain(); }

void CBarkGump::CloseSteps() {
    unchain();
    CGump::CloseSteps();
}

void CBarkGump::unchain() {
    if (m_prev) m_prev->m_next = m_next;
    else if (m_owner && m_owner->overheadTexts == this) m_owner->overheadTexts = m_next;
    if (m_next) m_next->m_prev = m_prev;
    m_prev = m_next = nullptr;
    m_owner = nullptr;
}

// ---- 16-bit overhead texts and the journal's prefix ----

namespace {

int g_prefixMode = 1;
std::string g_speakerName;
std::vector<std::unique_ptr<CUnicodeBarkGump>> g_systemBarks;

// The 8-bit form of the text the chain's own readers see.
std::string narrowed(const std::u16string& text) {
    std::string out(text.size() + 1, '\0');
    out.resize(size_t(UnicodeToNarrow(out.data(), text.c_str(), int(out.size()))));
    return out;
}

}  // namespace

CUnicodeBarkGump::CUnicodeBarkGump(CObj* owner, const std::u16string& text, uint16_t hue, uint16_t font,
                                   const char* language, uint32_t data)
    : CBarkGump(owner, narrowed(text), hue, font, data, false, false),
      m_unicode(text),
      m_language(language ? std::string(language, strnlen(language, 4)) : std::string()),
      m_prefixMode(g_prefixMode),
      m_speaker(g_speakerName) {
    CallRecord::note("CUnicodeBarkGump::CUnicodeBarkGump");
    journalLine(text, hue);
}

namespace {

// The journal line of a bark: "name: text" for speech, "You see: text" for a look, else the
// text; then the next bark is plain again.
void journalLine(const std::string& text, uint16_t hue) {
    std::string line;
    if (g_prefixMode == 2) line = g_speakerName + ": ";
    else if (g_prefixMode == 3) line = "You see: ";
    line += text;
    TextManager::AddLineAnsi(line.c_str(), hue);
    SetBarkPrefix(1, nullptr);
}

void journalLine(const std::u16string& text, uint16_t hue) {
    std::string prefix;
    if (g_prefixMode == 2) prefix = g_speakerName + ": ";
    else if (g_prefixMode == 3) prefix = "You see: ";
    std::vector<char16_t> line(prefix.size() + 1);
    UnicodeFromAnsi(line.data(), prefix.c_str(), int(line.size()));
    line.resize(size_t(UnicodeStrLen(line.data())));
    line.insert(line.end(), text.begin(), text.end());
    line.push_back(0);
    TextManager::AddLine(line.data(), hue);
    SetBarkPrefix(1, nullptr);
}

}  // namespace

void SetBarkPrefix(int mode, const char* name) {
    g_prefixMode = mode;
    g_speakerName = name ? std::string(name, strnlen(name, 30)) : std::string();
}

int BarkPrefixMode() { return g_prefixMode; }

const std::string& BarkSpeakerName() { return g_speakerName; }

CUnicodeBarkGump* AddUnicodeSystemBark(const std::u16string& text, uint16_t hue, uint16_t font, const char* language) {
    if (g_systemBarks.size() >= SYSTEM_BARKS_KEPT) g_systemBarks.erase(g_systemBarks.begin());
    g_systemBarks.push_back(std::make_unique<CUnicodeBarkGump>(nullptr, text, hue, font, language, 0));
    return g_systemBarks.back().get();
}

const std::vector<std::unique_ptr<CUnicodeBarkGump>>& UnicodeSystemBarks() { return g_systemBarks; }

void ClearUnicodeSystemBarks() { g_systemBarks.clear(); }

void OnBarkTranslated(int, const char16_t*, void*, uint32_t) { CallRecord::note("OnBarkTranslated"); }

bool CBarkGump::StopsClicks(const CGump* bark) {
    if (!bark) return false;
    if (bark->IsItemPropGump()) return true;
    const CObj* obj = bark->owner();
    return obj && (obj->IsMobile() || obj->IsCorpse());
}

void CBarkGump::Redraw() { CallRecord::note("CBarkGump::Redraw"); }

void CBarkGump::TrimStack() { CallRecord::note("CBarkGump::TrimStack"); }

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
