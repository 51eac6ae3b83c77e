// Overhead text over a world object. Not built yet beyond what the object's chain of texts
// needs: the text, its hue and font, whether it stays, its timing and its place in the chain
// (the chain's first is the newest). Deleting a bark takes it out of its chain.
#pragma once

#include <cstdint>
#include <string>

class CObj;

class CBarkGump {
public:
    // Linked first in the object's chain (the object may be null: a system bark).
    CBarkGump(CObj* owner, const std::string& text, uint16_t hue, uint16_t font, uint32_t data, bool persistent);
    ~CBarkGump();
    CBarkGump(const CBarkGump&) = delete;
    CBarkGump& operator=(const CBarkGump&) = delete;

    const std::string& text() const { return m_text; }
    uint16_t hue() const { return m_hue; }
    uint16_t font() const { return m_font; }
    bool persistent() const { return m_persistent; }
    uint32_t data() const { return m_data; }
    CBarkGump* next() const { return m_next; }
    CBarkGump* prev() const { return m_prev; }
    // The tick it was made at and how long it lives, in milliseconds.
    uint32_t start = 0;
    uint32_t lifetime = 0;

private:
    CObj* m_owner;
    std::string m_text;
    uint16_t m_hue;
    uint16_t m_font;
    uint32_t m_data;
    bool m_persistent;
    CBarkGump* m_next = nullptr;
    CBarkGump* m_prev = nullptr;
};
