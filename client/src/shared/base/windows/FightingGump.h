// The fighting style window: a radio pair of style buttons (the first style, or the other), two
// sliders for the first style's two values on a scale of 0 to 100 with step buttons, and
// apply, apply and close, other style, close and minimise. Applying stores the three values in
// the process-wide fighting style (CApp::fightingStyle: style, first, second) and sends them
// with the war flag (0x72). One window at most; the saved desktop opens it.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

class CButtonGump;
class CThumbGump;

// Sends 0x72 with the player's war flag and the three values on the game connection.
void SendFightingStyle(uint8_t style, uint8_t first, uint8_t second);

class CFightingGump : public CGump {
public:
    static constexpr int32_t NORMAL_ART = 2110, MINIMISED_ART = 2131;
    static constexpr int32_t THUMB_ART = 2117, THUMB_OVER_ART = 2118;
    static constexpr int32_t TRACK_END = 197;
    static constexpr uint8_t FIRST_STYLE = 1, OTHER_STYLE = 0;

    CFightingGump(int32_t x, int32_t y);

    void Draw(const KVRect& dirty) override { DrawMinimizable(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override { DragButtonDown(x, y); }
    void HandleLButtonUp(int32_t x, int32_t y) override { DragButtonUp(x, y); }
    void HandleMouseDrag(int32_t x, int32_t y) override { DragMouseDrag(x, y); }
    void HandleMouseIdle() override { DragIdle(); }
    void HandleRButtonUp(int32_t x, int32_t y) override { CloseOnRightUp(x, y); }
    void HandleChildClick(CGump* child) override;
    bool IsFightingGump() const override { return true; }

    void OnApply();
    void OnApplyAndClose();
    void OnChooseOtherStyle();
    void StepFirstDown();
    void StepFirstUp();
    void StepSecondDown();
    void StepSecondUp();

    // A slider's value: the thumb's place along its track on a scale of 0 to 100.
    static int32_t SliderValue(const CThumbGump& slider);

    // The open window; null when none is open.
    static CFightingGump* Open();

    CThumbGump* firstSlider = nullptr;
    CThumbGump* secondSlider = nullptr;
    CButtonGump* firstStyleButton = nullptr;
    CButtonGump* otherStyleButton = nullptr;

protected:
    void CloseSteps() override;

private:
    void showSliders();
    void step(CThumbGump* slider, int32_t delta);
};
