// Effect sequences: while the server records one, effects, mobile actions and sounds are kept
// as commands instead of played; the recording then plays its commands in order a number of
// times, each effect waiting for its effect to end, each action for the mobile's action to end,
// each sound going on at once.
//
// Commands name objects by serial, looked up among the mobiles when they play. Effects and
// mobiles hold their sequence by id (Sequences::Advance finds it or nothing). Playing is a loop,
// never a recursion, and a sequence that has ended is deleted only when its own code returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CSequence {
public:
    // The command types: the effect forms (0 to 6, hued ones 9 and up), the action and the sound.
    static constexpr int32_t FIXED_EFFECT = 0;
    static constexpr int32_t BOUND_EFFECT = 1;
    static constexpr int32_t LIGHTNING = 2;
    static constexpr int32_t MOVE_PLACE_TO_PLACE = 3;
    static constexpr int32_t MOVE_PLACE_TO_OBJECT = 4;
    static constexpr int32_t MOVE_OBJECT_TO_PLACE = 5;
    static constexpr int32_t MOVE_OBJECT_TO_OBJECT = 6;
    static constexpr int32_t MOBILE_ACTION = 7;
    static constexpr int32_t POSITIONAL_SOUND = 8;
    static constexpr int32_t HUED = 9;
    // A server cannot make a recording grow without end: commands past this many are dropped.
    static constexpr size_t MAX_COMMANDS = 4096;

    struct Command {
        int32_t type = 0;
        std::vector<uint8_t> data;
    };

    CSequence();
    ~CSequence();
    CSequence(const CSequence&) = delete;
    CSequence& operator=(const CSequence&) = delete;

    // Appends a command with a copy of the length bytes of data.
    void Add(int32_t type, const void* data, size_t length);
    // Plays the current command; true when it waits (an effect or an action was started),
    // false when playback goes on at once (a sound, a skipped command).
    bool Run();
    // Moves on after the current command has ended: runs the commands that follow until one
    // waits or the last pass ends (then finished() is true).
    void Next();
    // Runs the first command, and those after it that do not wait.
    void Start();

    const std::vector<Command>& commands() const { return m_commands; }
    uint32_t id() const { return m_id; }
    bool finished() const { return m_finished; }
    size_t current = 0;
    uint8_t repeatCount = 0;

private:
    std::vector<Command> m_commands;
    uint32_t m_id = 0;
    bool m_finished = false;
};

namespace Sequences {

// The sequence being recorded, null when none is (the recording flag).
CSequence* Recording();
// Starts a recording (false when one runs); ends it, handing over the sequence (null when
// none runs).
bool StartRecording();
std::unique_ptr<CSequence> EndRecording();
// Plays a sequence from its first command; it is kept until its last pass ends.
void Play(std::unique_ptr<CSequence> sequence);
// The sequence of that id goes on after its current command ended; nothing when it is gone.
void Advance(uint32_t id);
// The playing sequence of that id, or null.
CSequence* Find(uint32_t id);
size_t PlayingCount();
// Forgets every sequence, recording or playing, without advancing any (the world is reset,
// shutdown, tests).
void Clear();

}  // namespace Sequences
