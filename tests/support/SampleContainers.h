// The sample installation's containers and trade: the bag window (gump 60 when no other part
// drew it, its minimised look 80), the animated window's two frames (69, 70), the small pieces
// of a game board (gump 2331-2360, shown for graphics 13700-13729), the small box's window
// (62), the trade window (2150) with its check boxes (2151-2154) and its containers' well (82);
// item pictures and tile data for a ring, a small box, an apple and the two trade containers
// (the gems are the shop's). Also what the sample world's containers hold: the player's
// backpack (coins and gems; its spellbook and scroll are SampleSpellbook.h's) and the pack by
// the start (a ring and the box, which holds an apple), and Mirela's side of a trade (an
// apple).
#pragma once

#include <cstdint>
#include <vector>

namespace kvtest {

class DataSetWriter;
class TileDataWriter;

namespace SampleContainers {
constexpr uint16_t RING = 0x03A0;
constexpr uint16_t SMALL_BOX = 0x03A1;
constexpr uint16_t APPLE = 0x03A2;
constexpr uint16_t TRADE_CONTAINER = 0x03A3;
constexpr uint8_t RING_LAYER = 8;
// The windows' arts.
constexpr uint16_t BAG_GUMP = 60, BAG_MINIMISED = 80, BOX_GUMP = 62, TRADE_WELL = 82;
constexpr uint16_t ANIMATED_FRAME = 69;
constexpr uint16_t TRADE_GUMP = 2150;
constexpr uint16_t FIRST_PIECE = 2331, LAST_PIECE = 2360;
constexpr int TRADE_WIDTH = 330, TRADE_HEIGHT = 200;
constexpr int WELL_WIDTH = 112, WELL_HEIGHT = 64;
// The colours probes look for: the ring's band, the apple's skin, the box's lid, the trade
// window's face and the check boxes' faces (clear and ticked).
constexpr uint16_t RING_COLOUR = 0x7E80;
constexpr uint16_t APPLE_COLOUR = 0x6042;
constexpr uint16_t BOX_COLOUR = 0x2D08;
constexpr uint16_t TRADE_FACE = 0x2529;
constexpr uint16_t CLEAR_BOX = 0x6318, TICKED_BOX = 0x03E0;
// The sample's serials: the pack by the start (a world item), what it holds, and the trade.
constexpr uint32_t START_PACK = 0x40000101;
constexpr uint32_t RING_SERIAL = 0x40000801;
constexpr uint32_t BOX_SERIAL = 0x40000802;
constexpr uint32_t APPLE_SERIAL = 0x40000803;
constexpr uint32_t GEMS_SERIAL = 0x40000804;
constexpr uint16_t GEM_COUNT = 12;
constexpr uint32_t OWN_TRADE_CONTAINER = 0x40000810;
constexpr uint32_t PARTNER_TRADE_CONTAINER = 0x40000811;
constexpr uint32_t PARTNER_APPLE = 0x40000812;
}  // namespace SampleContainers

// One content of a sample container: serial, graphic, amount and place inside it.
struct SampleContent {
    uint32_t serial;
    uint16_t graphic;
    uint16_t amount;
    uint16_t x, y;
    uint32_t container;
};
// The pack by the start's contents (the ring and the box), then the box's (the apple).
const std::vector<SampleContent>& sampleStartPackContents();
const std::vector<SampleContent>& sampleBoxContents();

// The arts and pictures (each gump art only when no other part added it) and the tile rows.
void AddSampleContainers(DataSetWriter& data);
void AddSampleContainerTiles(TileDataWriter& tiles);

}  // namespace kvtest
