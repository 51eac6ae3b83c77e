// The chat-style family of controls: their base (ChatBaseGump) with the eight operations by
// which a control reports to the window that holds it, a tiled edge piece (ChatBorder), a
// vertical scroll bar with arrow buttons and a thumb (ChatScrollBar) and a box of coloured
// UTF-16 lines (ChatTextBox), which serves as a scrolling message history, a one-line input
// field or a clickable list.
//
// Every operation that calls out to the window (a button press, a row chosen, a line entered)
// may close the window with its controls: the control looks at its own handle afterwards and
// stops at once when it has closed.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "gumps/Controls.h"
#include "gumps/gumps.h"

class ChatScrollBar;

// The keys a focused gump hears besides characters: 0xE000 + the virtual-key code.
namespace ChatKeys {
constexpr int32_t END = 0xE023, HOME = 0xE024, LEFT = 0xE025, UP = 0xE026, RIGHT = 0xE027, DOWN = 0xE028,
                  INSERT = 0xE02D, DELETE_KEY = 0xE02E;
}

class ChatBaseGump : public CGump {
public:
    ChatBaseGump() = default;

    // ---- The family's operations, after those of CGump ----
    // Passes the text on to the parent's OnRowChosen with this gump as the source.
    virtual void OnRowChosen(const char16_t* text, CGump* source);
    virtual void OnTextScrolled(int32_t, int32_t, int32_t) {}
    // 1 accepts the line.
    virtual int OnTextEntered(const char16_t*, CGump*) { return 1; }
    virtual void OnScrollBarMoved(int32_t, int32_t, CGump*) {}
    virtual void OnScrollBarStep(int32_t, CGump*) {}
    virtual void OnDialogCancelled(CGump*) {}
    virtual void OnDialogDone(CGump*, const char16_t*, const char16_t*) {}
    // Called when the gump loses the input focus.
    virtual void ReleaseFocus() {}

    void HandleRButtonUp(int32_t x, int32_t y) override { ForwardRButtonUp(x, y); }
    bool HasChatControls() const override { return true; }
    bool IsTransparent() const override { return false; }

    // The point converted into the parent's coordinates and given to the parent's handler;
    // 0 and nothing done without a parent.
    int ForwardLButtonDown(int32_t x, int32_t y);
    int ForwardLButtonUp(int32_t x, int32_t y);
    int ForwardMouseDrag(int32_t x, int32_t y);
    int ForwardRButtonUp(int32_t x, int32_t y);

protected:
    // Frame 0 made a fresh w x h bitmap (at least 1 x 1), the gump sized to it.
    Bitmap16* makeBitmap(int32_t w, int32_t h);
};

// The gump as one of the chat-style family (or of its GM copies), or null.
ChatBaseGump* AsChatGump(CGump* gump);

// Repeats gump art along a span of the bitmap from (x, y) in steps of the art's width
// (horizontal) or height (vertical), with plain copy; the piece that would pass the span's end
// is cut there and at the bitmap's edge. Nothing for a missing art.
void DrawTiledHorizontal(Bitmap16& bitmap, int art, int32_t x, int32_t y, int32_t length);
void DrawTiledVertical(Bitmap16& bitmap, int art, int32_t x, int32_t y, int32_t length);

class ChatBorder : public ChatBaseGump {
public:
    explicit ChatBorder(CGump* parent);
    // Places the border and tiles the art along it; the length replaces the art's height
    // (vertical) or width.
    void SetLayout(int vertical, int art, int32_t x, int32_t y, int32_t length);

    void HandleLButtonDown(int32_t x, int32_t y) override { ForwardLButtonDown(x, y); }
    void HandleLButtonUp(int32_t x, int32_t y) override { ForwardLButtonUp(x, y); }
    void HandleMouseDrag(int32_t x, int32_t y) override { ForwardMouseDrag(x, y); }
    void HandleMouseIdle() override;
};

class ChatScrollBar : public ChatBaseGump {
public:
    static constexpr int UP_ART = 250, UP_PRESSED_ART = 251, DOWN_ART = 252, DOWN_PRESSED_ART = 253,
                         THUMB_ART = 254, TRACK_ART = 256;
    explicit ChatScrollBar(CGump* parent);
    // Places the bar with the track tiled down its height, the down button at the bottom and a
    // new thumb between the buttons.
    void SetBounds(int32_t x, int32_t y, int32_t height);

    void HandleButtonPress(int32_t value) override;
    void HandleScroll(int32_t position, int32_t range, CGump* thumb) override;
    // A press on the track goes to the up button above the thumb's top, else to the down one.
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;

    CButtonGump* upButton = nullptr;
    CButtonGump* downButton = nullptr;
    CThumbGump* thumb = nullptr;
    GumpRef pressedButton;
    int32_t pressed = 0;
};

// The text settings of every chat text box measure and draw, set for the scope and restored:
// the unicode font slot "ChatFontNumber", the space width "ChatSpaceWidth" and the character
// gap "ChatAntiAlias"; while the object help popup draws, slot 1 alone. A space width outside
// 1 to 20 counts as 6.
class ChatTextSettings {
public:
    ChatTextSettings();
    ~ChatTextSettings();
    ChatTextSettings(const ChatTextSettings&) = delete;
    ChatTextSettings& operator=(const ChatTextSettings&) = delete;

private:
    int m_font, m_space;
    bool m_gap;
};
// Set while the object help popup draws its text.
extern bool ChatTextPopupMode;

class ChatTextBox : public ChatBaseGump {
public:
    static constexpr int32_t MIN_LINE_HEIGHT = 18;
    static constexpr int32_t MAX_INPUT_LENGTH = 1022;

    struct Line {
        std::u16string text;
        int32_t colour = 0;
        int32_t colour2 = 0;
        int32_t first = -1, last = -1;  // drawn in the second colour
        int32_t height = MIN_LINE_HEIGHT;
        char language[4] = {};
    };

    // background: a 15-bit colour when 0 or more, else the negated number of a gump art tiled
    // over the box. A maximum below one line counts as one.
    ChatTextBox(CGump* parent, int wrap, int listMode, int32_t maxLines, int32_t boxId, int32_t background);

    void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height);
    void AddLine(const char16_t* text, int32_t colour, int32_t colour2, int32_t first, int32_t last,
                 const char* language);
    void SetLine(const char16_t* text, int32_t colour, int32_t colour2, int32_t first, int32_t last,
                 const char* language);
    void RemoveLine(const char16_t* text);
    void ClearLines();
    void SetScrollPos(int32_t position);
    void SetScrollFraction(int32_t position, int32_t range);
    void ScrollLine(int down);
    void Relayout();
    void RemeasureLast();

    // The input line (the newest line).
    void SetInputText(const char16_t* text);
    void AppendInputText(const char16_t* text);
    std::u16string GetInputText() const;
    int32_t GetInputHeight() const;
    int32_t MeasureInputHeight() const;
    void MoveCaretToEnd();

    // The line under the pointer (box coordinates), with its top; null when none.
    const Line* GetLineAtCursor(int32_t* top) const;

    // Renders the bitmap: background, lines from the newest upwards, caret, list highlight.
    using CGump::Draw;
    void Draw();

    void HandleKey(int32_t key) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleMouseMove(int32_t x, int32_t y) override;
    void HandleMouseMoveAway() override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;
    void ReleaseFocus() override;

    const std::list<Line>& lines() const { return m_lines; }

    int32_t boxId = 0;
    int wrap = 0;
    int listMode = 0;
    int32_t maxLines = 1;
    int32_t lineCount = 0;
    int32_t total = 0;
    int32_t scroll = 0;
    int32_t caret = -1;
    int32_t background = 0;

private:
    void measure(Line& line) const;
    // The scroll kept between 0 and the total; at the total while the lines do not fill the box.
    int32_t clampScroll(int32_t value) const;
    // Tells the owner the scroll; false when that closed the box.
    bool tellOwner();
    // Enters the newest line as Enter does; false when the box closed.
    bool enterLine();
    // The insertion of a text that ends in "$" enters the line without it.
    void takeInput(const char16_t* text, bool append);
    int32_t lineWidth() const { return width - 4; }

    std::list<Line> m_lines;  // oldest first
    bool m_hover = false;
};

// The translation helper's answer: name + ": " + text (or whichever is given) as a line in the
// "ChatColorText" colour with the client's language code.
void ChatTranslationCallback(ChatTextBox* box, const char16_t* name, const char16_t* text);
