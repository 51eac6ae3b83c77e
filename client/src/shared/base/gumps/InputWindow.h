// The speech entry line of the game view: whatever the player types while no window has the
// keyboard focus. It keeps the line (8-bit characters, or 16-bit units with "UnicodeSpeech"),
// a speech mode chosen by leading markers ("! " yell, ": " emote, "; " whisper, "' " normal,
// "/" party, "." or "=" staff for the staff body), a copy of the last line sent for Ctrl+Q, and
// shows the line with its mode's prefix through a CInputGump at the bottom of the game area.
// Enter answers a pending server prompt, runs a party or staff command, or speaks the line.
// With an empty line the arrow and paging keys walk the player.
#pragma once

#include <cstdint>
#include <string>

class CInputGump;

// One row of the slash-command table.
struct SlashCommand {
    int id;
    const char* word;
};
// The table, ended by a row of id -1.
extern const SlashCommand SLASH_COMMANDS[];

// Skips leading blanks, copies the first word (up to a blank or the end, at most wordSize - 1
// characters) into word with A-Z lower-cased, and returns the text after the word and one
// following blank.
const char* SplitFirstWordLower(const char* text, char* word, int wordSize);
// Sends the staff help request with the byte 0 and an empty text.
void SendHelpRequest();
// The main window's display links for typed characters (CApp::HandleChar) and for the keys
// the speech line sees first (CInputWindow::PreTranslateKey).
void ConnectInputDisplayLinks();

class CInputWindow {
public:
    static constexpr int MAX_LENGTH = 128;
    static constexpr int BUFFER_SIZE = 132;
    // The widest line, in pixels of font 3, before a character is refused.
    static constexpr int MAX_WIDTH = 600;
    static constexpr int STAFF_BODY = 987;
    enum Mode { NORMAL = 0, EMOTE = 2, STAFF = 5, WHISPER = 8, YELL = 9, PARTY = 11 };

    // Logs "CInputWindow::CInputWindow(): begin.\n"; the form (8- or 16-bit) follows
    // "UnicodeSpeech" as it is now.
    CInputWindow();
    virtual ~CInputWindow();
    CInputWindow(const CInputWindow&) = delete;
    CInputWindow& operator=(const CInputWindow&) = delete;

    // Gives the keyboard focus to the main window.
    void SetFocus();
    // 1 when the key was used (the main window must not handle it further).
    int PreTranslateKey(uint16_t virtualKey, uint32_t keyData);
    // Edits the line with one typed character.
    void OnChar(uint16_t c);
    // Rebuilds the display from the text and the mode.
    void UpdatePrompt();
    void SetMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    // Whether the display exists, and its redraw in the mode's hue and font.
    bool IsShown() const;
    void Redraw(uint16_t hue, uint16_t font);
    CInputGump* display() const;
    // The line as last shown: the mode's prefix, the text and the cursor mark.
    const std::u16string& shownLine() const { return m_shownLine; }

    // Answers the pending server prompt (type 1 answered, 0 cancelled): the 16-bit reply when
    // a 16-bit prompt is pending (that flag is then cleared), else the 8-bit one. Then no
    // prompt is pending, the line is empty and in mode 0.
    void SendPromptReply(uint32_t type, const char* text);
    // The 16-bit twin: 0xC2 with the text as it is for a 16-bit prompt, else 0x9A with only
    // the units below 128.
    void SendPromptResponse(uint32_t type, const char16_t* text);
    void SendPromptReply(uint32_t type, const char16_t* text) { SendPromptResponse(type, text); }
    int HandlePartyCommand();
    int HandleStaffWords();

    // The line: its length, its units (bytes 0-255 in the 8-bit form), and whether it is 16-bit.
    int length = 0;
    char16_t text[BUFFER_SIZE] = {};
    bool unicode = false;
    char16_t recallText[BUFFER_SIZE] = {};
    int recallLength = 0;
    int recallMode = 0;
    // Set after a recall: the 0x11 that Ctrl+Q types is not typed.
    int skipNextChar = 0;

    // The pending server prompt: its serial and id, and whether it wants a 16-bit answer.
    bool promptPending = false;
    bool unicodePrompt = false;
    uint32_t promptSerial = 0;
    uint32_t promptId = 0;

private:
    // The line's 8-bit form (16-bit units of 128 and above dropped).
    void narrowLine(char* out) const;
    bool widthAllows() const;
    bool hasGlyph(char16_t c) const;
    void append(char16_t c);
    void enter();
    void sendSpeech(const char16_t* units, int count, int speechMode);
    // The member slot (0-9) the party line names ("3 hello"), or -1.
    int partyTarget() const;

    int m_mode = 0;
    uint32_t m_display = 0;
    std::u16string m_shownLine;
};
