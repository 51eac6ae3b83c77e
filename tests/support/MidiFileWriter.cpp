/*
 * Collects events with absolute ticks in any order and turns them into a one-track file on
 * request. Sorting and the change to delta times happen on a copy in bytes, so events can still be
 * added afterwards and the file built again.
 */
#include "support/MidiFileWriter.h"

#include <algorithm>
#include <fstream>

#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace {

// The mask lets callers pass values wider than a byte, as tempo does with its shifted
// microseconds: 500000 becomes 07 A1 20.
std::string bytesOf(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v & 0xFF);
    return out;
}

}  // namespace

// For example 480 becomes 83 60, and 0 still gives one zero byte.
std::string MidiVarLength(uint32_t value) {
    // Seven bits a byte, most significant group first.
    std::string groups(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0) groups.insert(groups.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return groups;
}

void MidiFileWriter::add(uint32_t tick, int order, std::string data) {
    m_events.push_back(Event{tick, order, m_events.size(), std::move(data)});
}

void MidiFileWriter::tempo(uint32_t tick, uint32_t micros) {
    add(tick, 1, bytesOf({0xFF, 0x51, 0x03, int(micros >> 16), int(micros >> 8), int(micros)}));
}

void MidiFileWriter::program(uint32_t tick, int channel, int program) {
    add(tick, 1, bytesOf({0xC0 | (channel & 0x0F), program & 0x7F}));
}

void MidiFileWriter::note(uint32_t tick, int channel, int key, int velocity, uint32_t length) {
    add(tick, 1, bytesOf({0x90 | (channel & 0x0F), key & 0x7F, velocity & 0x7F}));
    // Order 0 puts the release ahead of a note that starts at the same tick; otherwise repeating a
    // key would end the new note at once.
    add(tick + length, 0, bytesOf({0x80 | (channel & 0x0F), key & 0x7F, 0}));
}

std::string MidiFileWriter::bytes() const {
    std::vector<Event> events = m_events;
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
    std::string track;
    uint32_t last = 0;
    for (const Event& e : events) {
        // The events are sorted, so the unsigned difference cannot wrap: ticks 0, 480, 480 give
        // deltas 0, 480, 0.
        track += MidiVarLength(e.tick - last);
        track += e.data;
        last = e.tick;
    }
    track += MidiVarLength(0);
    track += bytesOf({0xFF, 0x2F, 0x00});

    std::string out = "MThd";
    appendBE32(out, 6);
    appendBE16(out, 0);  // format 0
    appendBE16(out, 1);  // one track
    appendBE16(out, uint32_t(m_division));
    out += "MTrk";
    // The chunk length comes before the data, so the track is built in full first.
    appendBE32(out, uint32_t(track.size()));
    return out + track;
}

bool MidiFileWriter::write(const std::string& path) const {
    std::ofstream f(path, std::ios::binary);
    const std::string b = bytes();
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
    return bool(f);
}

}  // namespace kvtest
