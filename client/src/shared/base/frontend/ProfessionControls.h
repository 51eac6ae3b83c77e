// The controls the profession screen is built from: the notification interface, the profession
// buttons, a three-state art button, value sliders with their draggable thumbs, groups of
// sliders that keep a fixed total, the popup list of starting skills and the clickable skill row
// labels.
#pragma once

#include <cstdint>
#include <vector>

#include "gumps/InputControls.h"
#include "gumps/ListControls.h"
#include "gumps/gumps.h"

class ProfessionGump;
struct ProfessionRecord;

// Objects that want notifications implement it; notifiers hold a pointer to it and a code.
class CallbackBase {
public:
    virtual ~CallbackBase() = default;
    virtual void Invoke(int32_t code) = 0;
};

// A button of the profession screen: art 1417 as its frame and the profession's picture in it
// (the custom choice's picture when it stands for no record).
class CProfessionButton : public CGump {
public:
    static constexpr int32_t FRAME_ART = 1417, CUSTOM_ART = 5504, CUSTOM_PRESSED_ART = 5506;
    static constexpr int32_t PICTURE_X = 9, PICTURE_Y = 8;

    CProfessionButton(int32_t x, int32_t y, ProfessionGump* owner, ProfessionRecord* record);

    // The frame, then the picture of the current state.
    void RedrawFrame();

    bool IsPointInside(int32_t px, int32_t py) override { return visible && HitTestFrameBounds(px, py); }
    void HandleLButtonDown(int32_t px, int32_t py) override;
    // Tells the owner last: the owner deletes every button, this one among them.
    void HandleLButtonUp(int32_t px, int32_t py) override;

    ProfessionRecord* record = nullptr;
    GumpRef owner;
    int32_t pressed = 0;
};

// A button of three arts (normal, under the pointer, pressed) that notifies its target with its
// code when released. A press on its left or top edge does not count.
class CSimpleButton : public CGump {
public:
    CSimpleButton(int32_t x, int32_t y, int32_t normal, int32_t hover, int32_t pressedArt, CallbackBase* target,
                  int32_t code);
    // No arts and no target, for derived buttons.
    CSimpleButton();

    // Shows the art of the current state: pressed before hover before normal.
    void Redraw();
    int32_t CurrentArt() const;

    bool IsPointInside(int32_t px, int32_t py) override {
        return visible && px > 0 && px < width && py > 0 && py < height;
    }
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleMouseMove(int32_t px, int32_t py) override;
    void HandleMouseMoveAway() override;

    int32_t normalArt = 0, hoverArt = 0, pressedArt = 0;
    CallbackBase* target = nullptr;
    int32_t code = 0;
    uint8_t hovered = 0, pressed = 0;
};

class SliderGroup;
class CSliderThumbGump;

// A horizontal value slider: arts 213, three times 214 and 215 side by side, with a thumb of art
// 216 that travels TRAVEL pixels over the range.
class CSliderGump : public CGump, public CallbackBase {
public:
    static constexpr int32_t LEFT_ART = 213, MIDDLE_ART = 214, RIGHT_ART = 215, THUMB_ART = 216;
    static constexpr int32_t TRAVEL = 96;

    CSliderGump(int32_t x, int32_t y, int32_t minimum, int32_t maximum, int32_t value, SliderGroup* group,
                int32_t index);

    // The value a thumb at x stands for: minimum + x (maximum - minimum) / TRAVEL, kept in range.
    int32_t ValueAt(int32_t thumbX) const;
    // Where the thumb of a value stands: the least x whose value is the value, so that the thumb
    // reads back what it shows.
    int32_t ThumbXOf(int32_t v) const;
    // Sets the value (kept in range) without telling the group; MoveThumb shows it.
    void SetValue(int32_t v);
    void MoveThumb();

    // The thumb's new x: the value follows it, then the group is told.
    void Invoke(int32_t thumbX) override;

    void Draw(const KVRect& dirty) override;
    bool IsTransparent() const override { return false; }
    bool IsPointInside(int32_t px, int32_t py) override { return visible && HitTestFrameBounds(px, py); }
    void HandleLButtonDown(int32_t px, int32_t py) override { ReleaseCaptureHandler(px, py); }
    void HandleLButtonUp(int32_t px, int32_t py) override { ReleaseCaptureHandler(px, py); }

    int32_t minimum = 0, maximum = 100, value = 0;
    SliderGroup* group = nullptr;
    int32_t index = 0;
    CSliderThumbGump* thumb = nullptr;
};

// The slider's thumb: dragged along the slider between 0 and the slider's width - 5.
class CSliderThumbGump : public CGump {
public:
    explicit CSliderThumbGump(CSliderGump* owner);

    bool IsTransparent() const override { return false; }
    bool IsPointInside(int32_t px, int32_t py) override { return visible && HitTestFrameBounds(px, py); }
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleMouseDrag(int32_t px, int32_t py) override;

    CSliderGump* slider = nullptr;
    int32_t dragging = 0;
};

// Sliders of one range whose values keep a fixed total: a change of one is made up by the
// other two.
class SliderGroup : public CallbackBase {
public:
    SliderGroup(int32_t total, int32_t minimumTotal, int32_t code, CallbackBase* target);

    void Add(CSliderGump* slider) { sliders.push_back(slider); }
    // The slider of the index changed: the others make up the total, then the target hears the
    // group's code.
    void Invoke(int32_t sliderIndex) override;
    // Two passes in which the other two sliders give or take half of the difference each (as far
    // as the range lets them), then a shortfall below the minimum total handed to them in turn.
    void Rebalance(CSliderGump& changed);
    int32_t Sum() const;

    int32_t total = 0, minimumTotal = 0, code = 0;
    CallbackBase* target = nullptr;
    int32_t lastChanged = 0;
    std::vector<CSliderGump*> sliders;
};

// The popup list of starting skills: no title and no sort buttons; a choice hides it and
// notifies the target with code 10.
class CSkillChoiceListGump : public CScrollChoiceGump {
public:
    static constexpr int32_t CHOICE_CODE = 10, TEXT_FONT = 9;

    CSkillChoiceListGump(int32_t x, int32_t y, int32_t w, int32_t h, int32_t art, CallbackBase* target);

    void Draw(const KVRect& dirty) override {
        if (visible) DrawFrameAndChildren(dirty);
    }
    void ChooseAt(int32_t px, int32_t py) override;

    CallbackBase* target = nullptr;
    int32_t chosenRow = -1;
};

// A skill row's label: a text of at most 30 characters that notifies its target when clicked.
class CSkillRowLabel : public CFramedInputControlGump {
public:
    CSkillRowLabel(int32_t x, int32_t y, CGump* parent, CallbackBase* target, int32_t code);

    void HandleLButtonUp(int32_t px, int32_t py) override;

    CallbackBase* target = nullptr;
    int32_t code = 0;
};
