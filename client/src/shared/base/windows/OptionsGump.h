// The options window (gump 5000) and its option items. The items come from the language
// section "options": a numbered list of texts naming the tabs and, tab by tab, the options
// with their kind of control, label and configuration key. Each item holds a working copy of
// one setting; the window works on copies (items, filter page, macro page) and writes them
// into the configuration, the word lists and the desktop only on Apply.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/UnicodeString.h"
#include "gumps/ChatControls.h"
#include "gumps/gumps.h"
#include "windows/Macros.h"

class LanguageSection;
class OptionsGump;
class CToggleControlGump;
class CInputControlGump;
class CEditListGump;
class CUnicodeEditListGump;
class CButtonGump;
class CDumbGump;
class CMacroListGump;
struct Bitmap16;

// ---- The option items ----

class OptionItem {
public:
    OptionItem(OptionsGump* window, int32_t tab, const CUnicodeString& label, const CUnicodeString& key);
    virtual ~OptionItem() = default;
    OptionItem(const OptionItem&) = delete;
    OptionItem& operator=(const OptionItem&) = delete;

    // Pixels the item takes in the list.
    virtual int32_t Height() = 0;
    // Draws the item with its top at top into the window's frame, cut to clip.
    virtual void Draw(Bitmap16& frame, int32_t top, const KVRect& clip) = 0;
    // Writes the working value into the configuration.
    virtual void Apply() = 0;
    // A press or a move at (x, y) of the window with the item's top at top; 1 when the item
    // wants the following moves of this press.
    virtual int HandleClick(int32_t x, int32_t y, int32_t top) = 0;
    // The working value back to the option's default; a change marks the window changed.
    virtual void Reset() = 0;

    virtual bool IsDummy() const { return false; }

    int32_t tab = 0;
    CUnicodeString label;
    CUnicodeString key;
    OptionsGump* window = nullptr;

protected:
    std::u16string_view keyView() const;
    // The label's wrapped height in unicode font 0 at the window's text settings.
    int32_t labelHeight(int wrap) const;
    void drawLabel(Bitmap16& frame, int wrap, int32_t x, int32_t y, const KVRect& clip) const;
    void changed();
    void redrawWindow();
};

class CheckboxOptionItem : public OptionItem {
public:
    static constexpr int32_t OFF_ART = 210, ON_ART = 211;
    CheckboxOptionItem(OptionsGump* window, int32_t tab, const CUnicodeString& label, const CUnicodeString& key,
                       uint8_t value);
    int32_t Height() override;
    void Draw(Bitmap16& frame, int32_t top, const KVRect& clip) override;
    void Apply() override;
    int HandleClick(int32_t x, int32_t y, int32_t top) override;
    void Reset() override;
    uint8_t value = 0;
};

class ColorOptionItem : public OptionItem {
public:
    static constexpr int32_t SWATCH_ART = 212;
    static constexpr int32_t PICKER_X = 100, PICKER_Y = 100, PICKER_PREVIEW = 120;
    ColorOptionItem(OptionsGump* window, int32_t tab, const CUnicodeString& label, const CUnicodeString& key,
                    int32_t value, bool hue);
    int32_t Height() override;
    void Draw(Bitmap16& frame, int32_t top, const KVRect& clip) override;
    void Apply() override;
    int HandleClick(int32_t x, int32_t y, int32_t top) override;
    void Reset() override;
    // The 5-5-5 colour the swatch shows: entry 16 of the hue's ramp for a hue item (0 for a
    // hue the table does not hold), else the value.
    uint16_t SwatchColour() const;
    int32_t value = 0;
    bool hue = false;
};

class RadioOptionItem : public OptionItem {
public:
    static constexpr int32_t MAX_CHOICES = 12, ROW = 25, OFF_ART = 208, ON_ART = 209;
    // The choices are read from the directive; the value is the setting, or the first choice
    // when it matches none.
    RadioOptionItem(OptionsGump* window, int32_t tab, const CUnicodeString& label, const CUnicodeString& key,
                    const CUnicodeString& directive);
    int32_t Height() override;
    void Draw(Bitmap16& frame, int32_t top, const KVRect& clip) override;
    void Apply() override;
    int HandleClick(int32_t x, int32_t y, int32_t top) override;
    void Reset() override;
    CUnicodeString value;
    std::vector<CUnicodeString> choices;

private:
    // The value as the choice of the same text (without regard to case), or the first choice.
    void matchChoice(const char* setting);
};

class UnifontOptionItem : public OptionItem {
public:
    static constexpr int32_t ROW = 25, ROWS_HEIGHT = 76;
    UnifontOptionItem(OptionsGump* window, int32_t tab, const CUnicodeString& label, const CUnicodeString& key,
                      int32_t value);
    int32_t Height() override;
    void Draw(Bitmap16& frame, int32_t top, const KVRect& clip) override;
    void Apply() override;
    int HandleClick(int32_t x, int32_t y, int32_t top) override;
    void Reset() override;
    int32_t value = 0;
};

class SliderOptionItem : public OptionItem {
public:
    static constexpr int32_t LEFT_ART = 213, MIDDLE_ART = 214, RIGHT_ART = 215, KNOB_ART = 216;
    static constexpr int32_t TRACK_X = 70, TRACK_HEIGHT = 21;
    SliderOptionItem(OptionsGump* window, int32_t tab, const CUnicodeString& label, const CUnicodeString& key,
                     int32_t value, int32_t minimum, int32_t maximum);
    int32_t Height() override;
    void Draw(Bitmap16& frame, int32_t top, const KVRect& clip) override;
    void Apply() override;
    int HandleClick(int32_t x, int32_t y, int32_t top) override;
    void Reset() override;
    // The track's width (arts 213, three times 214, 215).
    static int32_t TrackWidth();
    // The knob's x for the value: at the track's start for equal bounds, at the nearer end for a
    // value outside them.
    int32_t KnobX() const;
    // The value a press at x gives.
    int32_t ValueAt(int32_t x) const;
    int32_t value = 0, minimum = 0, maximum = 0;
};

// A label only: it takes no room, draws nothing and changes nothing.
class DummyOptionItem : public OptionItem {
public:
    using OptionItem::OptionItem;
    int32_t Height() override { return 0; }
    void Draw(Bitmap16&, int32_t, const KVRect&) override {}
    void Apply() override {}
    int HandleClick(int32_t, int32_t, int32_t) override { return 0; }
    void Reset() override {}
    bool IsDummy() const override { return true; }
};

// ---- The scroll bar ----

// The options window's scroll bar: the chat-style bar's buttons and thumb over a background of
// art 257 (top), art 256 repeated and art 255 (bottom); its steps and thumb moves go to the
// window.
class OptScrollBar : public ChatScrollBar {
public:
    static constexpr int32_t BOTTOM_ART = 255, MIDDLE_ART = 256, TOP_ART = 257;
    explicit OptScrollBar(OptionsGump* window);
    // Places the bar, rebuilds its background for the height, puts the down button at the bottom
    // and makes a new thumb between the buttons.
    void SetGeometry(int32_t x, int32_t y, int32_t height);
    void HandleButtonPress(int32_t value) override;
    void HandleScroll(int32_t position, int32_t range, CGump* thumb) override;

private:
    OptionsGump* m_window;
};

// ---- The window ----

class OptionsGump : public CGump {
public:
    static constexpr int32_t TABS = 10, MACRO_TAB = 4, FILTER_TAB = 9;
    static constexpr int32_t PAGE_MACROS = 4, PAGE_FILTER = 9, PAGE_NEW_PASSWORD = 50, PAGE_PROMPT = 60,
                             PAGE_HIDDEN = 99;
    static constexpr int32_t LIST_TOP = 104, LIST_BOTTOM = 400, HEIGHT = 480;
    static constexpr int32_t BUTTON_CANCEL = 20, BUTTON_OKAY = 21, BUTTON_APPLY = 22, BUTTON_DEFAULT = 23;
    static constexpr const char16_t* NEW_ROW = u"(new)";

    OptionsGump();
    ~OptionsGump() override;

    // Reads the user's "options" section and appends its items; a missing section adds none.
    void ParseDescription();
    // The same over a section (null: none); the constructor's reading and the tests'.
    void ParseDescription(const LanguageSection* section);

    void SetTab(int32_t tab);
    void Redraw();
    void Apply();
    // The hue picker's answer for the colour item that opened it (-1: cancelled).
    void OnHuePicked(int32_t hue);
    // One step of the scroll bar's buttons (0 up, 1 down) and a thumb move to position of range.
    void ScrollStep(int32_t direction);
    void ScrollTo(int32_t position, int32_t range);
    // The item of the current tab at y as the drawing walk places it (with its top), or null.
    OptionItem* ItemAt(int32_t y, int32_t* top);

    void HandleButtonPress(int32_t id) override;
    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    bool IsOptionsGump() const override { return true; }
    bool IsTransparent() const override { return true; }
    bool IsClosable() const override { return true; }

    // The art pair of tab i: (shown when current, otherwise), and its place.
    static int32_t TabArt(int32_t tab, bool current);
    int32_t TabX(int32_t tab) const;
    static int32_t TabY(int32_t tab);

    // ---- State ----
    std::vector<std::unique_ptr<OptionItem>> items;
    CUnicodeString restartNotice;
    CUnicodeString captions[TABS];
    CUnicodeString descriptions[TABS];
    int32_t currentTab = -1;
    int32_t scrollOffset = 0;
    int32_t scrollRange = 0;
    bool changedFlag = false;
    bool pressed = false;
    int32_t pressX = 0, pressY = 0;
    OptionItem* dragItem = nullptr;
    int32_t dragTop = 0;
    OptScrollBar* scrollBar = nullptr;
    // The colour item waiting on the hue picker, and the picker.
    ColorOptionItem* pendingColorItem = nullptr;
    GumpRef huePicker;
    // The window was opened with the filter password on: the filter page waits for it.
    bool passwordNeeded = false;

    // ---- The filter page ----
    CInputControlGump* passwordEntry = nullptr;
    CEditListGump* ignoreList = nullptr;
    CUnicodeEditListGump* wordList = nullptr;
    CToggleControlGump* obscenityToggle = nullptr;
    CToggleControlGump* passwordToggle = nullptr;
    CDumbGump* wordListCover = nullptr;
    CButtonGump* wordListButton = nullptr;
    CInputControlGump* newPassword[2] = {nullptr, nullptr};
    bool filterPage = false;

    // ---- The macro page: the edited copy of the macro list and its current macro (-1 none) ----
    std::vector<CMacro> editedMacros;
    int32_t currentMacro = -1;
    CMacroListGump* macroPanel = nullptr;
    CInputControlGump* macroKeyField = nullptr;
    CToggleControlGump* shiftToggle = nullptr;
    CToggleControlGump* altToggle = nullptr;
    CToggleControlGump* ctrlToggle = nullptr;
    // Shows the current macro: its key's name, its flags and a row per action (and an empty row
    // while it has fewer than ten).
    void RefreshMacroPage();
    // The key the key field captured becomes the current macro's.
    void MacroKeyCaptured(uint32_t virtualKey, uint32_t keyData);
    // The key field, the toggles and the action panel report their changes here.
    void HandleChildClick(CGump* child) override;

    // A picture of each item label of the tab, at its place, on the page.
    struct LabelPlace {
        int32_t x, y;
    };
    void AddTabLabels(int32_t tab, const std::vector<LabelPlace>& places, uint8_t onPage);

protected:
    void CloseSteps() override;

private:
    void buildButtons();
    void buildFilterPage();
    void buildMacroPage();
    void macroButton(int32_t id);
    // A push button forwarding its id to HandleButtonPress.
    CButtonGump* addButton(int32_t x, int32_t y, int32_t upArt, int32_t downArt, int32_t litArt, int32_t id,
                           uint8_t onPage);
    CInputControlGump* addMaskedEntry(int32_t x, int32_t y, uint8_t onPage);
    void resetTab();
    void closePicker();
    // Pages: children of page 0 always show, the others while the window's page is theirs.
    bool shows(const CGump* child) const;
    void appendItem(std::unique_ptr<OptionItem> item);
};

// The options window of the gump manager's id 5000.
OptionsGump* CreateOptionsGump();
