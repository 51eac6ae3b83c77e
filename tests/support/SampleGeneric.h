// Brannoc the smith's window, which the play shard sends as a server-described window when he
// is double-clicked: its layout text and strings, the places of its parts (for the tests that
// click them) and the radio button arts it needs beyond the sample's controls (208, 209).
//
// Page 1: a frame, the title, a cropped line, the coins as a tile picture, two checkboxes, two
// radio buttons in a group, a name entry, an HTML text, a button to page 2, OK (reply 1) and
// Cancel (reply 2). Page 2: a line and a button back to page 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

class DataSetWriter;

namespace SampleGeneric {

constexpr uint32_t SERIAL = 0x00000101;  // Brannoc's own serial
constexpr uint32_t TYPE_ID = 0x0000B7A1;
constexpr int32_t X = 300, Y = 60;
constexpr int RADIO_OFF = 208, RADIO_ON = 209;
// Ids: the two boxes, the two radios, the entry, the replies.
constexpr int32_t TONGS_BOX = 11, BELLOWS_BOX = 12;
constexpr int32_t IRON_RADIO = 21, STEEL_RADIO = 22;
constexpr int32_t NAME_ENTRY = 5;
constexpr int32_t OK_BUTTON = 1, CANCEL_BUTTON = 2;
// Places inside the window (window coordinates) to click.
constexpr int32_t TONGS_X = 24, TONGS_Y = 98;
constexpr int32_t STEEL_X = 218, STEEL_Y = 98;
constexpr int32_t NAME_X = 100, NAME_Y = 145;
constexpr int32_t NEXT_X = 257, NEXT_Y = 198;  // the arrow to page 2, and the one back there
constexpr int32_t OK_X = 70, OK_Y = 237;
constexpr int32_t WIDTH = 320, HEIGHT = 270;
// The face of the window's frame, and a pixel of it (window coordinates) that nothing covers.
constexpr uint16_t FACE = 0x2108;
constexpr int32_t FACE_X = 300, FACE_Y = 150;
// The name's hue entry and the ink of its text (colour 30 of that entry).
constexpr int32_t TEXT_HUE = 52;

// The layout text and the strings.
const std::string& Layout();
const std::vector<std::u16string>& Strings();
// The radio button arts.
void AddSampleGenericArt(DataSetWriter& data);

}  // namespace SampleGeneric

}  // namespace kvtest
