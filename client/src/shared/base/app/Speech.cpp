// The speech hues per character slot ("chardata.mul"), the speech keyword table
// ("speech.mul"), the speech-rate bucket and the speech queue. The world tick's two steps
// note their calls, so the tick's order can be seen.
#include "app/Speech.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/ConfigFile.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/MemoryManager.h"
#include "app/UnicodeString.h"
#include "app/config.h"
#include "app/multcli.h"
#include "gumps/Journal.h"
#include "net/SpeechPackets.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

std::vector<SpeechKeyword> CApp::speechKeywords;

namespace {

constexpr int DEFAULT_SPAM_LIMIT = 30;
constexpr uint16_t DEFAULT_SPEECH_HUE = 690;
constexpr uint16_t DEFAULT_EMOTE_HUE = 549;
constexpr const char* CHAR_DATA_FILE = "chardata.mul";
constexpr const char* SPEECH_FILE = "speech.mul";
// "chardata.mul": five speech hues, then five emote hues, little-endian.
constexpr size_t CHAR_DATA_SIZE = 4 * CApp::CHARACTER_SLOTS;

// One queued line, in the form it was said.
struct QueuedSpeech {
    bool unicode = false;
    std::u16string wide;
    std::string narrow;
    int length = 0;
    int mode = 0;
};

std::deque<QueuedSpeech> g_queue;
// What the last decay could not take off yet, in thousandths of a character.
uint64_t g_decayRemainder = 0;
// The configured value last warned about, so the warning comes once per value.
int32_t g_warnedLimit = 1;

// The chardata file to read or write: the per-character folder's when both names are known.
std::string characterDataPath() {
    return ConfigCharacterNamesSet() ? PerCharacterConfigPath(CHAR_DATA_FILE) : std::string();
}

}  // namespace

int CApp::SpamLimit() {
    const int32_t limit = Config.spamLimit;
    if (limit > 0) return limit;
    if (limit != g_warnedLimit) {
        KVReport::warning("CApp::SpamLimit: SpamLimit %d is not positive; using %d.\n", int(limit), DEFAULT_SPAM_LIMIT);
        g_warnedLimit = limit;
    }
    return DEFAULT_SPAM_LIMIT;
}

bool CApp::CanSpeak(int) { return speechBucket < SpamLimit(); }

void CApp::AddSpeechCost(int n) { speechBucket += n; }

// The bucket drains SpamLimit characters per second of the platform tick; the fraction of a
// character that one decay leaves is carried into the next, so a small limit still drains.
void CApp::DecaySpeechBucket() {
    CallRecord::note("CApp::DecaySpeechBucket");
    const uint32_t now = kvp::backend().clock().tickCount();
    const uint32_t elapsed = now - speechBucketTime;
    speechBucketTime = now;
    const uint64_t owed = uint64_t(elapsed) * uint64_t(SpamLimit()) + g_decayRemainder;
    const uint64_t drained = owed / 1000;
    g_decayRemainder = owed % 1000;
    if (speechBucket <= 0 || drained >= uint64_t(speechBucket)) {
        speechBucket = 0;
        g_decayRemainder = 0;
        return;
    }
    speechBucket -= static_cast<int>(drained);
}

void CApp::QueueSpeech(const char* text, int length, int mode) {
    QueuedSpeech item;
    item.narrow = text ? text : "";
    item.length = length;
    item.mode = mode;
    g_queue.push_back(std::move(item));
}

void CApp::QueueUnicodeSpeech(const char16_t* text, int length, int mode) {
    QueuedSpeech item;
    item.unicode = true;
    if (text) item.wide.assign(text, size_t(UnicodeStrLen(text)));
    item.length = length;
    item.mode = mode;
    g_queue.push_back(std::move(item));
}

void CApp::ClearSpeechQueue() {
    g_queue.clear();
}

size_t CApp::SpeechQueueLength() { return g_queue.size(); }

// Sends from the front of the queue while the bucket is below the limit; each send adds its
// cost again, so the bucket decides how far the queue gets.
void CApp::SendQueuedSpeech() {
    CallRecord::note("CApp::SendQueuedSpeech");
    while (!g_queue.empty() && speechBucket < SpamLimit()) {
        QueuedSpeech item = std::move(g_queue.front());
        g_queue.pop_front();
        if (item.unicode) SendUnicodeSpeechChecked(item.wide.data(), item.length, item.mode);
        else SendSpeechText(item.narrow.c_str(), item.length, item.mode);
    }
}

void CApp::ReportSpeechQueued() {
    long long total = 0;
    for (const QueuedSpeech& item : g_queue) total += item.unicode ? item.wide.size() : item.narrow.size();
    const int limit = SpamLimit();
    const long long seconds = (speechBucket + total - limit) / limit;
    char text[96];
    std::snprintf(text, sizeof text, "[Spam detected, speech queued for %lld seconds]", seconds);
    ShowSystemBark(0, 3, text);
}

void CApp::LoadCharData() {
    for (int i = 0; i < CHARACTER_SLOTS; ++i) {
        speechHues[i] = DEFAULT_SPEECH_HUE;
        emoteHues[i] = DEFAULT_EMOTE_HUE;
    }
    std::string bytes;
    const std::string path = characterDataPath();
    if ((path.empty() || !LoadConfigFile(path.c_str(), bytes)) && !LoadConfigFile(CHAR_DATA_FILE, bytes)) {
        KVReport::print("CApp::LoadCharData: cannot open file '%s'.\n", CHAR_DATA_FILE);
        return;
    }
    // A short file sets the hues it holds; the others keep their defaults.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (int i = 0; i < CHARACTER_SLOTS; ++i) {
        if (size_t(2 * i + 2) <= bytes.size()) speechHues[i] = ByteOrder::readLE16(p + 2 * i);
        const size_t emote = 2 * CHARACTER_SLOTS + 2 * size_t(i);
        if (emote + 2 <= bytes.size()) emoteHues[i] = ByteOrder::readLE16(p + emote);
    }
    if (characterSlot < 0 || characterSlot >= CHARACTER_SLOTS) return;
    speechHue = speechHues[characterSlot];
    emoteHue = emoteHues[characterSlot];
}

void CApp::SaveCharData() {
    std::string bytes(CHAR_DATA_SIZE, '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (int i = 0; i < CHARACTER_SLOTS; ++i) {
        ByteOrder::writeLE16(p + 2 * i, speechHues[i]);
        ByteOrder::writeLE16(p + 2 * CHARACTER_SLOTS + 2 * i, emoteHues[i]);
    }
    const std::string path = characterDataPath();
    if (!path.empty() && ConfigFolderExists(path.c_str()) && ReplaceConfigFile(path.c_str(), bytes)) return;
    if (!ReplaceConfigFile(CHAR_DATA_FILE, bytes))
        KVReport::warning("CApp::SaveCharData: cannot open file '%s' with mode '%s'.\n", CHAR_DATA_FILE, "wb");
}

// Records of a 16-bit keyword number and a 16-bit text length (both big-endian) and the text;
// a record that runs past the end of the file ends the walk.
void CApp::LoadSpeechKeywords() {
    speechKeywords.clear();
    uint8_t* data = nullptr;
    const long size = FileManager::load(SPEECH_FILE, &data);
    if (size <= 0) return;
    size_t offset = 0;
    while (offset < size_t(size)) {
        if (size_t(size) - offset < 4) {
            KVReport::warning("CApp::LoadSpeechKeywords: a record header at %zu runs past the end.\n", offset);
            break;
        }
        const uint16_t id = ByteOrder::readBE16(data + offset);
        const uint16_t n = ByteOrder::readBE16(data + offset + 2);
        if (size_t(size) - offset - 4 < n) {
            KVReport::warning("CApp::LoadSpeechKeywords: the record at %zu runs past the end.\n", offset);
            break;
        }
        const char* text = reinterpret_cast<const char*>(data + offset + 4);
        speechKeywords.push_back({std::string(text, strnlen(text, n)), id});
        offset += 4 + size_t(n);
    }
    MemoryManager::FreeMem(data);
}

void SendSpeechText(const char* text, int length, int mode) {
    if (!text) return;
    const int n = static_cast<int>(std::strlen(text));
    if (!CApp::CanSpeak(n)) {
        CApp::ReportSpeechQueued();
        CApp::QueueSpeech(text, length, mode);
        return;
    }
    SendUnicodeSpeechFromAnsi(text, length, mode);
    CApp::AddSpeechCost(n);
}

// The wide buffer is sized from the text itself, whatever the length argument says.
void SendUnicodeSpeechFromAnsi(const char* text, int length, int mode) {
    if (!text) return;
    std::vector<char16_t> wide(std::strlen(text) + 1);
    UnicodeFromAnsi(wide.data(), text, static_cast<int>(wide.size()));
    SendUnicodeSpeech(wide.data(), length, mode);
}
