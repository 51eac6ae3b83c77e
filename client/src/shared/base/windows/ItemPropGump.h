// The item property popup of an object: its title, up to ten numbered properties with their
// values and a raw text. Not built yet beyond what the extended command handler gives it: it
// keeps what it is given, and Build notes its call (CallRecord).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gumps/gumps.h"

class CItemPropGump : public CGump {
public:
    static constexpr size_t MAX_PROPERTIES = 10;
    struct Property {
        uint32_t number = 0;
        uint16_t value = 0;
    };
    // A popup of the object with the title's message number; shownIn is the window that shows
    // the object's container (null for an object in the world). An older popup of the same
    // object closes first; the popup is attached at the front.
    CItemPropGump(uint32_t titleNumber, CGump* shownIn, CObj* object);
    bool IsItemPropGump() const override { return true; }
    // Appends a property; an 11th and later ones are ignored.
    void AddProperty(uint32_t number, uint16_t value);
    // Keeps a raw 8-bit text of that length (below 1: none, yet the raw text counts as set).
    void SetText(const char* text, int32_t length);
    void Build();

    uint32_t titleNumber = 0;
    GumpRef shownIn;
    // The expand button works (the list may be shown); the popup expires by time.
    int32_t expandable = 1;
    int32_t expires = 1;
    std::vector<Property> properties;
    std::string rawText;
    bool hasRawText = false;
    bool built = false;
};
