// The messenger's window family: their base HTMLGump (a nine-piece frame with a title, a
// wrapped text and mail header rows, up to fifteen parts laid out by anchor codes, a list view
// or HTML box as content, minimising to a small mail icon), the web page window with its page
// history, and the small question, notice and description boxes. The base's save-under is the
// whole chat family's (the chat and GM chat windows call it too).
#pragma once

#include <cstdint>
#include <string>

#include "gumps/ChatControls.h"

class AddressListBox;
class MessageListBox;
class HTMLBox;

class HTMLGump : public ChatBaseGump {
public:
    static constexpr int PARTS = 15;
    static constexpr int32_t TEXT_UNITS = 256;
    // The frame pieces 2600-2608, the minimised looks (unread mail, none).
    static constexpr int FRAME_ART = 2600;
    static constexpr int UNREAD_ART = 4000, ICON_ART = 4001;
    static constexpr int OPEN_SOUND = 81;
    static constexpr int32_t HEADER_LABEL_END = 120, HEADER_ROW = 23;

    HTMLGump();

    // Makes part type (0 grip, 1 minimise, 2 close, 3-13 buttons, 14 toggle) with its anchor;
    // a type outside 0..14 or a part that exists is ignored.
    void AddPart(int type, int anchor);
    CButtonGump* Part(int type) const;
    // Greys (disables) or enables a button part.
    void SetPartEnabled(int type, bool enabled);
    bool PartEnabled(int type) const;
    // A non-positive value keeps the current one; raised to the minimum; then frame and layout.
    void Resize(int32_t w, int32_t h);
    void Resize(int32_t w, int32_t h, int32_t) override { Resize(w, h); }
    void DrawFrame();
    void Layout();
    // Puts the window at (x, y) in its parent (the screen without one), sizes it and attaches it.
    void Place(int32_t px, int32_t py, int32_t w, int32_t h, CGump* parentGump);

    // The family's operations after the chat base's: a box's answer (the asking box closes on
    // true; text is the edited text of a description box, else null), and the step at the start
    // of every draw.
    virtual bool OnQuestionAnswered(int32_t id, int32_t value, const char16_t* text);
    virtual void BeforeDraw() {}

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t px, int32_t py) override;
    CGump* GetGumpAt(int32_t px, int32_t py, const CGump* excluded) override;
    void SaveBackground(const KVRect& dirty) override;
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleMouseIdle() override;
    void HandleMouseDrag(int32_t px, int32_t py) override;
    void HandleKey(int32_t key) override;
    void HandleRButtonUp(int32_t, int32_t) override { Close(); }
    void OnRowChosen(const char16_t*, CGump*) override {}
    bool IsMessengerGump() const override { return true; }
    bool HasChatControls() const override { return true; }

    // Redraws the minimised look (art 4000 with unread mail, else 4001).
    void DrawMinimisedLook();

    CButtonGump* parts[PARTS] = {};
    int anchors[PARTS] = {};
    uint8_t centreTitle = 0;
    uint8_t oneLineContent = 0;
    std::u16string title;
    std::u16string wrappedText;
    uint8_t showTo = 0, showFrom = 0, showDate = 0, showSubject = 0;
    std::u16string toValue, fromValue, dateValue, subjectValue;
    std::u16string toggleLabel;
    AddressListBox* addressList = nullptr;
    MessageListBox* messageList = nullptr;
    HTMLBox* toBox = nullptr;
    HTMLBox* subjectBox = nullptr;
    HTMLBox* content = nullptr;
    int32_t minWidth = 320, minHeight = 160;
    int32_t mouseHeld = 0, dragging = 0;
    int32_t pressX = 0, pressY = 0;
    int32_t value = 0;

protected:
    // The pieces' measures: cw, ch the size of the top-right piece.
    void cornerSize(int32_t& cw, int32_t& ch) const;
    int32_t shownHeaderRows(bool subjectToo) const;
    // Frame 1 made the size of art 4001 with it drawn in.
    void makeMinimisedFrame();
};

class MessengerWebGump : public HTMLGump {
public:
    MessengerWebGump(int32_t x, int32_t y, int32_t w, int32_t h);
    static MessengerWebGump* Open();
    // Puts the page into the content box, takes its title, lays the window out again.
    void ShowPage(const char16_t* html);
    void HandleButtonPress(int32_t part) override;
    void BeforeDraw() override;

protected:
    void CloseSteps() override;
};

class MessengerQuestionGump : public HTMLGump {
public:
    MessengerQuestionGump(CGump* owner, int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char16_t* text);
    void HandleButtonPress(int32_t part) override;
    GumpRef asker;
};

class MessengerNoticeGump : public HTMLGump {
public:
    MessengerNoticeGump(CGump* owner, int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char16_t* text);
    void HandleButtonPress(int32_t part) override;
    GumpRef asker;
};

class MessengerDescriptionGump : public HTMLGump {
public:
    MessengerDescriptionGump(CGump* owner, int32_t x, int32_t y, int32_t w, int32_t h, int32_t id,
                             const char16_t* prompt, const char16_t* description);
    void HandleButtonPress(int32_t part) override;
    GumpRef asker;
};

// The chat family's save-under (the messenger, chat and GM chat windows): frame 1's rectangle
// while minimised, else the window's joined with every child's, cut to the screen; nothing
// while hidden.
void SaveChatFamilyBackground(CGump& window, const KVRect& dirty);
// A question box owned by the window (or top level without one), centred on it: 260 x 190.
void AskMessengerQuestion(HTMLGump* owner, int32_t id, const std::u16string& text);
// The window as one of the family, or null.
HTMLGump* AsMessengerGump(CGump* gump);

namespace CGumpManager {
// The web page window: raised when open, else made at the saved place and asked for the
// default page.
void OpenMessengerWeb();
// Asks for the header list and raises (restoring) or makes the Messages window.
void OpenMessageList();
}  // namespace CGumpManager
