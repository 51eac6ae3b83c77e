/*
 * Carries the staff-service text lines between the link's socket and the messenger, mail and GM
 * chat windows. Each SelectPoll moves bytes into a receive buffer, from which ProcessInput cuts
 * lines at their 0 units for HandleCommand, which acts on the two-unit prefix. In the other
 * direction, FormatGMSCommand builds a line, QueueText appends it to the send buffer, and
 * SendPending passes on what the socket takes. Both directions update the shared MessengerState. A
 * failed or unopened link ends in one reconnect rule, limited by a clock kept at file scope, so it
 * outlives any link object.
 */
#include "net/GMSSock.h"

#include <cstring>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "chat/Compose.h"
#include "chat/GMChatGump.h"
#include "chat/MailStore.h"
#include "chat/MailWindows.h"
#include "chat/Messenger.h"
#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "gumps/TextManager.h"
#include "net/SpeechPackets.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/Sockets.h"

namespace sockets = kvp::sockets;

int32_t MessengerUserNumber = -1;

namespace {

// When the reconnect rule last tried (seconds of the wall clock); none yet.
bool g_attempted = false;
int64_t g_lastAttempt = 0;

// The length test comes before the read, so a line shorter than the command fails instead of being
// read past its end. Both sides are folded, so "/k" matches the "/K" command too.
bool startsNoCase(const char16_t* line, size_t length, const char16_t* command) {
    for (size_t i = 0; command[i]; ++i)
        if (i >= length || UnicodeCharFold(line[i]) != UnicodeCharFold(command[i])) return false;
    return true;
}

// The shared reconnect rule, for the link object or without one.
void reconnectRule() {
    // Set before any of the guards, so the messenger shows as unavailable even when no attempt
    // follows.
    MessengerState = MESSENGER_NOT_AVAILABLE;
    if (!CApp::gameConnection || !CApp::gameConnection->isOpen() || MessengerUserNumber < 0) return;
    const int64_t now = kvp::backend().clock().wallClockSeconds();
    // At least 61 seconds must pass between attempts: after one at second 1000, a call at 1060
    // returns and one at 1061 goes on. The separate flag lets the first attempt through whatever
    // the clock reads.
    if (g_attempted && now - g_lastAttempt <= 60) return;
    if (!CApp::gmsConnection) CApp::gmsConnection = new CGMSSock;
    CApp::gmsConnection->Connect(CGMSSock::SERVICE_PORT);
    g_attempted = true;
    g_lastAttempt = now;
}

std::string settingOr(const char* value, const char* fallback) {
    std::string text = MenuWebAddress(value);
    return text.empty() ? std::string(fallback) : text;
}

}  // namespace

void ResetGMSLinkState() {
    // Clearing the flag also lifts the 60-second wait, so the next session's first attempt isn't
    // held back by the last one's.
    g_attempted = false;
    g_lastAttempt = 0;
    MessengerUserNumber = -1;
}

std::string MessengerDefaultPage() { return settingOr("MessengerPage", "http://messenger.kestravel.invalid/"); }
std::string MessengerMailDomain() { return settingOr("MessengerMailDomain", "messenger.kestravel.invalid"); }

// ---- The link ----

CGMSSock::CGMSSock() : m_received(new uint8_t[BUFFER_SIZE]) {
    KVReport::message("CSocket::CSocket() begin.\n");
    KVReport::message("CGMSSock::CGMSSock(): begin.\n");
    // FreeSpace counts against BUFFER_SIZE, not the capacity, so with this much reserved QueueText
    // never makes the buffer grow its storage.
    sendBuffer.reserve(BUFFER_SIZE);
    ownAddress = sockets::ownIPv4();
}

CGMSSock::~CGMSSock() = default;

bool CGMSSock::Connect(uint16_t) {
    CallRecord::note("CGMSSock::Connect");
    return true;
}

void CGMSSock::OnConnectionLost(const char*) { reconnectRule(); }

void CGMSSock::lose(const char* text) {
    // Only an open link's loss is logged: the never-opened link runs the rule every poll.
    KVReport::message("CGMSSock: %s\n", text);
    // Closing comes first because the rule may call Connect on this same object.
    Close();
    OnConnectionLost(text);
}

void CGMSSock::SelectPoll() {
    if (socket < 0) {
        if (!CApp::quiet) OnConnectionLost("dunno, select with invalid socket");
        return;
    }
    sockets::Readiness ready;
    if (!sockets::pollReady(socket, !sendBuffer.empty(), ready)) return;
    // A failure reported together with readable data goes on to the receive step, so what the
    // socket still holds is tried first.
    if (ready.failed && !ready.readable) {
        lose("exception state on socket");
        return;
    }
    // The end of the stream is only noted while receiving; the loss is declared after the buffered
    // input has been handled.
    bool ended = false;
    // With a full buffer nothing is read in this poll; the bytes wait in the socket until
    // ProcessInput has made room.
    if (ready.readable && m_receivedLength < BUFFER_SIZE) {
        const sockets::IoResult got = sockets::receive(socket, m_received.get() + m_receivedLength,
                                                       BUFFER_SIZE - m_receivedLength);
        if (got.status == sockets::IoStatus::Done) {
            m_receivedLength += got.count;
            bytesReceived += got.count;
        } else if (got.status == sockets::IoStatus::EndOfStream) {
            ended = true;
        } else if (got.status == sockets::IoStatus::Failed) {
            lose("Exiting due to closed connection.");
            return;
        }
    }
    if (ready.writable) SendPending();
    if (m_receivedLength > 0) ProcessInput();
    // The socket test avoids reporting a second loss when SendPending has already closed the link
    // in this poll.
    if (ended && socket >= 0) lose("Exiting due to closed connection.");
}

bool CGMSSock::SendPending() {
    if (socket < 0 || sendBuffer.empty()) return false;
    const sockets::IoResult sent = sockets::send(socket, sendBuffer.data(), sendBuffer.size());
    // Nothing was taken, so the queue stays whole for the next poll.
    if (sent.status == sockets::IoStatus::WouldBlock) return true;
    if (sent.status != sockets::IoStatus::Done) {
        lose("socket error in send");
        return false;
    }
    bytesSent += sent.count;
    // A partial send drops only the front: with 100 bytes queued and 40 taken, the other 60 stay
    // in order and the result is true.
    sendBuffer.erase(sendBuffer.begin(), sendBuffer.begin() + ptrdiff_t(sent.count));
    return !sendBuffer.empty();
}

// A null text is queued as an empty line, a lone 0 unit. The line "/y " with CR LF is 5 units, so
// it needs 12 bytes with its 0 unit.
bool CGMSSock::QueueText(const char16_t* text) {
    if (!text) text = u"";
    const size_t units = std::char_traits<char16_t>::length(text);
    // The 0 unit's two bytes must lie within the free space.
    if ((units + 1) * 2 > FreeSpace()) {
        KVReport::warning("CGMSSock::QueueText: a line of %zu units does not fit the send buffer; not queued.\n",
                          units);
        return false;
    }
    uint8_t unit[2];
    // The loop runs one step past the last unit, so the text's own 0 unit is written as the line's
    // end.
    for (size_t i = 0; i <= units; ++i) {
        ByteOrder::writeLE16(unit, uint16_t(text[i]));
        sendBuffer.insert(sendBuffer.end(), unit, unit + 2);
    }
    return true;
}

std::u16string FormatGMSCommand(int type, const char16_t* text) {
    static const char16_t* const prefixes[] = {nullptr, u"/g ", u"/b ", u"/a ", u"/d ", u"/v ", u"/r ", u"/x\r\n",
                                               u"/o ", u"/s ", u"/i ", u"/e ", u"/m ", u"/y ", u"/j ", u"/q "};
    // The type is the index into the table, whose entry 0 is null and must not be reached. Type 1
    // with "hello" gives "/g hello" and CR LF; type 0 or 16 gets the "ECHO: " prefix instead.
    const bool known = type >= 1 && type <= 15;
    std::u16string line = known ? prefixes[type] : u"ECHO: ";
    if (type == 9) MessengerState = MESSENGER_WAITING;
    if (type != 2 && type != 9 && type != 13 && text) line += text;
    line += u"\r\n";
    return line;
}

bool CGMSSock::SendCommand(int type, const char16_t* text) {
    CGMSSock* link = CApp::gmsConnection;
    // Formatted before the link is tested, so type 9 sets the waiting state even when there is no
    // link object.
    const std::u16string line = FormatGMSCommand(type, text);
    if (!link) return false;
    return link->QueueText(line.c_str());
}

std::u16string WidenGMSText(const char* text) {
    if (!text) return {};
    // The extra unit leaves room for the terminating 0; the string is then cut to the length the
    // conversion reports.
    std::u16string wide(std::char_traits<char>::length(text) + 1, u'\0');
    wide.resize(size_t(UnicodeFromAnsi(wide.data(), text, int(wide.size()))));
    return wide;
}

// The widened temporary lives until the call returns, which is long enough because QueueText
// copies the units.
bool CGMSSock::SendCommandA(int type, const char* text) { return SendCommand(type, WidenGMSText(text).c_str()); }

bool CGMSSock::CommandFits(int type, const char16_t* text) {
    if (!CApp::gmsConnection) return true;
    // Formatting type 9 changes the messenger state, so the state is saved and put back: asking
    // whether a line fits must not alter it.
    const int32_t state = MessengerState;
    const std::u16string line = FormatGMSCommand(type, text);
    MessengerState = state;
    return (line.size() + 1) * 2 <= CApp::gmsConnection->FreeSpace();
}

// ---- Receiving ----

size_t CGMSSock::AcceptReceived(const uint8_t* bytes, size_t n) {
    // Only the free part is filled: with 65530 bytes held and 10 offered, 6 are taken and 6 is
    // returned.
    const size_t take = std::min(n, BUFFER_SIZE - m_receivedLength);
    if (take > 0) std::memcpy(m_received.get() + m_receivedLength, bytes, take);
    m_receivedLength += take;
    bytesReceived += take;
    return take;
}

void CGMSSock::ProcessInput() {
    const GumpCodeScope scope;
    for (;;) {
        uint8_t* data = m_received.get();
        // Only whole units are searched. Of 7 bytes received, 3 units are looked at and the last
        // byte waits for its other half.
        const size_t units = m_receivedLength / 2;
        size_t end = 0;
        while (end < units && ByteOrder::readLE16(data + 2 * end) != 0) ++end;
        if (end == units) {
            // No 0 unit yet. A line already past the limit will be ignored whole: its units are
            // dropped now (up to the odd byte), and again as they come until its 0 unit, so it
            // never stalls the buffer.
            if (m_dropping || units > LINE_LIMIT) {
                if (!m_dropping)
                    KVReport::warning("CGMSSock::ProcessInput: a line past %zu units is dropped.\n", LINE_LIMIT);
                m_dropping = true;
                // The odd byte, if there is one, moves to the front, so the next byte received
                // completes its unit and the pairing is kept. With 60003 bytes and no 0 unit,
                // 60002 are dropped and 1 stays.
                std::memmove(data, data + 2 * units, m_receivedLength - 2 * units);
                m_receivedLength -= 2 * units;
            }
            return;
        }
        // A run of 0 units is taken as one line end: for A B 0 0 C, end is 2 and next is 4, so 8
        // bytes leave the buffer and C starts the next line.
        size_t next = end;
        while (next < units && ByteOrder::readLE16(data + 2 * next) == 0) ++next;
        if (m_dropping) {
            // This 0 unit ends the overlong line. Its tail is removed below without being handled,
            // and the next line is treated normally.
            m_dropping = false;
        } else {
            std::u16string line(end, u'\0');
            for (size_t i = 0; i < end; ++i) line[i] = char16_t(ByteOrder::readLE16(data + 2 * i));
            // The line is taken out first: the handler may queue, poll or close the link.
            std::memmove(data, data + 2 * next, m_receivedLength - 2 * next);
            m_receivedLength -= 2 * next;
            HandleCommand(line.c_str(), line.size());
            // The handler may have led to the link being replaced or removed, so no member is
            // touched after that.
            if (CApp::gmsConnection != this) return;
            continue;
        }
        std::memmove(data, data + 2 * next, m_receivedLength - 2 * next);
        m_receivedLength -= 2 * next;
    }
}

void CGMSSock::HandleCommand(const char16_t* line, size_t length) {
    // An overlong line that arrived together with its 0 unit gets past the dropping in
    // ProcessInput and is ignored here.
    if (length > LINE_LIMIT || length < 2) return;
    const std::u16string whole(line, length);
    // The first four units are skipped whatever they hold, and a line of four units or fewer has
    // an empty argument. The pointer leads into the local copy, so it is valid only during this
    // call.
    const char16_t* argument = length > 4 ? whole.c_str() + 4 : u"";
    if (startsNoCase(line, length, u"/h")) {
        if (MessengerWebGump* web = MessengerWebGump::Open()) web->ShowPage(argument);
    } else if (startsNoCase(line, length, u"/f")) {
        if (MessengerWebGump* web = MessengerWebGump::Open()) web->ShowPage(u"Cannot load the requested page.");
    } else if (startsNoCase(line, length, u"/e")) {
        if (GMChatGump* chat = GMChatGump::Current()) {
            // Centres the 150 by 100 notice on the chat window: a chat at x 100 with width 400
            // gives 100 + 200 - 75 = 225. The position is read before the chat is closed.
            const int32_t nx = chat->x + chat->width / 2 - 75, ny = chat->y + chat->height / 2 - 50;
            new MessengerNoticeGump(nullptr, nx, ny, 150, 100, 0, u"The GM has ended this chat session.");
            chat->Close();
        }
    } else if (startsNoCase(line, length, u"/i")) {
        const int32_t session = UnicodeAtoi(argument);
        // Steps over the sign and digits of the session number, then the spaces. An argument of
        // "17 4Ann" gives session 17 and the name "4Ann", since the digit skipping stops at the
        // space.
        const char16_t* name = argument;
        while (*name == u'-' || *name == u'+' || UnicodeIsDigit(*name)) ++name;
        while (*name == u' ') ++name;
        AskGMChatRequest(uint32_t(session), name);
    } else if (startsNoCase(line, length, u"/m")) {
        if (GMChatGump* chat = GMChatGump::Current()) chat->AddText(whole.c_str(), 0, -1, -1, nullptr);
    } else if (startsNoCase(line, length, u"/p")) {
        MessengerState = MESSENGER_WAITING;
        // Type 9 sends the "/s " line; the state stays waiting until a received "/s" line makes it
        // ready.
        if (CApp::gmsConnection) SendCommand(9, u"");
    } else if (startsNoCase(line, length, u"/b")) {
        AddressBook::Reset();
        AddressBook::ParseList(argument);
    } else if (startsNoCase(line, length, u"/s")) {
        MailStore::Reset();
        MailStore::ParseHeaders(argument);
        // Set before the refresh, so windows redrawn by it can already see the ready state.
        MessengerState = MESSENGER_READY;
        CGumpManager::RefreshMessengerGumps();
        if (MailStore::CountUnread() > 0) ShowSystemBark(0, 3, "You have a new message.");
    } else if (startsNoCase(line, length, u"/K")) {
        std::u16string text = whole;
        const size_t cut = text.find_first_of(u"\r\n");
        if (cut != std::u16string::npos) text.resize(cut);
        // The text starts at index 3. The size test matters after the cut: "/K" followed directly
        // by CR LF is left with 2 units, and index 3 would lie past its end.
        ShowUnicodeSystemBark(43, 3, text.size() > 3 ? text.c_str() + 3 : u"", nullptr);
    } else if (startsNoCase(line, length, u"/r")) {
        // Without the list window the body isn't stored; a negative index from SetBody also ends
        // the command.
        if (!MessengerListGump::Open()) return;
        const int index = MailStore::SetBody(argument);
        if (index < 0) return;
        CarryOutPendingBody(index);
    }
}

// ---- The page composer ----

std::u16string MailHeaderField(const char16_t* text) {
    std::u16string out;
    for (const char16_t* p = text ? text : u""; *p; ++p)
        if (*p != u'\r' && *p != u'\n') out += *p;
    return out;
}

std::u16string MessengerSenderName(bool account) {
    if (account) return WidenGMSText(LoginSession.AccountName);
    const int32_t slot = LoginSession.SelectedSlot;
    // The range test guards the array; a slot outside it counts as an empty name, so the player's
    // name is used, as in "Ann of Nowhere" when there is no shard name.
    const char* name = slot >= 0 && slot < CharacterListRecord::SLOTS ? CharacterListInfo.CharacterNames[slot] : "";
    return WidenGMSText(name[0] ? name : LoginSession.PlayerName) + u" of " +
           WidenGMSText(LoginSession.ShardName[0] ? LoginSession.ShardName : "Nowhere");
}

void SendGMSPage(uint8_t recipientSelectable, const char16_t* address, const char16_t* name, uint8_t fromAccount,
                 uint8_t subjectFlag, const char16_t* subject, uint8_t bodyFlag, const char16_t* body,
                 const char16_t* title, const char16_t* senderId) {
    // Any flag opens the window instead of sending. It takes the size of the messenger list when
    // there is one, and senderId plays no part on this path.
    if (recipientSelectable || subjectFlag || bodyFlag) {
        int32_t w = 450, h = 300;
        if (CGump* list = MessengerListGump::Open()) {
            w = list->width;
            h = list->height;
        }
        new MessengerNewMessageGump(0, 0, w, h, recipientSelectable, address, name, fromAccount, subjectFlag, subject,
                                    bodyFlag, body, title);
        return;
    }
    // The mail is three header lines, an empty line and the body. The address, names and subject
    // each pass through MailHeaderField, so none of them can break its line.
    std::u16string mail = u"To: <" + MailHeaderField(address) + u"> \"" + MailHeaderField(name) + u"\" (dummy)\r\n";
    mail += u"From: <";
    if (senderId && senderId[0]) {
        mail += MailHeaderField(senderId);
    } else {
        // Sixteen units are enough: the longest 32-bit decimal has 11 characters with its sign,
        // plus the 0 unit.
        char16_t digits[16];
        mail += UnicodeItoa(MessengerUserNumber, digits, 10);
    }
    mail += u"@";
    mail += WidenGMSText(MessengerMailDomain().c_str());
    mail += u"> \"" + MailHeaderField(MessengerSenderName(fromAccount != 0).c_str()) + u"\"\r\n";
    mail += u"Subject: " + MailHeaderField(subject) + u"\r\n\r\n";
    // The body keeps its line breaks, because the empty line above has already ended the headers.
    if (body) mail += body;
    if (CApp::gmsConnection) CGMSSock::SendCommand(7, mail.c_str());
}
