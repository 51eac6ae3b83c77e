// The character's desktop file for tests: a writer of its records from their description, and
// a separate parser that checks a saved file and gives its records back as numbers. Neither
// shares code with the client's reader and writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

class DesktopFileWriter {
public:
    explicit DesktopFileWriter(uint32_t playerSerial);
    DesktopFileWriter& paperdoll(int32_t x, int32_t y, uint8_t minimised);
    DesktopFileWriter& statusBar(int32_t x, int32_t y, uint8_t small);
    DesktopFileWriter& journal(int32_t x, int32_t y, uint8_t minimised, uint16_t width, uint16_t height);
    DesktopFileWriter& container(int32_t x, int32_t y, uint32_t serial, uint8_t minimised);
    DesktopFileWriter& skills(int32_t x, int32_t y, uint8_t minimised, uint16_t width, uint16_t height);
    DesktopFileWriter& spellbook(int32_t x, int32_t y, uint8_t minimised, uint8_t page, uint32_t serial);
    DesktopFileWriter& options(int32_t x, int32_t y, uint8_t minimised);
    DesktopFileWriter& fighting(int32_t x, int32_t y, uint8_t minimised);
    DesktopFileWriter& spellIcon(int32_t x, int32_t y, uint8_t spell);
    DesktopFileWriter& popupHelp(int32_t x, int32_t y);
    // x, y, width, height, the two layout values, minimised, open.
    DesktopFileWriter& chat(const int32_t (&values)[8]);
    // game-area x, y, window x, y, screen width, height.
    DesktopFileWriter& mainWindowOld(const int32_t (&values)[6]);
    DesktopFileWriter& mainWindow(const int32_t (&values)[6], uint8_t maximised);
    // x, y, width, height, minimised, open (types 12, 13, 14).
    DesktopFileWriter& windowGeometry(uint8_t type, const int32_t (&values)[6]);
    DesktopFileWriter& radar(int32_t x, int32_t y, uint8_t frame);
    DesktopFileWriter& raw(const std::string& bytes);
    const std::string& bytes() const { return m_bytes; }

private:
    DesktopFileWriter& place(uint8_t type, int32_t x, int32_t y);
    std::string m_bytes;
};

// One record as read: its type and its fields in file order (signed for the i32 fields).
struct DesktopRecordRead {
    uint8_t type = 0;
    std::vector<int64_t> fields;
};
struct DesktopFileRead {
    uint32_t serial = 0;
    std::vector<DesktopRecordRead> records;
    // The records of a type, in order.
    std::vector<DesktopRecordRead> ofType(uint8_t type) const;
};
// Parses a whole desktop file; false with the fault in error for a short serial, an unknown
// record type or a record cut by the end.
bool ParseDesktopFile(const std::string& bytes, DesktopFileRead& out, std::string& error);

}  // namespace kvtest
