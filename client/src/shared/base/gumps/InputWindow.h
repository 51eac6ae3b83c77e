// The speech entry line. Its text entry and slash commands are not built yet: it is made,
// takes the focus, is asked to redraw and answers a pending prompt, and notes those calls.
#pragma once

#include <cstdint>

class CInputWindow {
public:
    // Logs "CInputWindow::CInputWindow(): begin.\n".
    CInputWindow();
    ~CInputWindow();
    CInputWindow(const CInputWindow&) = delete;
    CInputWindow& operator=(const CInputWindow&) = delete;

    // Gives the keyboard focus to the main window.
    void SetFocus();
    // Whether the line is shown (it is not, until its display gump exists).
    bool IsShown() const { return m_shown; }
    // Draws the line in the hue and font.
    void Redraw(uint16_t hue, uint16_t font);

    // Answers the pending server prompt with the typed text (type 1 answered, 0 cancelled):
    // 0xC2 with the text as it is when a 16-bit prompt is pending (that flag is then cleared),
    // else 0x9A with only the text's units below 128. The answer goes to the main connection;
    // then no prompt is pending and the line leaves prompt mode.
    void SendPromptReply(uint32_t type, const char16_t* text);
    // Stores the line's mode; rebuilds the shown line (both note their call).
    void SetMode(int mode);
    void UpdatePrompt();
    int mode() const { return m_mode; }

    // The pending server prompt: its serial and id, and whether it wants a 16-bit answer.
    bool promptPending = false;
    bool unicodePrompt = false;
    uint32_t promptSerial = 0;
    uint32_t promptId = 0;

private:
    bool m_shown = false;
    int m_mode = 0;
};
