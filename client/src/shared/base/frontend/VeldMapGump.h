// The starting-city map, the last screen of character creation: a map of the world with the
// marked starting cities and a description of the selected one. Next (or a double click on a
// city) collects the appearance screen's choices and the chosen city, picks the slot of the new
// character and sends the creation.
#pragma once

#include <cstdint>
#include <string>

#include "gumps/gumps.h"

class HTMLBox;

// The front end's city-map screen (empty when none is open).
extern GumpRef CityMapScreen;

class CVeldMapGump : public CGump {
public:
    static constexpr int32_t MAP_ART = 5528, CITY_COUNT = 9, NAME_FONT = 3;
    static constexpr int32_t MARKER_ART = 1209, MARKER_LIT_ART = 1210, EDGE_ART = 5536;
    static constexpr int32_t HUE_HIGHLIGHTED = 1153, HUE_HOVERED = 153, HUE_PLAIN = 88;
    static constexpr uint32_t DESCRIPTION_FLAGS = 8194;
    struct City {
        const char* name;
        int32_t x, y;
        int32_t markerX, markerY;
    };
    static const City CITIES[CITY_COUNT];

    CVeldMapGump(int32_t mapArt, CGump* owner);
    ~CVeldMapGump() override;

    // Whether the position is offered: by the profession kind, and, with a city list, only
    // positions the list holds.
    static bool IsOffered(int32_t position);
    // The first offered position whose name covers (x, y), or -1.
    static int32_t CityAt(int32_t px, int32_t py);
    // The description of a position: block position + 1 of "citytext", its entries joined by
    // blank lines; false when the section or the block is missing.
    static bool DescriptionOf(int32_t position, std::u16string& text);

    void Redraw();
    void Select(int32_t position);
    void RebuildDescription();
    void CreateCharacter();
    void Back();

    void Draw(const KVRect& dirty) override;
    bool IsTransparent() const override { return false; }
    bool IsPointInside(int32_t px, int32_t py) override;
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleMouseMove(int32_t px, int32_t py) override;
    void HandleMouseIdle() override;

    int32_t mapArt = MAP_ART;
    int32_t selected = 2;
    int32_t highlighted = 2;
    int32_t hovered = 2;
    char selectedName[64] = {};
    HTMLBox* description = nullptr;
    std::u16string descriptionText;
    GumpRef ownerScreen;
    int32_t pressX = 0, pressY = 0;
    int32_t pressed = 0;
    int32_t clickCount = 0;
    uint32_t pressTick = 0;
    int32_t held = 0;
    int32_t idleCounter = 0;

protected:
    void CloseSteps() override;
};
