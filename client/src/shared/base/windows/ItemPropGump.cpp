#include "windows/ItemPropGump.h"

#include "app/CallRecord.h"

CItemPropGump::CItemPropGump(uint32_t title, CGump* shownInGump, CObj* object)
    : CGump(0, 0, nullptr, object, 2, 0, 0), titleNumber(title), shownIn(shownInGump) {
    nameTag = "item prop gump";
    for (CGump* g = CGumpManager::Front(); g;) {
        CGump* following = g->next;
        if (g->IsItemPropGump() && g->owner() == object) g->Close();
        g = following;
    }
    Attach(nullptr);
}

void CItemPropGump::AddProperty(uint32_t number, uint16_t value) {
    if (properties.size() < MAX_PROPERTIES) properties.push_back({number, value});
}

void CItemPropGump::SetText(const char* text, int32_t length) {
    hasRawText = true;
    rawText = (text && length > 0) ? std::string(text, size_t(length)) : std::string();
}

void CItemPropGump::Build() {
    CallRecord::note("CItemPropGump::Build");
    built = true;
}
