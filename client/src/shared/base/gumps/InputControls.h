// The text fields windows embed: CInputControlGump (8-bit text in a bitmap font), its framed
// form CFramedInputControlGump (inside a nine-piece frame, with hover and highlight hues and an
// icon) and the UTF-16 twin CUnicodeInputControlGump (the unicode fonts). A field shows text, a
// number or a choice made elsewhere (a selector), takes the keyboard focus when clicked, draws
// a caret while focused, scrolls its text sideways, masks passwords and enforces its maximum and
// character class.
//
// A field tells its parent window about everything through the parent's own operations: a left
// press HandleChildSelect, a press on a selector HandleChildPopup, a double click
// HandleChildDoubleClick, a change by a key (or a chosen player) HandleChildClick, Tab, Enter
// and Escape HandleTab, HandleEnter and HandleEscape, a right release HandleRButtonUp. Any of
// these may close the window and the field with it: the field touches nothing of itself after
// a notification.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

class CDrawItem;
struct EditListEntry;

// Blank, hyphen, period and apostrophe: the characters that separate the words of a name.
bool IsNameSeparator(int c);
// True unless the character is an ASCII letter, a blank, an apostrophe, a hyphen or a period.
bool IsNotNameChar(int c);

// The parts both field twins share: the options, the caret and sideways scroll, the editing
// keys and the click placement. Ch is the text's unit, Capacity the units the text holds with
// its terminator.
template <class Ch, int Capacity>
class CTextFieldGump : public CGump {
public:
    static constexpr int32_t MODE_TEXT = 0, MODE_NUMBER = 1, MODE_SELECTOR = 2;
    // The longest text the field holds.
    static constexpr int32_t MAX_CHARS = Capacity - 1;
    // The keys that are not characters: 0xE000 + the virtual-key code.
    static constexpr int32_t KEY_END = 0xE023, KEY_HOME = 0xE024, KEY_LEFT = 0xE025, KEY_UP = 0xE026,
                             KEY_RIGHT = 0xE027, KEY_DOWN = 0xE028, KEY_DELETE = 0xE02E;

    // The text (cut at MAX_CHARS and at the maximum of a text field); the caret goes to its end
    // and the view to its start. No redraw and no notice.
    void SetText(const Ch* value);
    const Ch* GetText() const { return text; }
    int32_t TextLength() const;
    // The value of a number field (the caret after its digits); no redraw and no notice.
    void SetNumber(int32_t value);
    int32_t GetNumber() const { return number; }
    bool HasFocus() const { return CGumpManager::inputFocusGump.is(this); }

    // Rebuilds the field's bitmap.
    virtual void Redraw() = 0;
    // The sideways scroll that keeps the caret in view (nothing for a fit field).
    void ScrollToCaret();

    void Draw(const KVRect& dirty) override { DrawFrameOnly(dirty); }
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestFrameBounds(px, py); }
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleRButtonUp(int32_t px, int32_t py) override;
    void HandleMouseMove(int32_t px, int32_t py) override;
    void HandleMouseMoveAway() override;
    void HandleMouseIdle() override { DragIdle(); }
    void HandleKey(int32_t key) override;

    // ---- Options and state, in the field's order ----
    int32_t editable = 0;
    int32_t password = 0;
    int32_t readOnly = 0;
    int32_t centred = 0;
    int32_t alphanumericOnly = 0;
    int32_t nameCharsOnly = 0;  // the 8-bit field only
    int32_t barBackground = 0;
    int32_t noBackground = 0;
    int32_t multiLine = 0;
    int32_t fit = 0;
    int32_t playerSelect = 0;  // the 8-bit field only
    int32_t hovered = 0;
    int32_t highlighted = 0;
    uint16_t emptyArt = 0, hoverArt = 0, highlightArt = 0;
    uint8_t marginX = 3, marginY = 2;
    uint8_t mode = MODE_TEXT;
    int32_t number = 0;
    Ch text[Capacity] = {};
    int32_t secondArt = 0;
    int32_t maximum = 0;
    int32_t caret = 0;
    int32_t firstVisible = 0;
    uint16_t font = 0;
    uint16_t hue = 0;
    // The edit-list row that owns the field, else null.
    EditListEntry* listNode = nullptr;

protected:
    CTextFieldGump() { nameTag = "InputControl gump"; }
    // The shared part of the constructors: size, own frame, options, then Redraw by the caller.
    void initField(int32_t px, int32_t py, int32_t w, int32_t h, int32_t fieldMode, int32_t max, int32_t fieldFont,
                   int32_t fieldHue, int32_t isEditable, int32_t isCentred);
    // The art the background shows now.
    int32_t backgroundArt() const;
    // The units shown: the text, or the number's digits in mode 1 (into digits).
    const Ch* shownText(Ch* digits) const;
    int32_t firstVisibleOf(const Ch* shown) const;
    // Stars for the password option: as many as the text has from the first visible unit.
    void starsFrom(Ch* stars) const;

    // ---- What the twins measure and draw their own way ----
    virtual bool hasGlyph(int32_t c) const = 0;
    virtual bool passesOwnClass(int32_t) const { return true; }
    virtual int32_t charsInWidth(const Ch* s, int32_t px) const = 0;
    virtual int32_t widthOfN(int32_t count, const Ch* s) const = 0;
    virtual int32_t charWidth(Ch c) const = 0;
    virtual int32_t indexAtXY(const Ch* s, int32_t wrap, int32_t px, int32_t py) const = 0;
    // Whether the text with a caret after it overflows a multi-line or a fit field.
    virtual bool overflows() const = 0;
    virtual void formatNumber(Ch* out) const = 0;
    // A double click settled: the 8-bit field's player selection.
    virtual void doubleClicked() {}
    // The framed form also redraws on hover for its hover hue.
    virtual bool hoverRedraws() const { return hoverArt != 0; }

private:
    void notifyChange();
    void scrollBack();
    void textKey(int32_t key);
    void numberKey(int32_t key);
    void typeCharacter(int32_t key);
};

extern template class CTextFieldGump<char, 184>;
extern template class CTextFieldGump<char16_t, 182>;

class CInputControlGump : public CTextFieldGump<char, 184> {
public:
    // Selects the sized constructor (a field of a given size with no background art).
    struct Sized {};

    // A field sized from its background art: the art's width (or width when not 0, the
    // background then a bar across it) and the art's height + 1.
    CInputControlGump(int32_t x, int32_t y, CGump* parent, int32_t art, int32_t secondArt, int32_t mode,
                      int32_t maximum, int32_t font, int32_t hue, int32_t editable, int32_t centred, int32_t width);
    // A field of the given size with no background art (or a bar of art id when asked).
    CInputControlGump(Sized, int32_t x, int32_t y, CGump* parent, int32_t width, int32_t height, int32_t mode,
                      int32_t maximum, int32_t font, int32_t hue, int32_t editable, int32_t centred,
                      int32_t barBackground);

    void Redraw() override;
    bool IsInputControl() const override { return true; }

protected:
    bool hasGlyph(int32_t c) const override;
    bool passesOwnClass(int32_t c) const override;
    int32_t charsInWidth(const char* s, int32_t px) const override;
    int32_t widthOfN(int32_t count, const char* s) const override;
    int32_t charWidth(char c) const override;
    int32_t indexAtXY(const char* s, int32_t wrap, int32_t px, int32_t py) const override;
    bool overflows() const override;
    void formatNumber(char* out) const override;
    void doubleClicked() override;

    // The framed form's steps of the redraw.
    virtual void drawBackground(Bitmap16& bitmap, int32_t art);
    virtual uint16_t textHue() const { return hue; }
    virtual void drawOverlay(Bitmap16&) {}
};

class CFramedInputControlGump : public CInputControlGump {
public:
    CFramedInputControlGump(int32_t x, int32_t y, CGump* parent, int32_t width, int32_t height, int32_t mode,
                            int32_t maximum, int32_t font, int32_t hue, int32_t editable, int32_t centred,
                            int32_t barBackground);

    int32_t iconArt = -1;
    uint16_t hoverHue = 0;
    uint16_t highlightHue = 0;

protected:
    void drawBackground(Bitmap16& bitmap, int32_t art) override;
    uint16_t textHue() const override;
    void drawOverlay(Bitmap16& bitmap) override;
    bool hoverRedraws() const override { return hoverArt != 0 || hoverHue != 0; }
};

class CUnicodeInputControlGump : public CTextFieldGump<char16_t, 182> {
public:
    CUnicodeInputControlGump(int32_t x, int32_t y, CGump* parent, int32_t width, int32_t height, int32_t mode,
                             int32_t maximum, int32_t bitmapFont, int32_t hue, int32_t editable, int32_t centred,
                             int32_t barBackground);

    void Redraw() override;
    bool IsUnicodeInputControl() const override { return true; }

protected:
    bool hasGlyph(int32_t c) const override;
    int32_t charsInWidth(const char16_t* s, int32_t px) const override;
    int32_t widthOfN(int32_t count, const char16_t* s) const override;
    int32_t charWidth(char16_t c) const override;
    int32_t indexAtXY(const char16_t* s, int32_t wrap, int32_t px, int32_t py) const override;
    bool overflows() const override;
    void formatNumber(char16_t* out) const override;
};

// The player-select field waiting for its target, or null (it closed, or none is pending).
CInputControlGump* PendingPlayerSelectField();
// The target handler of a player-select field (CApp::targetCallback while it is pending).
void PlayerSelectTargetPicked(CDrawItem* picked);
// The player-select field whose name request went out, or null (the name came, the target was
// cancelled or the field closed): the name reply fills it.
CInputControlGump* NameWaitingField();
// The field that waits for a name waits no longer.
void StopNameWait();
// No player-select field waits any longer, for a target or for a name (the target was cancelled).
void StopPlayerSelectWait();
// Redraws a field that lost the keyboard focus (its caret goes).
void RedrawInputField(CGump* gump);
