// Overhead text over a world object. Not built yet beyond what the object's chain of texts and
// the gump manager need: the text, its hue and font, whether it stays, its timing, the gump it
// belongs to, the item property popup's expiry flag and its place in the chain (the chain's
// first is the newest). Closing or deleting a bark takes it out of its chain.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gumps/gumps.h"

class CObj;

class CBarkGump : public CGump {
public:
    // Linked first in the object's chain (the object may be null: a system bark). The text
    // enters the journal as the next line kind forms it, and the kind is plain again after; a
    // 16-bit bark journals its own line (journal false).
    CBarkGump(CObj* owner, const std::string& text, uint16_t hue, uint16_t font, uint32_t data, bool persistent,
              bool journal = true);
    ~CBarkGump() override;
    CBarkGump(const CBarkGump&) = delete;
    CBarkGump& operator=(const CBarkGump&) = delete;

    bool IsBarkGump() const override { return true; }
    // Whether a click on the bark stops at it: the item property popup, or a bark over a
    // mobile or a corpse; any other bark lets the click through.
    static bool StopsClicks(const CGump* bark);
    // Re-places the bark above its owner; on the first text of a chain, drops texts from the
    // far end while the chain is taller than the game area.
    void Redraw();
    void TrimStack();

    const std::string& text() const { return m_text; }
    uint16_t hue() const { return m_hue; }
    uint16_t font() const { return m_font; }
    bool persistent() const { return m_persistent; }
    uint32_t data() const { return m_data; }
    CBarkGump* next() const { return m_next; }
    CBarkGump* prev() const { return m_prev; }
    CObj* chainOwner() const { return m_owner; }
    // The tick it was made at and how long it lives, in milliseconds.
    uint32_t start = 0;
    uint32_t lifetime = 0;
    // The window the text belongs to (it moves and rises with it).
    GumpRef ownerGump;
    // The item property popup goes only once this is set.
    bool expired = false;

protected:
    void CloseSteps() override;

private:
    void unchain();

    CObj* m_owner;
    std::string m_text;
    uint16_t m_hue;
    uint16_t m_font;
    uint32_t m_data;
    bool m_persistent;
    CBarkGump* m_next = nullptr;
    CBarkGump* m_prev = nullptr;
};

// ---- 16-bit overhead texts and the journal's prefix of the next bark ----
// Not built yet beyond what the speech display needs: a 16-bit bark over an object joins the
// object's chain like any overhead text; one without an owner (a system text) is kept in a
// short list of the newest ones. The prefix mode (1 plain, 2 "name: ", 3 "You see: ") and the
// speaker's name are set just before a bark is made.
class CUnicodeBarkGump : public CBarkGump {
public:
    CUnicodeBarkGump(CObj* owner, const std::u16string& text, uint16_t hue, uint16_t font, const char* language,
                     uint32_t data);
    const std::u16string& unicodeText() const { return m_unicode; }
    const std::string& language() const { return m_language; }
    int prefixMode() const { return m_prefixMode; }
    const std::string& speaker() const { return m_speaker; }

private:
    std::u16string m_unicode;
    std::string m_language;
    int m_prefixMode;
    std::string m_speaker;
};

// The prefix mode and speaker name that the next bark takes (the name cut to 30 characters).
void SetBarkPrefix(int mode, const char* name);
int BarkPrefixMode();
const std::string& BarkSpeakerName();

// Makes a 16-bit bark without an owner and keeps it with the newest system texts.
CUnicodeBarkGump* AddUnicodeSystemBark(const std::u16string& text, uint16_t hue, uint16_t font, const char* language);
// The kept system texts, oldest first (at most SYSTEM_BARKS_KEPT).
constexpr size_t SYSTEM_BARKS_KEPT = 32;
const std::vector<std::unique_ptr<CUnicodeBarkGump>>& UnicodeSystemBarks();
void ClearUnicodeSystemBarks();
// The answer of a translation asked for a bark: shows the translated text over the speaker.
// Not built yet: notes its call.
void OnBarkTranslated(int requestId, const char16_t* text, void* context, uint32_t serial);

// Outlines the glyphs of a width x height text image: each pixel off the border that is neither
// 0 nor colour makes its 8 neighbours that are 0 the colour (pixels so set are not outlined in
// turn).
void OutlineGlyphs(uint16_t* buffer, int32_t width, int32_t height, uint16_t colour);
