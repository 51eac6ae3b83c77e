/*
 * Keeps a list of course pins for each player and answers the map's packets from it.
 * HandlePlayCourseRequest sorts the packets: a use of the map goes to open, which sends the stored
 * pins, and a plot goes to edit, which changes them. Both work on the reference given by courseOf,
 * so an edit shows at the next open. The radar words stand apart and use none of this state.
 */
#include "PlayCourse.h"

#include <string>
#include <map>
#include <vector>

#include "app/ByteOrder.h"
#include "support/SampleCourse.h"

namespace shard {

namespace {

struct Point {
    uint16_t x, y;
};

// A player's course and edit permission, from the sample's three pins on.
struct Course {
    std::vector<Point> pins;
    bool editable = false;
};

// Creates the course on a player's first request and fills it from the sample's pins. Later calls
// return the same course, edits and permission included, until the program ends. The reference
// stays valid as other players are added, since std::map does not move its entries.
Course& courseOf(uint32_t playerSerial) {
    static std::map<uint32_t, Course> courses;
    auto found = courses.find(playerSerial);
    if (found != courses.end()) return found->second;
    Course& c = courses[playerSerial];
    for (const kvtest::SampleCourse::Pin& p : kvtest::SampleCourse::pins()) c.pins.push_back({p.x, p.y});
    return c;
}

Bytes plot(uint8_t action, uint8_t pin, uint16_t x, uint16_t y) {
    return PacketWriter(0x56).u32(kvtest::SampleCourse::MAP_SERIAL).u8(action).u8(pin).u16(x).u16(y).finish();
}

// "pin N <what>", with the point when it has one.
void logPin(const PlayReply& reply, size_t number, const char* what, const Point* at = nullptr) {
    std::string line = "pin " + std::to_string(number) + " " + what;
    if (at) line += " " + std::to_string(at->x) + "," + std::to_string(at->y);
    reply.log(line);
}

bool open(Course& course, const PlayReply& reply) {
    using namespace kvtest::SampleCourse;
    reply.log("the rolled map opens its course map");
    PacketWriter w(0x90);
    w.u32(MAP_SERIAL).u16(PLAY_COURSE_ART).u16(0).u16(0).u16(WORLD_RIGHT).u16(WORLD_BOTTOM);
    w.u16(PICTURE_SIZE).u16(PICTURE_SIZE);
    // A failed send still returns true, because the result says that the request was for the map,
    // not that the client got the answer.
    if (!reply.send(w.finish())) return true;
    for (const Point& p : course.pins)
        if (!reply.send(plot(1, 0, p.x, p.y))) break;
    return true;
}

// 0x56: serial, action, pin index, x, y (map-picture points).
void edit(Course& course, const Bytes& p, const PlayReply& reply) {
    // The offsets count from the packet id, and the caller has checked that all 11 bytes are
    // there. Indexes from the client start at 0, while the log counts pins from 1.
    const uint8_t action = p[5], index = p[6];
    const uint16_t x = ByteOrder::readBE16(p.data() + 7), y = ByteOrder::readBE16(p.data() + 9);
    std::vector<Point>& pins = course.pins;
    switch (action) {
    case 1:
        pins.push_back({x, y});
        logPin(reply, pins.size(), "appended at", &pins.back());
        break;
    case 2:
        // An index equal to the size is valid here and adds at the end: with three pins, 3 inserts
        // a fourth and 4 is ignored. Moving or removing needs an existing pin, so there 3 is
        // ignored too.
        if (index > pins.size()) break;
        pins.insert(pins.begin() + index, Point{x, y});
        logPin(reply, index + 1u, "inserted at", &pins[index]);
        break;
    case 3:
        if (index >= pins.size()) break;
        pins[index] = {x, y};
        logPin(reply, index + 1u, "moved to", &pins[index]);
        break;
    case 4:
        if (index >= pins.size()) break;
        // The pins after this one move down by one index.
        pins.erase(pins.begin() + index);
        logPin(reply, index + 1u, "removed");
        break;
    case 5:
        pins.clear();
        reply.log("the course is cleared");
        break;
    case 6:
        course.editable = !course.editable;
        reply.log(course.editable ? "the course map may be edited" : "the course map's editing ends");
        reply.send(plot(7, course.editable ? 1 : 0, 0, 0));
        break;
    default: reply.log("a map plot of action " + std::to_string(action) + " is not handled"); break;
    }
}

}  // namespace

bool HandlePlayCourseRequest(const Bytes& p, uint32_t playerSerial, const PlayReply& reply) {
    if (p.size() >= 5 && p[0] == 0x06 &&
        (ByteOrder::readBE32(p.data() + 1) & 0x7FFFFFFFu) == kvtest::SampleCourse::MAP_SERIAL)
        return open(courseOf(playerSerial), reply);
    if (p.empty() || p[0] != 0x56) return false;
    // The length is tested first, so a short packet is never read past its end. It is still
    // claimed with true, as no other packet has this id.
    if (p.size() < 11 || ByteOrder::readBE32(p.data() + 1) != kvtest::SampleCourse::MAP_SERIAL) {
        reply.log("a map plot of " + std::to_string(p.size()) + " bytes for no map is skipped");
        return true;
    }
    edit(courseOf(playerSerial), p, reply);
    return true;
}

bool HandlePlayCourseWord(const std::u16string& text, const PlayReply& reply) {
    // The whole text must match, in lower case; "Radar" or "radar on" is left to others.
    if (text != u"radar" && text != u"radar off") return false;
    const bool on = text == u"radar";
    reply.log(on ? "the radar opens" : "the radar closes");
    // The serial field carries the switch: 1 opens the radar and 0 closes it.
    reply.send(PacketWriter(0x24).u32(on ? 1 : 0).u16(PLAY_RADAR_GUMP).finish());
    return true;
}

}  // namespace shard
