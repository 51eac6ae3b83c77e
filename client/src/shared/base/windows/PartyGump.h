// The party manifest (PartyGump) and the party chat window (PartyChatGump), one of each.
//
// The manifest lists the ten member slots of PartyList with a tell button each (and a kick
// button each while the player leads), and the party actions: a message to the whole party, the
// loot toggle, leave, add a member, OK and cancel. Its buttons forward their values to
// HandleButtonPress. Frame 0 holds the background, the slots and the texts; frame 1 is an
// overlay holding only the loot text, cleared whenever the loot state changes.
//
// The chat window is a chat-style composite (a text box of party lines with a scroll bar, four
// border pieces and a free sizing grip); the gump manager's partyChatGump names it while open.
// Neither window is saved with the desktop.
#pragma once

#include <cstdint>
#include <string>

#include "gumps/ChatControls.h"
#include "gumps/gumps.h"

class CButtonGump;
class CToggleControlGump;

class PartyGump : public CGump {
public:
    // The button values.
    static constexpr int32_t TELL = 10, KICK = 20, ADD_MEMBER = 50, MESSAGE = 60, LEAVE = 70, CANCEL = 98,
                             OK = 99;
    // The width of the visible background, the window's height, and its width less those of
    // the two edge arts.
    static constexpr int32_t BACKGROUND_WIDTH = 450, HEIGHT = 480, BASE_WIDTH = 455;
    // Member names are cut to this many characters.
    static constexpr size_t NAME_CHARS = 30;
    static constexpr int32_t TEXT_HUE = 902;

    PartyGump();
    bool IsPartyGump() const override { return true; }

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFramePixel(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override { CloseOnRightUp(x, y); }
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleButtonPress(int32_t value) override;

    // The ten kick buttons made again, or taken away; the "Add New Member" button made or
    // taken away (the party handler calls these when the leader role changes).
    void RebuildEntries();
    void DeleteEntries();
    void CreateLeaderButton();
    void DeleteLeaderButton();
    // Frame 0 drawn fresh: the background alone (the slots and texts follow at the next draw).
    void RedrawBackground();
    // The overlay emptied (the loot text is drawn again at the next draw).
    void ClearLootOverlay();

    // The open manifest; null when none is open.
    static PartyGump* Find();

    CToggleControlGump* lootToggle = nullptr;
    uint8_t lootAtOpen = 0;
    int32_t moving = 0;

protected:
    void CloseSteps() override;

private:
    void renderTexts();
    CButtonGump* addButton(int32_t x, int32_t y, int32_t up, int32_t down, int32_t over, int32_t value);
    CButtonGump* m_kick[10] = {};
    CButtonGump* m_addMember = nullptr;
};

// Opens the manifest, or brings the open one to the front on the screen. The window.
PartyGump* OpenPartyGump();

class PartyChatGump : public ChatBaseGump {
public:
    static constexpr int32_t MAX_LINES = 128;
    static constexpr int32_t HORIZONTAL_BORDER_ART = 2700, VERTICAL_BORDER_ART = 2701, SCROLL_WIDTH_ART = 252,
                             GRIP_ART = 2703;

    // At (1, 1), 200 x 100, empty.
    PartyChatGump();
    PartyChatGump(int32_t x, int32_t y, int32_t width, int32_t height);

    // Adds a line in the party message hue.
    void AddMessage(const std::u16string& text);
    // The open chat window; null when none is open.
    static PartyChatGump* Find();

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestChildren(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override { CloseOnRightUp(x, y); }
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void Resize(int32_t width, int32_t height, int32_t extra) override;
    void OnTextScrolled(int32_t position, int32_t range, int32_t) override;
    void OnScrollBarMoved(int32_t position, int32_t range, CGump*) override;
    void OnScrollBarStep(int32_t down, CGump*) override;

    ChatTextBox* textBox = nullptr;
    ChatScrollBar* scrollBar = nullptr;
    ChatBorder* borders[4] = {};  // top, bottom, left, right
    CButtonGump* grip = nullptr;
    int32_t moving = 0;

protected:
    void CloseSteps() override;

private:
    void layout();
};

// Opens the chat window (at (1, 1), 200 x 100, its first line "Party Chat") while the player is a
// party member, or brings the open one to the front. Null outside a party.
PartyChatGump* OpenPartyChat();
