// The GM-service link: a second TCP connection beside the game's that carries UTF-16 text lines
// (little-endian, each ended by one 0 unit) between the client and a staff service: the
// messenger's web pages, GM chat, the player's mail and address book. No cipher, no packet
// table. Every line the client sends ends with CR LF before its 0 unit.
//
// The connect step opens nothing: in play the socket stays -1, every poll finds it invalid and
// runs the reconnect rule, which needs a messenger user number that nothing sets. Tests give
// the link a real peer by connecting its socket themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ClientSock.h"

class CGMSSock : public CSocket {
public:
    static constexpr size_t BUFFER_SIZE = 65536;
    // The longest line handled, in units; a longer one is ignored.
    static constexpr size_t LINE_LIMIT = 30000;
    static constexpr uint16_t SERVICE_PORT = 5300;

    CGMSSock();
    ~CGMSSock() override;

    // The connect step: opens nothing and gives true.
    bool Connect(uint16_t port);
    // One poll without waiting: an invalid socket runs the reconnect rule (unless losses are
    // silenced); else receives, sends what is queued and handles every whole line.
    void SelectPoll();
    // Sends what the socket takes; true while bytes remain queued.
    bool SendPending();
    // The reconnect rule; the text names the failure in the log only.
    void OnConnectionLost(const char* text);
    // Appends the text and its 0 unit when the 0 unit lies within the free space; false (and
    // nothing queued) otherwise.
    bool QueueText(const char16_t* text);
    // The bytes the send buffer can still take.
    size_t FreeSpace() const { return BUFFER_SIZE - sendBuffer.size(); }

    // Formats the command line and queues it on the link; false when there is no link object or
    // the line does not fit.
    static bool SendCommand(int type, const char16_t* text);
    // The same for an 8-bit text, widened through the system code page.
    static bool SendCommandA(int type, const char* text);
    // Whether the line the command would make fits the link's free space (true without a link:
    // then nothing is sent at all).
    static bool CommandFits(int type, const char16_t* text);

    // Takes bytes as the socket would give them; how many fit. Tests and the fuzzer feed the
    // receive side so.
    size_t AcceptReceived(const uint8_t* bytes, size_t n);
    // Hands every whole line of the receive buffer to HandleCommand.
    void ProcessInput();
    // One received line of length units (no 0 unit).
    void HandleCommand(const char16_t* line, size_t length);

    size_t receivedLength() const { return m_receivedLength; }
    const uint8_t* receivedBytes() const { return m_received.get(); }

    // The queued bytes, in order.
    std::vector<uint8_t> sendBuffer;
    // The traffic counters.
    uint64_t bytesSent = 0, bytesReceived = 0;
    // The machine's own IPv4 address (host order), found at construction.
    uint32_t ownAddress = 0;

private:
    // An open link's failure: logged, the socket closed, the reconnect rule.
    void lose(const char* text);

    std::unique_ptr<uint8_t[]> m_received;
    size_t m_receivedLength = 0;
    // Set while the rest of an overlong line is being dropped up to its 0 unit.
    bool m_dropping = false;
};

// The command line of a type: its prefix, the text (not for types 2, 9 and 13), CR LF and the
// 0 unit is not part of it. Type 9 also sets the messenger state to waiting.
std::u16string FormatGMSCommand(int type, const char16_t* text);

// The player's messenger user number: -1 (none) at start and after every log-out; nothing sets
// another value in play, so the link never connects.
extern int32_t MessengerUserNumber;
// The reconnect rule's clock and the user number back to their start.
void ResetGMSLinkState();

// 8-bit text (the system code page) as UTF-16; empty for null.
std::u16string WidenGMSText(const char* text);

// The GM-service settings: the messenger's default page address and the mail domain of the
// "From:" addresses, read from the settings store ("MessengerPage", "MessengerMailDomain").
std::string MessengerDefaultPage();
std::string MessengerMailDomain();

// The page composer: with any of the three flags set, the new-message window opens with the
// fields; otherwise the mail is built and sent as command 7. The sender is the given id, else
// the player's messenger user number.
void SendGMSPage(uint8_t recipientSelectable, const char16_t* address, const char16_t* name, uint8_t fromAccount,
                 uint8_t subjectFlag, const char16_t* subject, uint8_t bodyFlag, const char16_t* body,
                 const char16_t* title, const char16_t* senderId);
// The name a mail is sent under: the account name, or the selected character's (the player's
// name when that slot is empty) with " of " and the shard name ("Nowhere" without one).
std::u16string MessengerSenderName(bool account);
// A header field with its CR and LF units removed, so a pasted line break adds no header line.
std::u16string MailHeaderField(const char16_t* text);
