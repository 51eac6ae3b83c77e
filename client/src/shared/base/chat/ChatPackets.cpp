/*
 * Turns incoming chat packets into changes of the open chat window, and builds and sends the chat
 * packets that go out. Message 1003 opens a dialog without an owner; confirming it sends the 0xB5
 * open request, and message 1005 opens the window that the other messages then work on. A typed
 * line becomes a letter-led command in ChatCommandForLine, and SendChatCommand sends such a
 * command as 0xB3. The wording comes by number from the "chat" language section, where messages 1
 * to 41 use the text 20 higher. ChatDialog reports its answer from CloseSteps, so a button or a
 * finished input line merely closes it.
 */
#include "chat/ChatPackets.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "chat/ChatGump.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/LanguageTranslationServer.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "src/LanguageManager.h"
#include "src/LanguageSection.h"

// ---- Texts ----

const char16_t* GetChatText(int number) {
    // Null comes back when the language manager is not started, the section does not load or the
    // number has no text. The pointer is into a string the caller does not own and must not free.
    if (!LanguageManager::isStarted()) return nullptr;
    LanguageSection* section = LanguageManager::loadSection("chat", LanguageManager::getUserLanguageCode(), "chat");
    if (!section) return nullptr;
    const CUnicodeString* text = section->getStr(number, true);
    return text ? text->GetBuffer() : nullptr;
}

// The copying form of GetChatText: a missing text becomes an empty string. Callers that must tell
// missing from empty use GetChatText itself.
std::u16string ChatText(int number) {
    const char16_t* text = GetChatText(number);
    return text ? text : u"";
}

// Fills a template: %1 takes the first string, a % before any other character takes the second,
// and a lone % at the end is dropped. nameFirst and nameLast get the inclusive range of the first
// string in the result. For example "%1: %2" with "Ann" and "hi" gives "Ann: hi" and the range 0
// to 2. Inserted text is not scanned again, so a % typed by a player stays as it is.
std::u16string FormatChatLine(const char16_t* text, const char16_t* first, const char16_t* second,
                              int32_t* nameFirst, int32_t* nameLast) {
    std::u16string out;
    // Both stay -1 when the template is null, has no %1, or the first string is null or empty.
    if (nameFirst) *nameFirst = -1;
    if (nameLast) *nameLast = -1;
    if (!text) return out;
    for (const char16_t* p = text; *p; ++p) {
        if (*p != u'%') {
            out += *p;
            continue;
        }
        const char16_t kind = p[1];
        if (kind == 0) break;
        ++p;
        if (kind == u'1') {
            const size_t at = out.size();
            if (first) out += first;
            // An empty insertion would make the last index smaller than the first. When %1 occurs
            // more than once, the last place is the one reported.
            if (out.size() > at) {
                if (nameFirst) *nameFirst = int32_t(at);
                if (nameLast) *nameLast = int32_t(out.size() - 1);
            }
        } else if (second) {
            out += second;
        }
    }
    return out;
}

// ---- Commands ----

namespace {

// Pairs the number of a keyword's text with the letter that leads the command sent for it. Several
// keywords may share a letter, as 89, 92 and 93 do.
struct CommandRow {
    int keyword;
    char16_t letter;
};

// Tried in this order; the plain line ("a") when none matches.
constexpr CommandRow COMMAND_ROWS[] = {
    {65, u'b'}, {66, u'c'}, {67, u'd'}, {68, u'e'}, {69, u'f'}, {70, u'g'}, {71, u'h'}, {72, u'i'}, {73, u'j'},
    {74, u'k'}, {75, u'l'}, {76, u'm'}, {77, u'n'}, {78, u'o'}, {79, u'p'}, {80, u'q'}, {81, u'r'}, {82, u's'},
    {83, u't'}, {84, u'u'}, {85, u'v'}, {86, u'w'}, {87, u'x'}, {88, u'y'}, {89, u'z'}, {92, u'z'}, {93, u'z'},
    {90, u'A'},
};

}  // namespace

// Swaps a matched keyword and one following space for the command letter. If text 65 were "/who*",
// four units would take part in the match and "/who Bob" would become "bBob"; a second space would
// stay in the argument. A line without a keyword is sent whole behind "a", and a null line gives
// just "a".
std::u16string ChatCommandForLine(const char16_t* line) {
    const std::u16string whole = line ? line : u"";
    for (const CommandRow& row : COMMAND_ROWS) {
        const char16_t* keyword = GetChatText(row.keyword);
        // Keywords carry one trailing character that takes no part in the match; a keyword of
        // one unit would match every line and never does.
        const int n = keyword ? UnicodeStrLen(keyword) - 1 : 0;
        // Also skips keywords whose text is missing and lines shorter than the keyword.
        if (n < 1 || int(whole.size()) < n) continue;
        if (UnicodeStrNICmp(keyword, whole.c_str(), n) != 0) continue;
        size_t rest = size_t(n);
        if (rest < whole.size() && whole[rest] == u' ') ++rest;
        return std::u16string(1, row.letter) + whole.substr(rest);
    }
    return u"a" + whole;
}

// ---- Packets out ----

void BuildChatOpenPacket(PacketBuffer& buffer, const char16_t* name) {
    Packet_Begin(buffer, 0xB5);
    Packet_PutByte(buffer, 0);
    // Once the name has ended, its memory is not read again and zeros fill the rest of the 30
    // units. A longer name is cut at 30, and the 0 unit after the loop still ends it.
    bool ended = name == nullptr;
    for (int i = 0; i < 30; ++i) {
        const char16_t unit = ended ? u'\0' : name[i];
        ended = ended || unit == u'\0';
        Packet_PutShort(buffer, uint16_t(unit));
    }
    Packet_PutShort(buffer, 0);
}

namespace {

bool hasGameConnection() { return CApp::gameConnection != nullptr; }

}  // namespace

void SendChatOpenRequest(const char16_t* name) {
    if (!hasGameConnection()) return;
    // Exactly the packet's size: the id byte, the 0 byte, 30 units of two bytes and the closing
    // unit make 1 + 1 + 60 + 2 = 64.
    uint8_t bytes[64];
    PacketBuffer packet(bytes);
    BuildChatOpenPacket(packet, name);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

void BuildChatTextPacket(PacketBuffer& buffer, const char16_t* command) {
    Packet_Begin(buffer, 0xB3);
    // The field is four bytes wide with no terminator. strncpy fills a shorter code up with zeros,
    // and with no code at all four zeros go out.
    char code[4] = {};
    const char* user = LanguageTranslationServer::getUserLanguageCode();
    if (user) std::strncpy(code, user, sizeof code);
    Packet_PutBytes(buffer, code, sizeof code);
    // The same limit sizes the buffer in SendChatCommand, so the two must change together.
    const size_t n = command ? std::min<size_t>(size_t(UnicodeStrLen(command)), CHAT_TEXT_MOST_UNITS) : 0;
    Packet_PutUnicode(buffer, command, n);
    Packet_PutShort(buffer, 0);
}

void SendChatCommand(const std::u16string& command) {
    if (!hasGameConnection()) return;
    // Nine bytes surround the text: one for the id, two for the length, four for the language and
    // two for the closing 0 unit. "bBob" therefore takes 9 + 2 * 4 = 17 bytes.
    std::vector<uint8_t> bytes(9 + 2 * std::min(command.size(), CHAT_TEXT_MOST_UNITS));
    PacketBuffer packet(bytes.data(), bytes.size());
    BuildChatTextPacket(packet, command.c_str());
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

// ---- Packets in ----

namespace {

constexpr size_t MOST_STRING_UNITS = 1023;

// A UTF-16 text from the offset up to its 0 unit, of which at most 1023 units are kept. One that
// runs to the packet's end without its 0 unit ends there, reported.
std::u16string readString(PacketView& packet, size_t& offset, const char* handler) {
    std::u16string out;
    for (;;) {
        // The offset counts from the end of the header, so the header is added before comparing
        // with the length. A single odd byte left over also counts as the end.
        if (packet.headerSize() + offset + 2 > packet.length()) {
            KVReport::warning("%s: a text runs to the end of the packet without its end.\n", handler);
            // Moves to the packet's end, so that a following readString returns empty at once. The
            // min keeps the unsigned subtraction from wrapping when the packet is shorter than its
            // header.
            offset = packet.length() - std::min(packet.length(), packet.headerSize());
            return out;
        }
        uint16_t unit = 0;
        Packet_GetShort(packet, offset, unit);
        if (unit == 0) return out;
        // Units beyond the limit are still consumed, so the next text starts at its right place.
        if (out.size() < MOST_STRING_UNITS) out += char16_t(unit);
    }
}

// The four bytes of a language code as a text of four characters.
struct LanguageCode4 {
    // The fifth byte is never written after its zeroing, so the code is a terminated string even
    // when all four bytes are used.
    char text[5] = {};
};

bool readLanguage(PacketView& packet, size_t& offset, LanguageCode4& out) {
    const uint8_t* bytes = Packet_GetBytes(packet, offset, 4);
    if (!bytes) return false;
    std::memcpy(out.text, bytes, 4);
    return true;
}

int32_t colour(ColorOption option) { return Option(option); }

// Status 5 gives the system colour, and the -1 range marks no name in the line.
void addSystemLine(ChatGump* window, const std::u16string& line, const char* language) {
    window->AddUserLine(line.c_str(), 5, -1, -1, language);
}

// The translated line of a user line arrives here, the window found again by its id.
void onChatLineTranslated(void*, uint32_t windowId, const char16_t* name, const char16_t* text) {
    // The answer may come after the window has closed or been replaced, so an id that no longer
    // leads to a chat window drops it. The IsChatGump test is what makes the cast below valid.
    CGump* g = GumpRef::fromId(windowId).get();
    if (!g || !g->IsChatGump()) return;
    ChatTranslationCallback(static_cast<ChatGump*>(g)->messages, name, text);
}

// Shows a line spoken by a member, for messages 37 to 39. With "1Ann" as the first string, the
// status is 1 and the name "Ann"; the player's own name gets status 4 whatever its digit was.
void userLine(ChatGump* window, uint16_t number, const std::u16string& first, const std::u16string& spoken,
              const char* language) {
    // The status digit leads the name; an empty first string is an empty name of no status.
    int32_t status = first.empty() ? 0 : int32_t(first[0]) - u'0';
    const std::u16string name = first.empty() ? u"" : first.substr(1);
    if (name == window->chatName) status = 4;
    int32_t nameFirst = -1, nameLast = -1;
    const std::u16string line =
        FormatChatLine(GetChatText(number + 20), name.c_str(), spoken.c_str(), &nameFirst, &nameLast);
    // The partner language must be set before the request is made, which the order of the tests
    // ensures. Once a request is accepted, the line is left to the callback, since adding it here
    // too would show it twice. If any step fails, the untranslated line is added at once.
    if (Option(BoolOption::TranslationServerAutomatic) && LanguageTranslationServer::setPartnerLanguage(language) &&
        LanguageTranslationServer::requestTranslation(name.c_str(), spoken.c_str(), onChatLineTranslated, nullptr,
                                                      window->id()) != -1)
        return;
    window->AddUserLine(line.c_str(), status, nameFirst, nameLast, language);
}

}  // namespace

void HandleChatPacketB5(PacketView& packet) {
    size_t offset = 0;
    uint8_t first = 0;
    Packet_GetByte(packet, offset, first);
}

// The number comes before the language here, while HandleChatText reads the language first. Both
// strings are read for every number, and a message that has no use for one ignores it.
void HandleChatMessage(PacketView& packet) {
    size_t offset = 0;
    uint16_t number = 0;
    LanguageCode4 language;
    Packet_GetShort(packet, offset, number);
    readLanguage(packet, offset, language);
    // One test covers the reads above, whose results are not looked at one by one.
    if (Packet_DroppedShort(packet, "HandleChatMessage")) return;
    const std::u16string first = readString(packet, offset, "HandleChatMessage");
    const std::u16string second = readString(packet, offset, "HandleChatMessage");
    // Messages 1003 and 1005 are handled before the window is looked up because they must work
    // when none is open.
    if (number == 1003) {
        const std::u16string heading = ChatText(16), label = ChatText(17);
        (new ChatDialog(nullptr, -1, heading.c_str(), label.c_str(), nullptr))->FocusFirstLine();
        return;
    }
    // Comes ahead of the lookup also because Open closes an existing window, which would leave a
    // pointer taken earlier stale.
    if (number == 1005) {
        ChatGump::Open(first.c_str());
        return;
    }
    ChatGump* window = ChatGump::Current();
    if (!window) return;
    // Plain notices: message 3, for instance, shows text 23 filled with the two strings. The gap
    // from 37 to 39 holds the members' own lines, handled below.
    if ((number >= 1 && number <= 36) || number == 40 || number == 41) {
        addSystemLine(window, FormatChatLine(GetChatText(number + 20), first.c_str(), second.c_str()),
                      language.text);
        // The window is touched again only if it is still the current one after the line was
        // added. The same test guards the later steps of messages 39 and 1009.
        if (number == 3 && ChatGump::Current() == window) window->RemoveMember(first.c_str());
        return;
    }
    switch (number) {
    case 37:
    case 38:
    case 39:
        userLine(window, number, first, second, language.text);
        if (number == 39 && ChatGump::Current() == window) window->MarkAlert();
        return;
    case 1000:
        // A second string that starts with "1" marks a conference that needs a password.
        window->AddConference(first.c_str(), !second.empty() && second[0] == u'1');
        return;
    case 1001:
        window->RemoveConference(first.c_str());
        return;
    case 1004:
        window->Close();
        return;
    case 1006:
        window->AddMember(first.c_str());
        return;
    case 1007:
        window->RemoveMember(first.c_str());
        return;
    case 1008:
        window->ClearMembers();
        // With the member list emptied, the title goes back to the standing text 1 in place of a
        // conference name.
        window->SetConferenceTitle(ChatText(1).c_str());
        return;
    case 1009: {
        window->SetConferenceTitle(first.c_str());
        if (ChatGump::Current() != window) return;
        addSystemLine(window, FormatChatLine(GetChatText(95), first.c_str(), u""), language.text);
        return;
    }
    // Reached by 0, 42 to 999, 1002 and everything above 1009.
    default:
        window->messages->AddLine(u"Error", colour(ColorOption::ChatColorText), colour(ColorOption::ChatColorName), -1,
                                  -1, language.text);
        return;
    }
}

// Adds a ready-made line: no template is applied, no name range is marked and no translation is
// asked for.
void HandleChatText(PacketView& packet) {
    size_t offset = 0;
    uint16_t kind = 0;
    LanguageCode4 language;
    readLanguage(packet, offset, language);
    Packet_GetShort(packet, offset, kind);
    if (Packet_DroppedShort(packet, "HandleChatText")) return;
    const std::u16string text = readString(packet, offset, "HandleChatText");
    ChatGump* window = ChatGump::Current();
    if (!window) return;
    // The kinds are the statuses of the user lines.
    window->AddUserLine(text.c_str(), kind, -1, -1, language.text);
}

// ---- The dialog ----

namespace {

}  // namespace

// A third label selects the form with two input lines. Without it, label3Box, input2 and the
// seventh border are not created, and the other methods test input2 to tell the forms apart.
ChatDialog::ChatDialog(ChatBaseGump* ownerGump, int32_t id, const char16_t* label1, const char16_t* label2,
                       const char16_t* label3)
    : owner(ownerGump), dialogId(id) {
    nameTag = "chat dialog";
    const bool two = label3 != nullptr;
    for (int i = 0; i < (two ? 7 : 6); ++i) borders[i] = new ChatBorder(this);
    const int32_t back = Option(ColorOption::ChatColorDialogBackground);
    const int32_t bw = GumpArtWidth(VERTICAL_ART), bh = GumpArtHeight(HORIZONTAL_ART);
    label1Box = new ChatTextBox(this, 1, 0, 1, 0, back);
    // The row height is provisional: the box has its full width before the text goes in, and the
    // measured height replaces it below.
    label1Box->SetBounds(bw, bh, WIDTH - 2 * bw, ROW);
    label1Box->AddLine(label1 ? label1 : u"", 0x7C1F, 0x7C1F, -1, -1, nullptr);
    label2Box = new ChatTextBox(this, 0, 0, 1, 1, back);
    label2Box->AddLine(label2 ? label2 : u"", 0x7FE0, 0x7FE0, -1, -1, nullptr);
    input1 = new ChatTextBox(this, 0, 0, 1, 2, back);
    input1->AddLine(u"", 0x7FFF, 0x7FFF, -1, -1, nullptr);
    if (two) {
        label3Box = new ChatTextBox(this, 0, 0, 1, 3, back);
        label3Box->AddLine(label3, 0x7FE0, 0x7FE0, -1, -1, nullptr);
        input2 = new ChatTextBox(this, 0, 0, 1, 4, back);
        input2->AddLine(u"", 0x7FFF, 0x7FFF, -1, -1, nullptr);
    }
    cancelButton = new CButtonGump(0, 0, this, CButtonGump::PUSH, 0, [this] { ForwardButtonPress(this); }, CANCEL_ART,
                                   CANCEL_PRESSED_ART, 0);
    // The value arrives in HandleButtonPress, where 0 closes the dialog and 1 confirms it.
    cancelButton->value = 0;
    cancelButton->copyOption = 1;
    cancelButton->Attach(this);
    okButton = new CButtonGump(0, 0, this, CButtonGump::PUSH, 0, [this] { ForwardButtonPress(this); }, OK_ART,
                               OK_PRESSED_ART, 0);
    okButton->value = 1;
    okButton->copyOption = 1;
    okButton->Attach(this);
    // The label's wrapped height sets the dialog's.
    int32_t labelHeight = ChatTextBox::MIN_LINE_HEIGHT;
    {
        ChatTextSettings settings;
        int w = 0, h = 0, baseline = 0;
        UnicodeCalcWrappedInfo(label1 ? label1 : u"", WIDTH - 2 * bw, &w, &h, &baseline);
        labelHeight = std::max<int32_t>(h, ChatTextBox::MIN_LINE_HEIGHT);
    }
    label1Box->SetBounds(bw, bh, WIDTH - 2 * bw, labelHeight);
    // Must agree with layout(): four horizontal borders, the label, one input row and the buttons.
    // With a label of 20, buttons of 30, borders of 4 and a row of 24 this is 90; layout() then
    // ends the lower border at 56, just where the buttons start (90 - 30 - 4).
    int32_t h = labelHeight + okButton->height + 4 * bh + ROW;
    if (two) h += bh + ROW;
    makeBitmap(WIDTH, h);
    // With an owner the place is relative to it and centred in it; without one the dialog is
    // centred on a 640 x 480 area.
    if (CGump* o = owner.get()) {
        x = (o->width - width) / 2;
        y = (o->height - height) / 2;
    } else {
        x = 320 - width / 2;
        y = 240 - height / 2;
    }
    layout();
    Attach(owner.get());
}

// Places all parts from the current width and height, so makeBitmap must have run first. The label
// keeps the height it was given in the constructor. The first input row is measured from the top,
// the second row and the buttons from the bottom, so extra height opens a gap between them.
void ChatDialog::layout() {
    const int32_t bw = GumpArtWidth(VERTICAL_ART), bh = GumpArtHeight(HORIZONTAL_ART);
    const int32_t labelHeight = label1Box->height;
    const int32_t buttonHeight = okButton->height;
    borders[0]->SetLayout(0, HORIZONTAL_ART, 0, 0, width);
    borders[1]->SetLayout(0, HORIZONTAL_ART, 0, height - bh, width);
    borders[2]->SetLayout(1, VERTICAL_ART, 0, bh, height - 2 * bh);
    borders[3]->SetLayout(1, VERTICAL_ART, width - bw, bh, height - 2 * bh);
    const int32_t belowLabel = bh + labelHeight;
    borders[4]->SetLayout(0, HORIZONTAL_ART, bw, belowLabel, width - 2 * bw);
    const int32_t lineY = belowLabel + bh;
    borders[5]->SetLayout(0, HORIZONTAL_ART, bw, lineY + ROW, width - 2 * bw);
    label1Box->SetBounds(bw, bh, width - 2 * bw, labelHeight);
    int w2 = 0, h2 = 0, baseline = 0;
    {
        ChatTextSettings settings;
        UnicodeCalcInfo(label2Box->GetInputText().c_str(), &w2, &h2, &baseline);
    }
    // The label takes its text width plus 4 but leaves at least one pixel for the input. With 190
    // inside the borders, a text of 40 gives 44 and 146, and a text of 300 gives 189 and 1.
    // std::clamp needs its upper limit not below 1, so the width must be at least 2 * bw + 2.
    const int32_t label2Width = std::clamp<int32_t>(w2 + 4, 1, width - 2 * bw - 1);
    label2Box->SetBounds(bw, lineY, label2Width, ROW);
    input1->SetBounds(bw + label2Width, lineY, width - 2 * bw - label2Width, ROW);
    const int32_t buttonY = height - buttonHeight - bh;
    if (input2) {
        // The second row is stacked upwards from the buttons: a border above them, then the row.
        const int32_t rowY = buttonY - bh - ROW;
        borders[6]->SetLayout(0, HORIZONTAL_ART, bw, buttonY - bh, width - 2 * bw);
        int w3 = 0, h3 = 0;
        {
            ChatTextSettings settings;
            UnicodeCalcInfo(label3Box->GetInputText().c_str(), &w3, &h3, &baseline);
        }
        const int32_t label3Width = std::clamp<int32_t>(w3 + 4, 1, width - 2 * bw - 1);
        label3Box->SetBounds(bw, rowY, label3Width, ROW);
        input2->SetBounds(bw + label3Width, rowY, width - 2 * bw - label3Width, ROW);
    }
    cancelButton->x = width - bw - cancelButton->width;
    cancelButton->y = buttonY;
    okButton->x = cancelButton->x - okButton->width;
    okButton->y = buttonY;
}

void ChatDialog::Resize(int32_t w, int32_t h, int32_t) {
    makeBitmap(w, h);
    layout();
}

void ChatDialog::Draw(const KVRect& dirty) {
    // Walks from the last child to the first, so the first child is drawn last and ends up on top.
    // The dialog paints nothing of its own.
    for (CGump* c = lastChild; c; c = c->previous)
        if (c->visible) c->Draw(dirty);
}

// The input focus goes to the dialog, not to the box; HandleKey passes the keys on to the box
// remembered here. The former box is released first, so two boxes do not hold the caret.
void ChatDialog::giveKeyboard(ChatTextBox* box) {
    if (keyboard && keyboard != box) keyboard->ReleaseFocus();
    keyboard = box;
    CGumpManager::SetInputFocus(this);
    if (box) box->MoveCaretToEnd();
}

void ChatDialog::FocusFirstLine() { giveKeyboard(input1); }

void ChatDialog::HandleLButtonDown(int32_t, int32_t) { BringToFront(1); }

void ChatDialog::HandleLButtonUp(int32_t, int32_t py) {
    MouseManager::ReleaseCapture();
    // A click at or below the lower edge of the first input picks the second one; anywhere else,
    // or with one input, it picks the first.
    giveKeyboard(input2 && py >= input1->y + input1->height ? input2 : input1);
}

void ChatDialog::HandleKey(int32_t key) {
    if (keyboard) keyboard->HandleKey(key);
}

void ChatDialog::ReleaseFocus() {
    if (keyboard) keyboard->ReleaseFocus();
    // Keys are dropped from here on until giveKeyboard names a box again.
    keyboard = nullptr;
}

int ChatDialog::OnTextEntered(const char16_t*, CGump*) {
    Confirm();
    return 0;
}

void ChatDialog::HandleButtonPress(int32_t value) {
    if (value == 1)
        Confirm();
    else if (value == 0)
        Close();
}

void ChatDialog::Confirm() {
    // Must precede Close, because CloseSteps reads the flag to tell a confirmed dialog from a
    // cancelled one.
    cancelled = 0;
    Close();
}

std::u16string ChatDialog::InputText(int line) const {
    const ChatTextBox* box = line == 2 ? input2 : input1;
    return box ? box->GetInputText() : u"";
}

void ChatDialog::CloseSteps() {
    // The texts are copied before the base class's steps run, while the input boxes are still
    // there to be read.
    const std::u16string text1 = InputText(1), text2 = InputText(2);
    CGump* o = owner.get();
    // The owner may have closed while the dialog was open, so it is told only if it is still open.
    ChatBaseGump* chat = o && o->IsOpen() ? dynamic_cast<ChatBaseGump*>(o) : nullptr;
    if (chat) {
        if (cancelled)
            chat->OnDialogCancelled(this);
        else
            chat->OnDialogDone(this, text1.c_str(), input2 ? text2.c_str() : nullptr);
    } else if (!owner.id() && !cancelled && !CGumpManager::deletingChildren) {
        // An owner id of 0 means the dialog never had an owner, as with message 1003, so the first
        // input is the chat name to ask for. A dialog whose owner has gone keeps a nonzero id and
        // sends nothing, and neither does one taken down while children are being deleted.
        SendChatOpenRequest(text1.c_str());
    }
    ChatBaseGump::CloseSteps();
}
