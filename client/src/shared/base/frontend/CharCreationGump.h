// The appearance screen, the second screen of character creation, opened by Continue on the
// profession screen: the character's name, gender, hair and facial-hair styles and the hues of
// skin, hair, facial hair, shirt and pants (or skirt), with a preview of the figure drawn from
// gump art. Next checks the name and moves on to the starting-city map; Back returns to the
// profession screen. The screen is built once per creation; moving back and forth hides and
// shows it.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

class CButtonGump;
class CHueControlGump;
class CInputControlGump;
class CPanelChoiceGump;

// The front end's appearance screen (empty when none is open).
extern GumpRef CharCreationScreen;

// Shows the appearance screen: builds it the first time, else makes it visible again.
void ShowCharCreation();

namespace Appearance {
// One row of a style table: the name and the item ids for a male and a female figure.
struct Style {
    const char* name;
    uint16_t maleItem;
    uint16_t femaleItem;
};
constexpr int32_t HAIR_COUNT = 11, MALE_HAIR_COUNT = 10, FACIAL_COUNT = 8, BUNS = 10;
extern const Style HAIR[HAIR_COUNT];
extern const Style FACIAL_HAIR[FACIAL_COUNT];
// The figure's hair art for a hair item (0 for none or an unknown item), and the beard art
// for a facial-hair item.
int32_t HairArt(uint16_t item, bool female);
int32_t FacialHairArt(uint16_t item);
}  // namespace Appearance

// A one-line text of the screen, drawn into its own bitmap so that it can be hidden.
class CScreenLabelGump : public CGump {
public:
    CScreenLabelGump(int32_t x, int32_t y, int32_t w, int32_t h, int32_t font, int32_t hue, const char* text);
    void Draw(const KVRect& dirty) override { DrawFrameOnly(dirty); }
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestFrameBounds(px, py); }
};

class CCharCreationGump : public CGump {
public:
    static constexpr int32_t FRAME_ART = 1260, ANCHOR_X = 238, ANCHOR_Y = 98;
    static constexpr int32_t SKIN = 0, HAIR = 1, FACIAL = 2, SHIRT = 3, PANTS = 4;
    // The colour panels, in the order they are built.
    static constexpr int32_t PANEL_SKIN = 0, PANEL_SHIRT = 1, PANEL_PANTS = 2, PANEL_SKIRT = 3, PANEL_HAIR = 4,
                             PANEL_FACIAL = 5, PANEL_COUNT = 6;
    static constexpr int32_t SWATCH_X = 490, SWATCH_WIDTH = 121, SWATCH_HEIGHT = 24, SWATCH_RAMP_INDEX = 16;

    CCharCreationGump();
    ~CCharCreationGump() override;

    void RedrawPreview();
    void CheckNameAndContinue();
    void Back();
    void SwitchGender();
    // The hue the swatch of a picker shows (index 16 of the hue's ramp).
    static uint16_t SwatchColour(int32_t hue);

    void Draw(const KVRect& dirty) override;
    bool IsTransparent() const override { return false; }
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestFrameBounds(px, py); }
    void HandleLButtonDown(int32_t, int32_t) override { pressFlag = 1; }
    void HandleLButtonUp(int32_t px, int32_t py) override {
        pressFlag = 0;
        ReleaseCaptureHandler(px, py);
    }
    void HandleChildClick(CGump* child) override;
    void HandleEnter() override { CheckNameAndContinue(); }
    void HandleEscape() override { Back(); }
    void HandleChildPopup(CGump* child) override;
    int32_t GetTooltipNumber(int32_t, int32_t) override { return -1; }
    bool IsCharCreationGump() const override { return true; }

    int32_t female = 0;
    int32_t hues[5] = {};
    int32_t hairIndex = 1;
    uint16_t hairItem = 0;
    int32_t facialIndex = 0;
    uint16_t facialItem = 0;
    CInputControlGump* nameField = nullptr;
    CHueControlGump* pickers[5] = {};
    CPanelChoiceGump* panels[PANEL_COUNT] = {};
    CScreenLabelGump* hairLabel = nullptr;
    CScreenLabelGump* facialLabel = nullptr;
    CInputControlGump* hairChooser = nullptr;
    CInputControlGump* facialChooser = nullptr;
    CButtonGump* maleButton = nullptr;
    CButtonGump* femaleButton = nullptr;

protected:
    void CloseSteps() override;

private:
    void showPicker(int32_t which);
    void updateChoosers();
};
