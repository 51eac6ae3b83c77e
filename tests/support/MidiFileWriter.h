// Standard MIDI Files, written from the format: the header chunk "MThd" (length 6, format 0,
// one track, ticks per quarter note) and one track chunk "MTrk" of events with variable-length
// delta times (7 bits a byte, high bit set on all but the last), ending with the end-of-track
// meta event (FF 2F 00). Tempo is the meta event FF 51 03 with microseconds per quarter note;
// programs are C0+channel events, notes 90+channel (on) and 80+channel (off); drums are notes
// on channel 10 (index 9).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

class MidiFileWriter {
public:
    static constexpr int DRUM_CHANNEL = 9;

    explicit MidiFileWriter(int ticksPerQuarter = 480) : m_division(ticksPerQuarter) {}

    void tempo(uint32_t tick, uint32_t microsPerQuarter);
    void program(uint32_t tick, int channel, int program);
    void note(uint32_t tick, int channel, int key, int velocity, uint32_t length);
    void drum(uint32_t tick, int key, int velocity, uint32_t length) { note(tick, DRUM_CHANNEL, key, velocity, length); }

    int division() const { return m_division; }
    // The file; events at the same tick keep their order, with note-offs first.
    std::string bytes() const;
    bool write(const std::string& path) const;

private:
    struct Event {
        uint32_t tick;
        int order;  // 0 note-off, 1 the rest
        size_t sequence;
        std::string data;
    };
    void add(uint32_t tick, int order, std::string data);

    int m_division;
    std::vector<Event> m_events;
};

// The variable-length quantity of a delta time.
std::string MidiVarLength(uint32_t value);

}  // namespace kvtest
