// A writer of "tiledata.mul", written from the format's description: 512 land groups (a 4-byte
// header, then 32 rows of flags u32, texture u16, name of 20 bytes), then 512 item groups (a
// 4-byte header, then 32 packed rows of flags u32, weight u8, quality u8, value u32, animation
// u16, second value u16, third value u16, height u8, name of 20 bytes); little-endian, NUL-padded
// names, 1,036,288 bytes in all. Rows never set are zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct ItemTile {
    uint32_t flags = 0;
    uint8_t weight = 0;
    uint8_t quality = 0;
    uint32_t value = 0;
    uint16_t animation = 0;
    uint16_t value2 = 0;
    uint16_t value3 = 0;
    uint8_t height = 0;
    std::string name;  // cut at 20 characters
};

struct LandTile {
    uint32_t flags = 0;
    uint16_t texture = 0;
    std::string name;
};

class TileDataWriter {
public:
    static constexpr size_t FILE_SIZE = 1036288;
    static constexpr size_t LAND_GROUP = 836;
    static constexpr size_t ITEM_GROUP = 1188;
    static constexpr size_t ITEM_START = 428032;

    TileDataWriter();
    void setLand(int id, const LandTile& row);
    void setItem(int id, const ItemTile& row);
    // The header word of a group (0-511 land, 512-1023 items).
    void setGroupHeader(int group, uint32_t header);

    // The whole file, or its first length bytes.
    const std::string& bytes() const { return m_bytes; }
    // The bytes of one group as the server's update carries them (group 0-511 land, 512-1023
    // items).
    std::string groupBytes(int group) const;
    // The offset of a group in the file.
    static size_t groupOffset(int group);
    bool write(const std::string& path, size_t length = FILE_SIZE) const;

private:
    std::string m_bytes;
};

}  // namespace kvtest
