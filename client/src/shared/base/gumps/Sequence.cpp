#include "gumps/Sequence.h"

#include <cstring>

#include "app/CallRecord.h"
#include "app/KVReport.h"

CSequence::CSequence() { KVReport::message("CSequence::CSequence(): begin.\n"); }

void CSequence::Add(int32_t type, const void* data, size_t length) {
    if (m_commands.size() == MAX_COMMANDS) {
        KVReport::warning("CSequence::Add: the sequence holds %u commands; command %d dropped.\n",
                          unsigned(MAX_COMMANDS), int(type));
        return;
    }
    Command command;
    command.type = type;
    command.data.resize(length);
    if (length) std::memcpy(command.data.data(), data, length);
    m_commands.push_back(std::move(command));
}

void CSequence::Run() { CallRecord::note("CSequence::Run"); }

namespace Sequences {

namespace {
std::unique_ptr<CSequence> g_recording;
std::vector<std::unique_ptr<CSequence>> g_playing;
}  // namespace

CSequence* Recording() { return g_recording.get(); }

bool StartRecording() {
    if (g_recording) return false;
    g_recording = std::make_unique<CSequence>();
    return true;
}

std::unique_ptr<CSequence> EndRecording() { return std::move(g_recording); }

// The playing sequences kept at most.
constexpr size_t kPlayingKept = 16;

void Play(std::unique_ptr<CSequence> sequence) {
    sequence->Run();
    if (g_playing.size() == kPlayingKept) g_playing.erase(g_playing.begin());
    g_playing.push_back(std::move(sequence));
}

size_t PlayingCount() { return g_playing.size(); }

void Clear() {
    g_recording.reset();
    g_playing.clear();
}

}  // namespace Sequences
