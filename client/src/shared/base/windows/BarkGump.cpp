#include "windows/BarkGump.h"

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/CObj.h"

CBarkGump::CBarkGump(CObj* owner, const std::string& text, uint16_t hue, uint16_t font, uint32_t data, bool persistent)
    : m_owner(owner), m_text(text), m_hue(hue), m_font(font), m_data(data), m_persistent(persistent) {
    start = kvp::backend().clock().tickCount();
    if (!m_owner) return;
    m_next = m_owner->overheadTexts;
    if (m_next) m_next->m_prev = this;
    m_owner->overheadTexts = this;
}

CBarkGump::~CBarkGump() {
    if (m_prev) m_prev->m_next = m_next;
    else if (m_owner && m_owner->overheadTexts == this) m_owner->overheadTexts = m_next;
    if (m_next) m_next->m_prev = m_prev;
}
