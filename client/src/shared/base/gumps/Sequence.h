// Effect sequences: while the server records one, effects, mobile actions and sounds are kept
// as commands instead of played; the recording then plays its commands in order a number of
// times. Not built yet beyond the recording: playing notes its call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CSequence {
public:
    // The command types the handlers record.
    static constexpr int32_t MOBILE_ACTION = 7;
    static constexpr int32_t POSITIONAL_SOUND = 8;
    // A server cannot make a recording grow without end: commands past this many are dropped.
    static constexpr size_t MAX_COMMANDS = 4096;

    struct Command {
        int32_t type = 0;
        std::vector<uint8_t> data;
    };

    CSequence();
    // Appends a command with a copy of the length bytes of data.
    void Add(int32_t type, const void* data, size_t length);
    // Plays the current command.
    void Run();
    const std::vector<Command>& commands() const { return m_commands; }
    size_t current = 0;
    uint8_t repeatCount = 0;

private:
    std::vector<Command> m_commands;
};

namespace Sequences {

// The sequence being recorded, null when none is (the recording flag).
CSequence* Recording();
// Starts a recording (false when one runs); ends it, handing over the sequence (null when
// none runs).
bool StartRecording();
std::unique_ptr<CSequence> EndRecording();
// The sequences that play; a played one is kept here until it ends (the newest 16).
void Play(std::unique_ptr<CSequence> sequence);
size_t PlayingCount();
// Forgets every sequence (the world is reset, tests).
void Clear();

}  // namespace Sequences
