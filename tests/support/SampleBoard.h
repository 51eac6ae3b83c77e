// The sample world's bulletin board "Tarnwick Notices" by the start: a board on a post (a
// container), its twelve messages (two of them answered, so two threads), and the board and
// message windows' arts: the board (2170), the header's pin (5411), the expand box's size
// (5401) and its two states (55 folded, 56 shown), the message scroll's buttons, thumb, rules
// and grip (2084, 2085, 2088, 2091, 2094, 2101, the scroll itself being the skills window's
// 2080-2083), the compose title (2179) and the reply, remove and post buttons (2180-2182).
// Arts another window already put into the data set are left as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

class DataSetWriter;
class TileDataWriter;

namespace SampleBoard {

constexpr uint32_t BOARD_SERIAL = 0x40000160;
constexpr uint16_t BOARD_GRAPHIC = 0x1E5E;
constexpr uint16_t MESSAGE_GRAPHIC = 0x0EB0;
// North-east of the start, off the street.
constexpr int BOARD_X = 78, BOARD_Y = 76;
constexpr const char* BOARD_NAME = "Tarnwick Notices";
// Colours nothing else in the sample shows: the board item's face, the board window's list
// area, the two expand boxes, the message window's post and reply buttons.
constexpr uint16_t ITEM_FACE = uint16_t(4 << 10 | 22 << 5 | 27);
constexpr uint16_t LIST_PAPER = uint16_t(29 << 10 | 28 << 5 | 19);
constexpr uint16_t FOLDED_BOX = uint16_t(26 << 10 | 6 << 5 | 6);
constexpr uint16_t SHOWN_BOX = uint16_t(6 << 10 | 24 << 5 | 8);
constexpr uint16_t HEADER_PIN = uint16_t(25 << 10 | 8 << 5 | 8);
constexpr uint16_t POST_BUTTON = uint16_t(8 << 10 | 10 << 5 | 29);
constexpr uint16_t REPLY_BUTTON = uint16_t(24 << 10 | 20 << 5 | 4);

}  // namespace SampleBoard

struct SampleBoardMessage {
    uint32_t serial;
    uint32_t parent;  // 0 for a top-level message
    const char* author;
    const char* subject;
    const char* time;
    std::vector<std::string> body;
};
// The twelve messages in the order the board lists them when it opens.
const std::vector<SampleBoardMessage>& SampleBoardMessages();

// The windows' gump arts (the missing ones) and the board's item art.
void AddSampleBoardArt(DataSetWriter& data);
// The board's and the messages' rows of "tiledata.mul".
void AddSampleBoardTiles(TileDataWriter& tiles);

}  // namespace kvtest
