// The speech entry line. Its text entry and slash commands are not built yet: it is made,
// takes the focus and is asked to redraw, and notes those calls.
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

private:
    bool m_shown = false;
};
