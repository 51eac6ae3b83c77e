// The pop-up help of an object (packet 0xB7): a small bordered, scrollable window showing one
// UTF-16 text near the pointer, and the once-per-run step that turns pop-up help on for users
// whose language is not English (unless the configuration says otherwise).
#pragma once

#include <cstdint>
#include <string>

#include "gumps/ChatControls.h"

class CUnicodeTextGump : public ChatBaseGump {
public:
    static constexpr int HORIZONTAL_BORDER_ART = 2700, VERTICAL_BORDER_ART = 2701;

    // The popup of the object's text at (x, y), or at the remembered position when there is
    // one; the caller attaches it.
    CUnicodeTextGump(uint32_t serial, int32_t x, int32_t y, int32_t width, int32_t height, const std::u16string& text);
    ~CUnicodeTextGump() override;

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestChildren(px, py); }
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleMouseDrag(int32_t px, int32_t py) override;
    void OnTextScrolled(int32_t position, int32_t total, int32_t boxId) override;
    void OnScrollBarMoved(int32_t position, int32_t range, CGump* source) override;
    void OnScrollBarStep(int32_t direction, CGump* source) override;

    uint32_t serial = 0;
    std::u16string text;
    ChatTextBox* textBox = nullptr;
    ChatScrollBar* scrollBar = nullptr;
    int32_t moving = 0;
};

// Where the player last dragged a help popup (the desktop restores it); new popups stand there
// while remembered is set.
struct HelpPopupPlace {
    bool remembered = false;
    int32_t x = 0, y = 0;
};
extern HelpPopupPlace HelpPopupPosition;

// Once per run: starts the language tables and, unless the configuration gave
// "PopupHelpEnabled", turns pop-up help on exactly when the language is not English.
void InitLanguageFlag();
// Marks the step as run or not (a new run of the client in the same process, or a test world
// without language tables).
void SetLanguageFlagDone(bool done);
