/*
 * Turns typed keys and characters into one edited line and sends that line as speech, a prompt
 * answer, or a party or staff command. PreTranslateKey sees a key first and may walk the player or
 * recall the last line; OnChar then edits text, length and m_mode, and UpdatePrompt redraws after
 * a change. On Enter, a pending prompt takes the line ahead of the mode, and the mode picks the
 * route otherwise. The senders and command handlers read the shared line, so it is emptied only
 * after they have run.
 */
#include "gumps/InputWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/DisplayLinks.h"
#include "app/DisplayOptions.h"
#include "app/KVReport.h"
#include "app/Speech.h"
#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "gumps/BasicGumps.h"
#include "gumps/FontManager.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeFonts.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "net/PartyPackets.h"
#include "net/SpeechPackets.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "windows/PartyList.h"
#include "world/WalkManager.h"
#include "world/objects.h"

// HandlePartyCommand searches this from the top and stops at the first match or at the -1 row, so
// that row has to stay last. The words must be lower case, because the typed word is lower-cased
// before the comparison. HandleStaffWords compares its own literals and does not read this table.
const SlashCommand SLASH_COMMANDS[] = {
    {216, "con"},       {217, "sw"},  {218, "next"}, {219, "done"}, {238, "dis"},      {10, "who"},
    {11, "where"},      {20, "query"}, {201, "fullscreen"}, {199, "action"}, {202, "helpme"}, {203, "version"},
    {204, "a"},         {220, "rem"}, {221, "add"},  {222, "quit"}, {223, "accept"},  {224, "decline"},
    {225, " "},         {226, "list"}, {227, "1"},   {228, "2"},    {229, "3"},       {230, "4"},
    {231, "5"},         {232, "6"},   {233, "7"},    {234, "8"},    {235, "9"},       {236, "10"},
    {237, "transworld"}, {240, "exportcliloctiledata"}, {241, "exporttiledataadvanced"}, {242, "count"},
    {-1, nullptr},
};

namespace {

// The font the 8-bit line is measured and checked in, and the hues of the modes that have
// their own.
constexpr int ENTRY_FONT = 3;
constexpr uint16_t STAFF_HUE = 995;
constexpr uint16_t PARTY_HUE = 1153;
constexpr int WORD_SIZE = 64;
// Ids 220 to 236 are the rows HandlePartyCommand acts on. From 227 up they name member slots by
// subtraction: the word "3" has id 229, and 229 - 227 gives slot 2. Renumbering the table means
// changing these too.
constexpr int PARTY_FIRST_ID = 220, PARTY_LAST_ID = 236, PARTY_SLOT_ID = 227;

// Builds a packet into a buffer of the given size and sends it on the game connection.
template <class Build>
void sendPacket(size_t capacity, Build build) {
    std::vector<uint8_t> bytes(capacity);
    PacketBuffer packet(bytes.data(), bytes.size());
    build(packet);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

bool playerIsStaffBody() { return CApp::playerObject && CApp::playerObject->graphic == CInputWindow::STAFF_BODY; }

// A player serial of 0 counts as not being in a party, without asking the list.
bool inParty() { return CApp::playerSerial != 0 && PartyList::Find(CApp::playerSerial); }

void noteToSelf(const char* text) {
    std::string line = "Note to self: ";
    line += text;
    ShowSystemBark(0, 3, line.c_str());
}

// The buffer has one unit more than the text for the terminator, which the returned string relies
// on to find its end.
std::u16string widened(const char* text) {
    std::vector<char16_t> wide(std::strlen(text) + 1);
    UnicodeFromAnsi(wide.data(), text, int(wide.size()));
    return std::u16string(wide.data());
}

}  // namespace

// For "  Tell hi" word becomes "tell" and the result points at "hi". A word too long for the
// buffer is cut, but the rest of it is still skipped, so its tail never shows up in the returned
// text. Only one blank after the word is dropped; further ones stay in the result. With a wordSize
// of 0 nothing is written.
const char* SplitFirstWordLower(const char* text, char* word, int wordSize) {
    while (*text == ' ') ++text;
    int n = 0;
    for (; *text && *text != ' '; ++text)
        if (n + 1 < wordSize) word[n++] = (*text >= 'A' && *text <= 'Z') ? char(*text + 32) : *text;
    if (wordSize > 0) word[n] = '\0';
    if (*text == ' ') ++text;
    return text;
}

void SendHelpRequest() {
    sendPacket(3 + 1 + 256, [](PacketBuffer& p) { PacketManager::BuildStaffHelpRequest(p, 0, ""); });
}

CInputWindow::CInputWindow() : unicode(DisplayOptions::unicodeSpeech()) {
    KVReport::message("CInputWindow::CInputWindow(): begin.\n");
}

CInputWindow::~CInputWindow() = default;

void CInputWindow::SetFocus() { kvp::backend().window().takeFocus(); }

// The display is held by id and looked up at each use, so a null result simply makes UpdatePrompt
// build a new one.
CInputGump* CInputWindow::display() const { return static_cast<CInputGump*>(GumpRef::fromId(m_display).get()); }

bool CInputWindow::IsShown() const { return display() != nullptr; }

// Both arguments are ignored: UpdatePrompt takes hue and font from the mode.
void CInputWindow::Redraw(uint16_t, uint16_t) { UpdatePrompt(); }

// The caller's buffer needs room for length + 1 bytes; the callers here pass BUFFER_SIZE. In the
// 8-bit form bytes of 128 and above are kept, and only the 16-bit form drops them, so the result
// can be shorter than length.
void CInputWindow::narrowLine(char* out) const {
    int n = 0;
    for (int i = 0; i < length; ++i) {
        const char16_t u = text[i];
        if (unicode && u >= 128) continue;
        out[n++] = char(uint8_t(u));
    }
    out[n] = '\0';
}

bool CInputWindow::widthAllows() const {
    int w = 0, h = 0, b = 0;
    if (unicode) {
        char16_t line[BUFFER_SIZE];
        std::copy(text, text + length, line);
        line[length] = 0;
        UnicodeCalcInfo(line, &w, &h, &b);
    } else {
        char line[BUFFER_SIZE];
        narrowLine(line);
        FontManager::CalcInfo(ENTRY_FONT, line, &w, &h, &b);
    }
    return w < MAX_WIDTH;
}

bool CInputWindow::hasGlyph(char16_t c) const {
    // In the 8-bit form a unit above 0xFF is refused before the font is asked, since it would not
    // fit a byte of the line.
    return unicode ? UnicodeHasGlyph(c) : c <= 0xFF && FontManager::HasGlyph(ENTRY_FONT, c);
}

// Callers check the length first. At most 128 units are stored, so the terminator written behind
// them stays inside the 132-unit buffer.
void CInputWindow::append(char16_t c) {
    text[length++] = c;
    text[length] = 0;
    UpdatePrompt();
}

int CInputWindow::PreTranslateKey(uint16_t key, uint32_t keyData) {
    const kvp::WindowService& window = kvp::backend().window();
    // Alt+F4 and Alt+Tab are let through before any other test, so they reach the main window even
    // outside the game or with text on the line.
    if (window.keyDown(kvp::vk::Menu) && (key == kvp::vk::F4 || key == kvp::vk::Tab)) return 0;
    // Here 1 means the key is taken and nothing happens. Past this point the line is empty, which
    // keeps walking and recall from disturbing a half-typed line.
    if (!InGame || CGumpManager::waitingGump || length != 0) return 1;
    // The directions run clockwise in steps of one from Up as 0, with the paging keys, Home and
    // End as the diagonals: Right is 2, Down is 4, Home is 7. -1 means no walking key.
    int direction = -1;
    switch (key) {
        case kvp::vk::Up: direction = 0; break;
        case kvp::vk::Prior: direction = 1; break;
        case kvp::vk::Right: direction = 2; break;
        case kvp::vk::Next: direction = 3; break;
        case kvp::vk::Down: direction = 4; break;
        case kvp::vk::End: direction = 5; break;
        case kvp::vk::Left: direction = 6; break;
        case kvp::vk::Home: direction = 7; break;
        default: break;
    }
    if (direction >= 0) {
        WalkManager::KeyWalk(direction, keyData, window.keyDown(kvp::vk::Control));
        return 1;
    }
    if (key == 'Q') {
        if (window.keyDown(kvp::vk::Control)) {
            // The whole buffer is copied, terminator included, and the mode comes back with it, so
            // a recalled yell is a yell again. Before anything has been sent this gives an empty
            // line in normal mode.
            std::copy(recallText, recallText + BUFFER_SIZE, text);
            length = recallLength;
            m_mode = recallMode;
            UpdatePrompt();
            skipNextChar = 1;
        }
        return 1;
    }
    return 0;
}

void CInputWindow::OnChar(uint16_t c) {
    if (!InGame) return;
    if (skipNextChar) {
        // Only the 0x11 that Ctrl+Q types is dropped: with Alt held none comes, and the next
        // real key must still be typed.
        skipNextChar = 0;
        if (c == 0x11) return;
    }
    switch (c) {
        case 8:
            if (length > 0) {
                text[--length] = 0;
                // When a deletion empties the line, its mode goes too, and the next text starts as
                // normal speech.
                if (length == 0) m_mode = NORMAL;
            }
            UpdatePrompt();
            return;
        case 10:
        case 13:
            enter();
            return;
        case ' ':
            // A marker is an ordinary character until a blank follows it as the second one. Typing
            // "!" and then a blank switches to YELL and empties the line, so neither is sent. An
            // apostrophe works the same way and returns to normal mode.
            if (length == 1 && (text[0] == '!' || text[0] == ':' || text[0] == ';' || text[0] == '\'')) {
                m_mode = text[0] == '!' ? YELL : text[0] == ':' ? EMOTE : text[0] == ';' ? WHISPER : NORMAL;
                text[length = 0] = 0;
                UpdatePrompt();
            } else if (length == 1 || (length < MAX_LENGTH && widthAllows())) {
                append(c);
            }
            return;
        case '/':
            // On an empty line the slash only selects the mode and is not stored, so the party
            // code later sees the text without it. Further along the line it is plain text.
            if (length == 0) {
                m_mode = PARTY;
                UpdatePrompt();
            } else if (length < MAX_LENGTH && widthAllows()) {
                append(c);
            }
            return;
        case '.':
        case '=':
            // For other bodies, or once there is text, these two are typed like any other
            // character.
            if (length == 0 && playerIsStaffBody()) {
                m_mode = STAFF;
                UpdatePrompt();
            } else if (length < MAX_LENGTH && widthAllows()) {
                append(c);
            }
            return;
        default:
            // A character the font has no glyph for is dropped without notice, as is one that
            // finds the line full.
            if (length < MAX_LENGTH && hasGlyph(c) && widthAllows()) append(c);
            return;
    }
}

// The units are copied so that a terminator can follow exactly count of them. The buffer is one
// longer than BUFFER_SIZE because enter() may put a "=" before the text.
void CInputWindow::sendSpeech(const char16_t* units, int count, int speechMode) {
    if (unicode) {
        char16_t line[BUFFER_SIZE + 1];
        std::copy(units, units + count, line);
        line[count] = 0;
        SendUnicodeSpeechChecked(line, count, speechMode);
        return;
    }
    char line[BUFFER_SIZE + 1];
    for (int i = 0; i < count; ++i) line[i] = char(uint8_t(units[i]));
    line[count] = '\0';
    SendSpeechText(line, count, speechMode);
}

void CInputWindow::enter() {
    // Enter on an empty line sends nothing and only resets the mode.
    if (length >= 1) {
        // The copy for Ctrl+Q is taken first, because the prompt senders empty the line and reset
        // the mode themselves.
        std::copy(text, text + BUFFER_SIZE, recallText);
        recallLength = length;
        recallMode = m_mode;
        // An answer to the server goes first, whatever the mode. The form used here follows the
        // line, not the prompt; each sender converts when the prompt wants the other form.
        if (promptPending) {
            if (unicode) {
                char16_t line[BUFFER_SIZE];
                std::copy(text, text + BUFFER_SIZE, line);
                SendPromptResponse(1, line);
            } else {
                char line[BUFFER_SIZE];
                narrowLine(line);
                SendPromptReply(1, line);
            }
        } else if (m_mode == PARTY) {
            HandlePartyCommand();
        } else if (m_mode == STAFF) {
            // The body is checked again on sending, since it may have changed since the mode was
            // chosen. Words HandleStaffWords does not know are spoken in normal mode with "=" in
            // front, even if the line was begun with ".".
            if (playerIsStaffBody() && !HandleStaffWords()) {
                char16_t line[BUFFER_SIZE + 1];
                line[0] = u'=';
                std::copy(text, text + length, line + 1);
                sendSpeech(line, length + 1, NORMAL);
            }
        } else {
            sendSpeech(text, length, m_mode);
        }
        length = 0;
        text[0] = 0;
    }
    m_mode = NORMAL;
    UpdatePrompt();
}

// "3 hello" gives slot 2. The blank after the number is required, so a line that is still just "3"
// gives -1 and the prompt reads "Party: " until the blank is typed. Zero, negative numbers and
// those above MEMBER_COUNT also give -1.
int CInputWindow::partyTarget() const {
    char line[BUFFER_SIZE];
    narrowLine(line);
    const char* p = line;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return -1;
    int value = 0;
    // Capping at 1000 keeps a long run of digits from overflowing the int; 1000 is still refused
    // by the range test below.
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min(value * 10 + (*p - '0'), 1000);
    if (negative || value < 1 || value > PartyList::MEMBER_COUNT || *p != ' ') return -1;
    return value - 1;
}

void CInputWindow::UpdatePrompt() {
    const bool cursor = !CGumpManager::inputFocusGump;
    uint16_t hue = CApp::speechHue, font = CApp::speechFont;
    std::string prefix;
    switch (m_mode) {
        case EMOTE:
            prefix = "Emote: ";
            hue = CApp::emoteHue;
            font = CApp::emoteFont;
            break;
        case STAFF:
            prefix = "C: ";
            hue = STAFF_HUE;
            break;
        case WHISPER: prefix = "Whisper: "; break;
        case YELL: prefix = "Yell: "; break;
        case PARTY: {
            hue = PARTY_HUE;
            const int slot = partyTarget();
            // partyTarget has already limited the slot to the member list, so the index needs no
            // further check.
            prefix = slot >= 0 ? "Tell [" + PartyList::members()[size_t(slot)].name + "]: " : "Party: ";
            break;
        }
        default: break;
    }
    // The line with its cursor mark while the speech line has the keyboard.
    std::u16string line(text, text + length);
    if (cursor) line += u'_';
    CInputGump* shown = display();
    m_shownLine = widened(prefix.c_str()) + line;
    // The party line is drawn as 16-bit text even in the 8-bit form.
    if (unicode || m_mode == PARTY) {
        const std::u16string& all = m_shownLine;
        if (shown) shown->RedrawUnicode(all.c_str(), hue, font);
        else shown = new CInputGump(all.c_str(), hue, font);
    } else {
        std::string all = prefix;
        for (char16_t u : line) all += char(uint8_t(u));
        if (shown) shown->Redraw(all.c_str(), hue, font);
        else shown = new CInputGump(all.c_str(), hue, font);
    }
    // Stored on every pass, so a display created just now is found by the next call.
    m_display = shown->id();
}

void CInputWindow::SendPromptReply(uint32_t type, const char* reply) {
    const char* t = reply ? reply : "";
    // A 16-bit prompt is handed on widened, and SendPromptResponse then does all the clearing. It
    // handles both kinds of prompt itself and does not call back here.
    if (unicodePrompt) {
        std::vector<char16_t> wide(std::strlen(t) + 1);
        UnicodeCopyFromAnsi(wide.data(), t, int(wide.size()));
        SendPromptResponse(type, wide.data());
        return;
    }
    // The packet grows with the reply: "yes" needs 3 + 12 + 3 + 1 = 19 bytes.
    sendPacket(3 + 12 + std::strlen(t) + 1,
               [&](PacketBuffer& p) { PacketManager::BuildPromptReply(p, promptSerial, promptId, type, t); });
    promptPending = false;
    text[length = 0] = 0;
    m_mode = NORMAL;
    UpdatePrompt();
}

void CInputWindow::SendPromptResponse(uint32_t type, const char16_t* reply) {
    const char16_t* t = reply ? reply : u"";
    const int n = UnicodeStrLen(t);
    if (unicodePrompt) {
        // Here each character takes two bytes: "yes" needs 3 + 12 + 4 + 6 + 2 = 27.
        sendPacket(3 + 12 + 4 + 2 * size_t(n) + 2, [&](PacketBuffer& p) {
            PacketManager::BuildUnicodePromptReply(p, promptSerial, promptId, type, t, size_t(n));
        });
        unicodePrompt = false;
    } else {
        std::vector<char> ascii(size_t(n) + 1);
        UnicodeToAscii(ascii.data(), t, n + 1);
        sendPacket(3 + 12 + size_t(n) + 1, [&](PacketBuffer& p) {
            PacketManager::BuildPromptReply(p, promptSerial, promptId, type, ascii.data());
        });
    }
    promptPending = false;
    text[length = 0] = 0;
    m_mode = NORMAL;
    UpdatePrompt();
}

// Returns 1 when the word was a command, which stops enter() from speaking the line. Whole words
// are compared, so "context" is not taken for "con". The text after the word goes along with
// "next" and "con" only.
int CInputWindow::HandleStaffWords() {
    char line[BUFFER_SIZE];
    narrowLine(line);
    char word[WORD_SIZE];
    const char* rest = SplitFirstWordLower(line, word, WORD_SIZE);
    if (std::strcmp(word, "next") == 0) {
        sendPacket(3 + 1 + std::strlen(rest) + 1, [&](PacketBuffer& p) { PacketManager::BuildTextCommand(p, 218, rest); });
    } else if (std::strcmp(word, "con") == 0) {
        CApp::OpenShard(rest);
    } else if (std::strcmp(word, "dis") == 0) {
        CApp::CloseShardFromMenu();
    } else if (std::strcmp(word, "sw") == 0) {
        CApp::SwitchToShard(nullptr);
    } else {
        return 0;
    }
    return 1;
}

int CInputWindow::HandlePartyCommand() {
    char line[BUFFER_SIZE];
    narrowLine(line);
    char word[WORD_SIZE];
    const char* rest = SplitFirstWordLower(line, word, WORD_SIZE);
    const bool member = inParty();
    int id = -1;
    // The search covers the whole table, but only ids in the party range act as commands. "who are
    // you" matches id 10, falls outside 220 to 236 and goes to the party as chat.
    for (const SlashCommand* row = SLASH_COMMANDS; row->id != -1; ++row)
        if (std::strcmp(row->word, word) == 0) {
            id = row->id;
            break;
        }
    const std::u16string typed(text, text + length);
    if (id >= PARTY_FIRST_ID && id <= PARTY_LAST_ID) {
        switch (id) {
            case 220:
                if (member) PacketManager::SendPartyRemoveMember(0);
                else ShowSystemBark(0, 3, "You are not in a party.");
                break;
            case 221:
                // Nothing is sent while a target is already being picked.
                if (!CApp::targeting) PacketManager::SendPartyAddMember(0);
                break;
            case 222: PacketManager::SendPartyRemoveMember(CApp::playerSerial); break;
            case 223:
                if (PartyList::invitationPending) PacketManager::SendPartyAccept();
                else ShowSystemBark(0, 3, member ? "You have already joined the party."
                                                 : "No one has invited you to be in a party.");
                // Cleared in both cases, so a second accept or decline gets the message instead of
                // another packet.
                PartyList::invitationPending = false;
                break;
            case 224:
                if (PartyList::invitationPending) PacketManager::SendPartyDecline();
                else ShowSystemBark(0, 3, member ? "Too late to decline, you are already in the party. Try /quit."
                                                 : "No one has invited you to be in a party.");
                PartyList::invitationPending = false;
                break;
            case 225:
            case 226: break;
            default: {
                // The id is between 227 and 236 here, which makes the index 0 to 9. An empty slot
                // has serial 0 and the message to it is dropped.
                const uint32_t serial = PartyList::members()[size_t(id - PARTY_SLOT_ID)].serial;
                if (!member) noteToSelf(rest);
                else if (serial != 0)
                    PacketManager::SendPartyPrivateMessage(serial, unicode ? typed.c_str() : widened(rest).c_str());
                break;
            }
        }
        return 1;
    }
    if (member) PacketManager::SendPartyMessage(unicode ? typed.c_str() : widened(line).c_str());
    else noteToSelf(line);
    return 1;
}

void ConnectInputDisplayLinks() {
    DisplayLinks& links = Links();
    links.handleChar = CApp::HandleChar;
    // The window pointer is tested at each key because the links can be set before an input window
    // exists. False leaves the key to the main window.
    links.preTranslateKey = [](uint16_t key, uint32_t data) {
        return CApp::inputWindow != nullptr && CApp::inputWindow->PreTranslateKey(key, data) != 0;
    };
}
