/*
 * Carries speech both ways between packets and the screen. An incoming handler copies the fields
 * into local strings that stop at the packet's end, resolves a numbered message where there is
 * one, and passes the result to ShowSpeechText or ShowUnicodeSpeech, which choose the display from
 * the speech type. Outgoing text enters through SendUnicodeSpeechChecked, which queues it or lets
 * SendUnicodeSpeech try the keyword form before the plain one. The display routines set the bark
 * prefix before they create the text it belongs to. Packet offsets here count from the end of the
 * packet header.
 */
#include "net/SpeechPackets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/ConfigOptions.h"
#include "app/UnicodeString.h"
#include "app/WordFilter.h"
#include "app/multcli.h"
#include "gumps/Journal.h"
#include "net/ClientSock.h"
#include "net/LanguageTranslationServer.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "src/LanguageManager.h"
#include "windows/BarkGump.h"
#include "world/CObj.h"
#include "world/objects.h"

namespace {

// The serial of speech without a speaker: type 1 then prints "[System]" in place of a name, and
// type 6 skips the object search.
constexpr uint32_t NO_OBJECT = 0xFFFFFFFFu;
// The name field's width fixes the offsets used below: in 0x1C the name starts at 11, so the text
// starts at 11 + 30 = 41. It is also the most bytes of a name that are shown, since a full field
// has no 0 at its end.
constexpr size_t NAME_SIZE = 30;
constexpr size_t LANGUAGE_SIZE = 4;
// The longest formatted 8-bit system line, the longest 0xAE text and numbered message.
constexpr size_t SYSTEM_LINE_LIMIT = 1535;
constexpr size_t SPEECH_UNITS = 2048;
constexpr size_t MESSAGE_UNITS = 1023;
// The affix field has this fixed width however short the affix is, so in 0xCC the arguments start
// at 46 + 1024 = 1070.
constexpr size_t AFFIX_FIELD = 1024;
constexpr size_t AFFIX_ARGUMENT_UNITS = 1024;
// The most keyword numbers that a 12-bit count can announce.
constexpr size_t KEYWORD_LIMIT = 0xFFF;

// ---- Reading texts out of a packet, never past its end ----

// The bytes of the payload from offset to the packet's end (none when offset lies beyond it).
struct Tail {
    const uint8_t* p = nullptr;
    size_t n = 0;
};
// An offset exactly at the packet's end also gives a null p, so callers can test p to learn
// whether at least one byte of a field is there.
Tail tailAt(const PacketView& packet, size_t offset) {
    const size_t at = packet.headerSize() + offset;
    if (packet.data() == nullptr || at >= packet.length()) return {};
    return {packet.data() + at, packet.length() - at};
}

// An 8-bit text of at most width bytes, ending at its first 0 or at the packet's end.
std::string narrowText(const PacketView& packet, size_t offset, size_t width) {
    const Tail t = tailAt(packet, offset);
    // A width of SIZE_MAX means the whole rest of the packet, because the smaller of the two
    // bounds wins.
    const size_t n = std::min(t.n, width);
    return t.p ? std::string(reinterpret_cast<const char*>(t.p), strnlen(reinterpret_cast<const char*>(t.p), n))
               : std::string();
}

// A 16-bit text of at most limit units in the given byte order, ending at its first 0 unit or
// where the packet ends (an odd last byte is no unit).
std::u16string wideText(const PacketView& packet, size_t offset, size_t limit, bool bigEndian) {
    const Tail t = tailAt(packet, offset);
    std::u16string out;
    // Division drops an odd last byte: 7 bytes left make 3 units.
    const size_t units = std::min(t.n / 2, limit);
    for (size_t i = 0; i < units; ++i) {
        const uint8_t a = t.p[2 * i], b = t.p[2 * i + 1];
        // The bytes 00 41 give 0x0041 when big-endian and 0x4100 when little-endian, so a wrong
        // flag yields other characters, not an error.
        const char16_t unit = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
        if (unit == 0) break;
        out += unit;
    }
    return out;
}

// The fields every speech packet starts with; false when the packet ends inside them.
struct SpeechHeader {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint8_t type = 0;
    uint16_t hue = 0;
    uint16_t font = 0;
};
// The five reads take 4 + 2 + 1 + 2 + 2 bytes and leave offset at 11, where the handlers go on.
// One check at the end is enough because the packet remembers that a read came up short; h must
// not be used when the result is false.
bool readHeader(PacketView& packet, size_t& offset, SpeechHeader& h) {
    Packet_GetLong(packet, offset, h.serial);
    Packet_GetShort(packet, offset, h.graphic);
    Packet_GetByte(packet, offset, h.type);
    Packet_GetShort(packet, offset, h.hue);
    Packet_GetShort(packet, offset, h.font);
    return !packet.isShort();
}

// A numbered message with its arguments filled in.
CUnicodeString numberedMessage(uint32_t number, const std::u16string& arguments) {
    CUnicodeString text = LanguageManager::getTextById(static_cast<int>(number));
    // Without arguments the message stays as the table gives it, with no formatting pass.
    if (!arguments.empty()) LanguageManager::formatText(text, arguments.c_str(), static_cast<int>(number));
    return text;
}

std::u16string cutUnits(const char16_t* text, size_t limit) {
    std::u16string s = text ? std::u16string(text) : std::u16string();
    if (s.size() > limit) s.resize(limit);
    return s;
}

// ---- The display by speech type ----

// The container window of an object inside a container, else 0: a label sits over it.
uint32_t labelData(const CObj* obj) {
    const CObj* owner = obj->Owner();
    if (owner != nullptr && owner->IsContainer()) return static_cast<const CContainerObj*>(owner)->containerWindow;
    return 0;
}

BadWordList obsceneWords() {
    // The list is built from a pointer and a count, so the array of views is static and not a
    // local that would be gone on return. Each call refills it from CApp::obsceneWords: use the
    // result before the next call on the same thread and before that table changes.
    static thread_local std::vector<std::u16string_view> views;
    views.assign(CApp::obsceneWords.begin(), CApp::obsceneWords.end());
    return BadWordList(views.data(), views.size());
}

bool filterOn() { return Option(BoolOption::ObscenityFilter) != 0; }

}  // namespace

void ShowSpeechText(uint32_t serial, uint16_t, uint8_t type, uint16_t hue, uint16_t font, const char* name,
                    const char* text) {
    if (name == nullptr || text == nullptr || PacketManager::deathScreenShown) return;
    std::string shown = text;
    // The filter gets a bare pointer and works in place, hence the copy: the caller's text is
    // const, and the string's length cannot change here.
    if (filterOn()) FilterBadWordsMultibyte(shown.data(), obsceneWords());
    const std::string speaker(name, strnlen(name, NAME_SIZE));

    // Type 1 is finished here, before any object search or ignore check. A line that is too long
    // is cut to 1535 characters by snprintf, which still ends it with a 0.
    if (type == 1) {
        char line[SYSTEM_LINE_LIMIT + 1];
        if (serial == NO_OBJECT) std::snprintf(line, sizeof line, "[System]: %s", shown.c_str());
        else std::snprintf(line, sizeof line, "%s: %s", speaker.c_str(), shown.c_str());
        ShowSystemBark(hue, font, line);
        return;
    }
    // Types 0, 2, 3, 4, 8, 9 and 10 go over the speaker, 6 is a label and 7 goes through
    // SetOverheadText; any other value, such as 5, shows nothing.
    const bool over = type == 0 || type == 2 || type == 3 || type == 4 || type == 8 || type == 9 || type == 10;
    if (!over && type != 6 && type != 7) return;

    CItemObj* obj = (type == 6 && serial == NO_OBJECT) ? nullptr : CObjectManager::FindObject(serial);
    // Speech of an object the client does not know still appears, as a system line without the
    // speaker's name.
    if (obj == nullptr) {
        ShowSystemBark(hue, font, shown.c_str());
        return;
    }
    if (CApp::IsIgnored(serial)) return;
    SetBarkPrefix(type == 6 ? 3 : 2, speaker.c_str());
    if (type == 7) obj->SetOverheadText(shown, hue, font, 0);
    else obj->AddOverheadText(shown, hue, font, type == 6 ? labelData(obj) : 0, type == 10);
}

void ShowUnicodeSpeech(uint32_t serial, uint16_t, uint8_t type, uint16_t hue, uint16_t font, const char* language,
                       const char* name, const char16_t* text) {
    if (name == nullptr || text == nullptr || PacketManager::deathScreenShown) return;
    std::u16string shown = text;
    if (filterOn()) FilterBadWordsWide(shown.data(), obsceneWords());
    const std::string speaker(name, strnlen(name, NAME_SIZE));
    const std::string code = language ? std::string(language, strnlen(language, LANGUAGE_SIZE)) : std::string();

    // The set differs from the 8-bit one: 10 is not in it, and type 1 has no branch of its own, so
    // both end at the next test with nothing shown.
    const bool over = type == 0 || type == 2 || type == 3 || type == 4 || type == 8 || type == 9;
    if (!over && type != 6 && type != 7) return;

    CItemObj* obj = (type == 6 && serial == NO_OBJECT) ? nullptr : CObjectManager::FindObject(serial);
    if (obj == nullptr) {
        ShowUnicodeSystemBark(hue, font, shown.c_str(), code.c_str());
        return;
    }
    // Checked before the translation step, so an ignored speaker causes no request.
    if (CApp::IsIgnored(serial)) return;
    // Speech in another language may go to the translation link first; its answer is shown
    // when it arrives.
    if (over && Option(BoolOption::TranslationServerAutomatic) &&
        LanguageTranslationServer::setPartnerLanguage(code.c_str()) &&
        LanguageTranslationServer::requestTranslation(nullptr, shown.c_str(), OnBarkTranslated, nullptr, serial) != -1)
        return;
    // Reached when no translation was wanted or when the request returned -1, so a failed request
    // still shows the original text.
    SetBarkPrefix(type == 6 ? 3 : 2, speaker.c_str());
    if (type == 7) obj->SetUnicodeBark(shown, hue, font, code.c_str());
    else obj->AddUnicodeBarkTrim(shown, hue, font, code.c_str(), type == 6 ? labelData(obj) : 0);
}

void ShowUnicodeSystemBark(uint16_t hue, uint16_t font, const char16_t* text, const char* language) {
    // Set to an empty prefix first, so that this line does not carry the name left by the last
    // speaker.
    SetBarkPrefix(1, "");
    new CUnicodeBarkGump(nullptr, text ? std::u16string(text) : std::u16string(), hue, font, language, 0);
}

namespace PacketManager {

// 0x1C: the 8-bit speech.
void HandleSpeech(PacketView& packet) {
    size_t offset = 0;
    SpeechHeader h;
    // A packet that ends at or before the text's first byte is dropped, while one holding just a 0
    // there passes as empty speech.
    if (!readHeader(packet, offset, h) || tailAt(packet, 41).p == nullptr) return;
    const std::string name = narrowText(packet, 11, NAME_SIZE);
    const std::string text = narrowText(packet, 41, SIZE_MAX);
    ShowSpeechText(h.serial, h.graphic, h.type, h.hue, h.font, name.c_str(), text.c_str());
}

// 0xAE: the 16-bit speech, its text big-endian, converted into a copy bounded by the packet.
void HandleUnicodeSpeech(PacketView& packet) {
    size_t offset = 0;
    SpeechHeader h;
    // The text starts at 11 + 4 + 30 = 45, after the language and the name.
    if (!readHeader(packet, offset, h) || tailAt(packet, 45).p == nullptr) return;
    const std::string language = narrowText(packet, 11, LANGUAGE_SIZE);
    const std::string name = narrowText(packet, 15, NAME_SIZE);
    const std::u16string text = wideText(packet, 45, SPEECH_UNITS, true);
    ShowUnicodeSpeech(h.serial, h.graphic, h.type, h.hue, h.font, language.c_str(), name.c_str(), text.c_str());
}

// 0xC1: a numbered message with its arguments (little-endian), in the user's language.
void HandleLocalizedMessage(PacketView& packet) {
    size_t offset = 0;
    SpeechHeader h;
    uint32_t number = 0;
    // The number takes the place of the language field (11 to 14), so the name is at 15 and the
    // arguments at 45.
    if (!readHeader(packet, offset, h) || !Packet_GetLong(packet, offset, number)) return;
    const std::string name = narrowText(packet, 15, NAME_SIZE);
    // Arguments are optional: a packet that ends at 45 gives an empty string, and the message is
    // shown unformatted.
    const std::u16string arguments = wideText(packet, 45, SIZE_MAX, false);
    const CUnicodeString message = numberedMessage(number, arguments);
    const std::u16string text = cutUnits(message.GetBuffer(), MESSAGE_UNITS);
    ShowUnicodeSpeech(h.serial, h.graphic, h.type, h.hue, h.font, LanguageManager::getUserLanguageCodeString(),
                      name.c_str(), text.c_str());
}

// 0xCC: a numbered message with an 8-bit affix in front (flags 1, 3, 5) or behind (0, 2,
// 4); flags 2 and 3 show it as a system text, any other value shows nothing.
void HandleLocalizedMessageAffix(PacketView& packet) {
    size_t offset = 0;
    SpeechHeader h;
    uint32_t number = 0;
    uint8_t flags = 0;
    if (!readHeader(packet, offset, h) || !Packet_GetLong(packet, offset, number) ||
        !Packet_GetByte(packet, offset, flags))
        return;
    if (flags > 5) return;
    const std::string name = narrowText(packet, 16, NAME_SIZE);
    const std::string affix = narrowText(packet, 46, AFFIX_FIELD);
    // Big-endian here, unlike the arguments of 0xC1. The flags byte at 15 moves the name to 16 and
    // the affix to 46.
    const std::u16string arguments = wideText(packet, 46 + AFFIX_FIELD, AFFIX_ARGUMENT_UNITS, true);
    CUnicodeString message = numberedMessage(number, arguments);
    const CUnicodeString wideAffix(affix.c_str());
    // The lowest bit alone decides the side: flags 3 puts the affix in front, flags 2 behind.
    if (flags & 1) message.Prepend(wideAffix);
    else message += wideAffix;
    const std::u16string text = cutUnits(message.GetBuffer(), MESSAGE_UNITS);
    // With serial 0 the display is meant to find no object and so takes its system-line path; the
    // type must still be one that it accepts.
    const uint32_t serial = (flags == 2 || flags == 3) ? 0 : h.serial;
    ShowUnicodeSpeech(serial, h.graphic, h.type, h.hue, h.font, LanguageManager::getUserLanguageCodeString(),
                      name.c_str(), text.c_str());
}

}  // namespace PacketManager

// ---- Outgoing speech ----

namespace {

// The fields in front of every form's text: id and length, type, hue, font, language.
std::vector<uint8_t> speechBuffer(size_t textBytes) { return std::vector<uint8_t>(3 + 9 + textBytes); }

// Writes the id and the 9 bytes that speechBuffer reserves: type 1, hue 2, font 2, language 4. A
// field added here needs the same room added there.
void beginSpeech(PacketBuffer& packet, uint8_t type, uint16_t hue, uint16_t font) {
    Packet_Begin(packet, 0xAD);
    Packet_PutByte(packet, type);
    Packet_PutShort(packet, hue);
    Packet_PutShort(packet, font);
    char language[LANGUAGE_SIZE] = {};
    // At most 3 characters are copied into the zeroed array, so the fourth byte stays 0.
    std::strncpy(language, LanguageTranslationServer::getUserLanguageCode(), LANGUAGE_SIZE - 1);
    Packet_PutBytes(packet, language, LANGUAGE_SIZE);
}

// The units must already include the closing 0, as nothing is added here. "hi" arrives as 3 units
// and takes 12 + 6 = 18 bytes.
void sendUnits(uint8_t type, uint16_t hue, uint16_t font, const std::u16string& units) {
    std::vector<uint8_t> bytes = speechBuffer(2 * units.size());
    PacketBuffer packet(bytes.data(), bytes.size());
    beginSpeech(packet, type, hue, font);
    Packet_PutUnicode(packet, units.data(), units.size());
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

}  // namespace

std::string Utf16ToUtf8(const char16_t* text, size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each half of a pair gives 10 bits: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, written below as F0 9F 98 80. The extra step of i keeps the second half
            // from being read again.
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // The lead byte holds the top bits and each following byte 6 more: U+00E9 becomes C3
            // A9.
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The values lie end to end without regard to byte borders: {0x001, 0x123} gives 00 11 23, and
// {0xABC} alone gives AB C0. Bits above the twelfth are dropped.
std::vector<uint8_t> PackTwelveBitValues(const std::vector<uint16_t>& values) {
    std::vector<uint8_t> out((values.size() * 12 + 7) / 8, 0);
    size_t bit = 0;
    for (uint16_t v : values) {
        for (int b = 11; b >= 0; --b, ++bit)
            if (v >> b & 1) out[bit / 8] |= uint8_t(0x80 >> (bit % 8));
    }
    return out;
}

// Compares pattern and text from their starting places while they agree; each "*" of the
// pattern moves the text on to the first occurrence of the fragment after it.
bool MatchSpeechKeyword(const char* pattern, const char* text) {
    if (pattern == nullptr || text == nullptr) return false;
    const char* p = pattern;
    const char* t = text;
    bool endedOnStar = false;
    for (;;) {
        // Testing the pattern for its end first also keeps t inside the text, since a character
        // that is not 0 cannot equal the text's final 0.
        while (*p != '\0' && *p != '*' && *p == *t) {
            ++p;
            ++t;
        }
        if (*p != '*') break;
        ++p;
        const char* end = std::strchr(p, '*');
        const size_t fragment = end ? size_t(end - p) : std::strlen(p);
        // Set anew at each star, so only the last one counts. "*buy*" accepts "buy bread" because
        // nothing follows its last star; "*buy" refuses it because " bread" is left over.
        endedOnStar = fragment == 0;
        if (fragment == 0) continue;
        const char* found = std::strstr(t, std::string(p, fragment).c_str());
        if (found == nullptr) return false;
        // The text moves to the start of the fragment, not past it; the loop above then walks both
        // through it. An earlier choice is never taken back: "*buy" stops at the first "buy" of
        // "buy or buy" and fails.
        t = found;
    }
    return *p == '\0' && (endedOnStar || *t == '\0');
}

int SendKeywordSpeech(const char16_t* text, int, int type) {
    if (text == nullptr) return 0;
    const std::string typed = Utf16ToUtf8(text, size_t(UnicodeStrLen(text)));
    // Only A-Z are lowered: the bytes of other characters stay valid UTF-8.
    std::string lowered = typed;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);

    // Place 0 is kept for the count, which is known only after the search; that is why the sizes
    // below are one more than the number of keywords.
    std::vector<uint16_t> values(1, 0);
    for (const SpeechKeyword& k : CApp::speechKeywords) {
        // The count itself must fit in 12 bits, so the search stops at 4095 matches.
        if (values.size() - 1 >= KEYWORD_LIMIT) break;
        if (MatchSpeechKeyword(k.text.c_str(), lowered.c_str())) values.push_back(uint16_t(k.id & 0xFFF));
    }
    if (values.size() == 1) return 0;
    // Keywords 5 and 0x12 make {2, 5, 0x12}, packed as 00 20 05 01 20.
    values[0] = uint16_t(values.size() - 1);

    const std::vector<uint8_t> packed = PackTwelveBitValues(values);
    std::vector<uint8_t> bytes = speechBuffer(packed.size() + typed.size() + 2);
    PacketBuffer packet(bytes.data(), bytes.size());
    // The two bits of 0xC0 mark the keyword form: type 0 goes out as 0xC0. The text after the
    // numbers is UTF-8, not 16-bit units, and keeps the letter case as typed; the lowered copy
    // serves only the matching.
    beginSpeech(packet, uint8_t(type | 0xC0), CApp::speechHue, CApp::speechFont);
    Packet_PutBytes(packet, packed.data(), packed.size());
    Packet_PutBytes(packet, typed.data(), typed.size());
    Packet_PutByte(packet, 0);
    Packet_PutByte(packet, 0);
    CClientSock::SendPacket(CApp::gameConnection, packet);
    // At least 2 whenever a packet was sent, so the caller can take any positive result as done.
    return static_cast<int>(values.size());
}

// The blanks are cut by writing zeros into the buffer because SendKeywordSpeech measures the text
// again; otherwise a trailing blank would defeat a pattern that ends in a word.
void SendUnicodeSpeech(char16_t* text, int length, int type) {
    if (text == nullptr) return;
    int n = UnicodeStrLen(text);
    while (n > 0 && text[n - 1] == u' ') text[--n] = 0;
    // Emotes skip the keyword search. "wave" becomes "*wave*" and a closing 0, 7 units in all.
    if (type == 2) {
        std::u16string units = u"*";
        units.append(text, size_t(n));
        units.append(u"*", 1);
        units.push_back(0);
        sendUnits(2, CApp::emoteHue, CApp::emoteFont, units);
        return;
    }
    // A positive result means the speech has already gone out; going on would send it twice.
    if (SendKeywordSpeech(text, length, type) > 0) return;
    std::u16string units(text, size_t(n));
    units.push_back(0);
    sendUnits(uint8_t(type), CApp::speechHue, CApp::speechFont, units);
}

void SendUnicodeSpeechChecked(char16_t* text, int length, int type) {
    if (text == nullptr) return;
    // Measured before sending, which may shorten the text, so the cost added at the end is the
    // same length that CanSpeak allowed.
    const int n = UnicodeStrLen(text);
    if (!CApp::CanSpeak(n)) {
        // Queued speech adds no cost here, because it has not been sent.
        CApp::ReportSpeechQueued();
        CApp::QueueUnicodeSpeech(text, length, type);
        return;
    }
    SendUnicodeSpeech(text, length, type);
    CApp::AddSpeechCost(n);
}
