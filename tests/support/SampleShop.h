// The sample vendor: Brannoc the smith wears two goods containers (graphic 11000), one in layer
// 26 with goods in stock (shirts, trousers, torches) and one in layer 27 with a single cloak;
// the player's pack holds a few gems he buys. Also the vendor windows' arts, drawn in code: the
// shop lists (2160 purchase, 2162 sale), the bills (2161, 2163), the scroll thumb (2088), the
// plus and minus buttons of a bill line (55, 56), the separator bar (57 to 59: its left end,
// tiled middle and right end), and the wares' item pictures with their tile-data rows.
#pragma once

#include <cstdint>
#include <vector>

namespace kvtest {

class DataSetWriter;
class TileDataWriter;

namespace SampleShop {
constexpr uint32_t VENDOR = 0x00000101;  // Brannoc the smith
constexpr uint32_t STOCK_CONTAINER = 0x40000601;
constexpr uint32_t SINGLE_CONTAINER = 0x40000602;
constexpr uint16_t CONTAINER_GRAPHIC = 11000;
constexpr uint8_t STOCK_LAYER = 26;
constexpr uint8_t SINGLE_LAYER = 27;
// The serials of the goods bought (into the player's backpack, which the desktop's part of the
// shard sends at the entry) and the gold a session starts with.
constexpr uint32_t BOUGHT_SERIALS = 0x40000710;
constexpr uint32_t START_GOLD = 300;
// A line said this near the vendor opens his shop.
constexpr int SHOP_RANGE = 6;
// The wares' graphics.
constexpr uint16_t SHIRT = 0x0380;
constexpr uint16_t TROUSERS = 0x0381;
constexpr uint16_t CLOAK = 0x0382;
constexpr uint16_t TORCH = 0x0383;
constexpr uint16_t GEM = 0x0384;
// The windows' art sizes.
constexpr int SHOP_WIDTH = 260, SHOP_HEIGHT = 250;
constexpr int BILL_WIDTH = 260, BILL_HEIGHT = 230;
constexpr int THUMB_WIDTH = 14, THUMB_HEIGHT = 16;
constexpr int LINE_BUTTON_SIZE = 16;
constexpr int SEPARATOR_WIDTH = 8, SEPARATOR_HEIGHT = 6;
}  // namespace SampleShop

// One good: its serial, graphic, amount (the stock, or what the player has), unit price, name
// and the layer of the vendor's container that holds it (0 for the player's pack).
struct SampleWare {
    uint32_t serial;
    uint16_t graphic;
    uint16_t amount;
    uint32_t price;
    const char* name;
    uint8_t layer;
};
// Brannoc's goods, each container's in its list order (ascending x in the container).
const std::vector<SampleWare>& sampleWares();
// What the player's pack holds that Brannoc buys.
const std::vector<SampleWare>& samplePackGoods();

// The arts and item pictures into the data set, and the wares' tile-data rows.
void AddSampleShop(DataSetWriter& data);
void AddSampleShopTiles(TileDataWriter& tiles);

}  // namespace kvtest
