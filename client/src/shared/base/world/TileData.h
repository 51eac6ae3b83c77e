// The tile data: the properties of every land tile and item graphic, read from "tiledata.mul"
// (little-endian): 512 land groups of a 4-byte header and 32 rows of 26 bytes, then from
// offset 428,032 512 item groups of a 4-byte header and 32 rows of 37 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct ItemTileRow {
    uint32_t flags = 0;
    uint8_t weight = 0;
    uint8_t quality = 0;
    uint32_t value = 0;
    uint16_t animation = 0;
    uint16_t value2 = 0;
    uint16_t value3 = 0;
    uint8_t height = 0;
    char name[21] = {};  // at most 20 characters, always terminated
};

struct LandTileRow {
    uint32_t flags = 0;
    uint16_t texture = 0;
    char name[21] = {};
};

namespace TileData {

constexpr int32_t ROWS = 16384;
constexpr int32_t GROUP_ROWS = 32;
constexpr int32_t GROUP_HEADER = 4;
constexpr int32_t LAND_ROW_SIZE = 26;
constexpr int32_t ITEM_ROW_SIZE = 37;
constexpr int32_t NAME_SIZE = 20;
constexpr int32_t LAND_GROUP_SIZE = GROUP_HEADER + GROUP_ROWS * LAND_ROW_SIZE;  // 836
constexpr int32_t ITEM_GROUP_SIZE = GROUP_HEADER + GROUP_ROWS * ITEM_ROW_SIZE;  // 1188
constexpr int32_t LAND_GROUPS = ROWS / GROUP_ROWS;
constexpr int32_t ITEM_AREA = LAND_GROUPS * LAND_GROUP_SIZE;                   // 428,032
constexpr int32_t FILE_SIZE = ITEM_AREA + LAND_GROUPS * ITEM_GROUP_SIZE;       // 1,036,288
// The item groups' numbers as the server's update gives them.
constexpr int32_t FIRST_ITEM_GROUP = 512;
constexpr const char* FILE_NAME = "tiledata.mul";

// The row of an item id or land id; an empty row for an id outside 0-16383.
const ItemTileRow& Item(int32_t id);
const LandTileRow& Land(int32_t id);
// The writable rows (the pass's translucent foliage and the tests); null outside 0-16383.
ItemTileRow* MutableItem(int32_t id);
LandTileRow* MutableLand(int32_t id);

// Fills the rows from a file image: rows the bytes do not wholly hold are left as they are.
void LoadImage(const uint8_t* bytes, size_t length);
// One row from its bytes (26 or 37 of them).
LandTileRow ParseLandRow(const uint8_t* p);
ItemTileRow ParseItemRow(const uint8_t* p);
// Every row emptied.
void Clear();

}  // namespace TileData
