/*
 * Plays a chat server with one simulated partner, turning requests into numbered chat messages. An
 * open request (0xB5) settles the character's chat name, asking for one if none is known, and then
 * opens the window and joins the first conference. A chat line (0xB3) is read as a command letter
 * followed by its argument. Only the names last between requests; a Chat object is made for each
 * one, and which conference a character is in is not stored.
 */
#include "PlayChat.h"

#include <map>

#include "app/ByteOrder.h"

namespace shard {

namespace {

constexpr uint8_t LANGUAGE[4] = {'e', 'n', 'u', 0};
// The message numbers the chat sends.
constexpr uint16_t USER_LINE = 37, ADD_CONFERENCE = 1000, ASK_NAME = 1003, OPEN_WINDOW = 1005, ADD_MEMBER = 1006,
                   CLEAR_MEMBERS = 1008, CONFERENCE_TITLE = 1009;
constexpr uint16_t SYSTEM_KIND = 5;

// The chat names of the characters, kept for the shard's run.
std::map<std::string, std::u16string>& chatNames() {
    static std::map<std::string, std::u16string> names;
    return names;
}

// Each byte becomes one unit, which gives the right text for ASCII only.
std::u16string wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::string printable(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 0x20 || c >= 0x7F ? '?' : char(c);
    return out;
}

// UTF-16 big-endian units from the offset up to a 0 unit or the packet's end (at most n units).
std::u16string units(const Bytes& p, size_t offset, size_t n) {
    std::u16string out;
    for (size_t i = offset; i + 1 < p.size() && out.size() < n; i += 2) {
        const char16_t c = char16_t(ByteOrder::readBE16(p.data() + i));
        if (c == 0) break;
        out += c;
    }
    return out;
}

// Keeps a copy of the name but only a reference to the reply, so an object must not outlive the
// request it was made for.
class Chat {
public:
    Chat(const std::u16string& name, const PlayReply& reply) : m_name(name), m_reply(reply) {}

    // Both texts are always written, each with its 0 unit; an empty one is just that unit. The
    // result is the send's, which lets callers chain messages with && and stop at the first
    // failure.
    bool message(uint16_t number, const std::u16string& first, const std::u16string& second = u"") const {
        PacketWriter w(0xB2);
        w.u16(number).raw(LANGUAGE, 4).utf16be(first).u16(0).utf16be(second).u16(0);
        return m_reply.send(w.finish());
    }
    bool line(uint16_t kind, const std::u16string& text) const {
        PacketWriter w(0xB3);
        w.raw(LANGUAGE, 4).u16(kind).utf16be(text).u16(0);
        return m_reply.send(w.finish());
    }
    bool join(const std::u16string& conference) const {
        m_reply.log("chat: " + printable(m_name) + " joins \"" + printable(conference) + "\"");
        // The member list is cleared first, so that members shown for an earlier conference do not
        // mix with the two added here.
        return message(CLEAR_MEMBERS, u"") && message(CONFERENCE_TITLE, conference) &&
               message(ADD_MEMBER, u"0" + m_name) && message(ADD_MEMBER, u"0" + wide(PLAY_CHAT_SPEAKER));
    }
    bool open() const {
        m_reply.log("chat: the chat window opens for " + printable(m_name));
        // The order counts: the window opens before it is filled, and both conferences are listed
        // before the first is joined.
        return message(OPEN_WINDOW, m_name) && message(ADD_CONFERENCE, wide(PLAY_CHAT_CONFERENCE), u"0") &&
               message(ADD_CONFERENCE, wide(PLAY_CHAT_OTHER_CONFERENCE), u"1") && join(wide(PLAY_CHAT_CONFERENCE)) &&
               line(SYSTEM_KIND, wide(PLAY_CHAT_SPEAKER) + u" is chatting in " + wide(PLAY_CHAT_CONFERENCE) + u".");
    }
    bool command(const std::u16string& text) const {
        if (text.empty()) {
            m_reply.log("chat: an empty command is skipped");
            return true;
        }
        const char16_t letter = text[0];
        // For "bInn" the letter is 'b' and the argument "Inn"; a lone letter leaves an empty
        // argument, which is valid for substr.
        std::u16string argument = text.substr(1);
        switch (letter) {
        case u'a': {
            m_reply.log("chat: " + printable(m_name) + " says \"" + printable(argument) + "\"");
            const std::u16string answer = wide(PLAY_CHAT_ANSWER) + m_name + u"!";
            m_reply.log("chat: " + std::string(PLAY_CHAT_SPEAKER) + " answers \"" + printable(answer) + "\"");
            // The player's own line is sent back before the answer, so the client receives them in
            // the order of a conversation.
            return message(USER_LINE, u"0" + m_name, argument) &&
                   message(USER_LINE, u"0" + wide(PLAY_CHAT_SPEAKER), answer);
        }
        case u'b': {
            // Quotes come off only as a pair, so "Inn" in quotes becomes Inn. The size test keeps
            // a single quote mark from counting as both ends.
            if (argument.size() >= 2 && argument.front() == u'"' && argument.back() == u'"')
                argument = argument.substr(1, argument.size() - 2);
            return join(argument);
        }
        case u'c': {
            // For "cInn{key" the conference is Inn and the flag is 1; without a brace the whole
            // argument is the name and the flag is 0. The text after the brace is neither stored
            // nor logged.
            const size_t brace = argument.find(u'{');
            const bool password = brace != std::u16string::npos;
            const std::u16string conference = password ? argument.substr(0, brace) : argument;
            m_reply.log("chat: " + printable(m_name) + " adds the conference \"" + printable(conference) + "\"" +
                        (password ? " with a password" : ""));
            return message(ADD_CONFERENCE, conference, password ? u"1" : u"0") && join(conference);
        }
        case u'X':
            // The kept name stays, so the next open request needs no new one.
            m_reply.log("chat: " + printable(m_name) + " leaves the chat (X)");
            return true;
        default:
            m_reply.log("chat: the command \"" + printable(text) + "\" is not handled");
            return true;
        }
    }

private:
    std::u16string m_name;
    const PlayReply& m_reply;
};

}  // namespace

bool HandlePlayChatRequest(const Bytes& p, const std::string& character, const PlayReply& reply) {
    if (p.empty()) return false;
    std::map<std::string, std::u16string>& names = chatNames();
    if (p[0] == 0xB5) {
        // 0xB5: a byte, the name in 30 units, 2 bytes.
        if (p.size() < 64) {
            reply.log("chat: an open request of " + std::to_string(p.size()) + " bytes is refused");
            return true;
        }
        const std::u16string name = units(p, 2, 30);
        // Stored before the lookup below, so a request that brings a name opens the chat at once.
        // An empty name leaves the kept one unchanged.
        if (!name.empty()) names[character] = name;
        auto kept = names.find(character);
        if (kept == names.end()) {
            reply.log("chat: " + character + " has no chat name yet and is asked for one");
            // Nothing opens yet; the chat starts with a later 0xB5 that carries a name.
            Chat(u"", reply).message(ASK_NAME, u"");
            return true;
        }
        reply.log("chat: " + character + " chats as " + printable(kept->second));
        Chat(kept->second, reply).open();
        return true;
    }
    if (p[0] == 0xB3) {
        // 0xB3: length, language 4, the command's units and a 0 unit.
        constexpr size_t TEXT = 7;
        if (p.size() < TEXT) {
            reply.log("chat: a line of " + std::to_string(p.size()) + " bytes is refused");
            return true;
        }
        auto kept = names.find(character);
        // A line sent before any chat name is known goes under the character's own name, which is
        // not stored as a chat name.
        const std::u16string name = kept == names.end() ? wide(character) : kept->second;
        Chat(name, reply).command(units(p, TEXT, 0xFFFF));
        return true;
    }
    return false;
}

}  // namespace shard
