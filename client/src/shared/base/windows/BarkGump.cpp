#include "windows/BarkGump.h"

#include <cstring>

#include "app/CallRecord.h"
#include "app/UnicodeString.h"
#include "gumps/TextManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/CObj.h"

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

namespace {

// Whether the four pixels from p are all 0 (read as one word).
inline bool fourZero(const uint16_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v == 0;
}

}  // namespace

void OutlineGlyphs(uint16_t* buffer, int32_t width, int32_t height, uint16_t colour) {
    // Row by row with the rows above and below at hand; most pixels are 0 and are passed over
    // four at a time.
    for (int32_t y = 1; y + 1 < height; ++y) {
        uint16_t* above = buffer + size_t(y - 1) * size_t(width);
        uint16_t* row = above + width;
        uint16_t* below = row + width;
        for (int32_t x = 1; x + 1 < width; ++x) {
            if (x + 4 < width && fourZero(row + x)) {
                x += 3;
                continue;
            }
            const uint16_t p = row[x];
            if (p == 0 || p == colour) continue;
            for (uint16_t* r : {above, row, below}) {
                if (r[x - 1] == 0) r[x - 1] = colour;
                if (r[x] == 0) r[x] = colour;
                if (r[x + 1] == 0) r[x + 1] = colour;
            }
        }
    }
}
