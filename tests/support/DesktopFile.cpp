/*
 * Writes desktop files record by record and parses them back into numbers. The writer's methods
 * append to one shared buffer and return the writer, so calls chain and the call order is the file
 * order. The parser goes the other way, driven by a table of field widths instead of the writer's
 * code, so a change to a record's shape has to be made on both sides.
 */
#include "support/DesktopFile.h"

#include "support/IndexedFileWriter.h"

namespace kvtest {

// The serial goes in at construction, which puts it ahead of every record. The cast to int32_t
// keeps the same 32 bits.
DesktopFileWriter::DesktopFileWriter(uint32_t playerSerial) { appendLE32(m_bytes, int32_t(playerSerial)); }

// The common start of the placed records: one type byte, then x and y, 9 bytes in all. It returns
// the writer so that the caller can append the remaining fields straight after.
DesktopFileWriter& DesktopFileWriter::place(uint8_t type, int32_t x, int32_t y) {
    m_bytes.push_back(char(type));
    appendLE32(m_bytes, x);
    appendLE32(m_bytes, y);
    return *this;
}

DesktopFileWriter& DesktopFileWriter::paperdoll(int32_t x, int32_t y, uint8_t minimised) {
    place(0, x, y).m_bytes.push_back(char(minimised));
    return *this;
}
DesktopFileWriter& DesktopFileWriter::statusBar(int32_t x, int32_t y, uint8_t small) {
    place(1, x, y).m_bytes.push_back(char(small));
    return *this;
}
DesktopFileWriter& DesktopFileWriter::journal(int32_t x, int32_t y, uint8_t minimised, uint16_t w, uint16_t h) {
    place(2, x, y).m_bytes.push_back(char(minimised));
    appendLE16(m_bytes, w);
    appendLE16(m_bytes, h);
    return *this;
}
// The serial comes before the minimised flag here, while spellbook puts its serial last, after the
// flag and page.
DesktopFileWriter& DesktopFileWriter::container(int32_t x, int32_t y, uint32_t serial, uint8_t minimised) {
    place(3, x, y);
    appendLE32(m_bytes, int32_t(serial));
    m_bytes.push_back(char(minimised));
    return *this;
}
DesktopFileWriter& DesktopFileWriter::skills(int32_t x, int32_t y, uint8_t minimised, uint16_t w, uint16_t h) {
    place(4, x, y).m_bytes.push_back(char(minimised));
    appendLE16(m_bytes, w);
    appendLE16(m_bytes, h);
    return *this;
}
DesktopFileWriter& DesktopFileWriter::spellbook(int32_t x, int32_t y, uint8_t minimised, uint8_t page,
                                                uint32_t serial) {
    place(5, x, y).m_bytes.push_back(char(minimised));
    m_bytes.push_back(char(page));
    appendLE32(m_bytes, int32_t(serial));
    return *this;
}
DesktopFileWriter& DesktopFileWriter::options(int32_t x, int32_t y, uint8_t minimised) {
    place(6, x, y).m_bytes.push_back(char(minimised));
    return *this;
}
DesktopFileWriter& DesktopFileWriter::fighting(int32_t x, int32_t y, uint8_t minimised) {
    place(7, x, y).m_bytes.push_back(char(minimised));
    return *this;
}
DesktopFileWriter& DesktopFileWriter::spellIcon(int32_t x, int32_t y, uint8_t spell) {
    place(8, x, y).m_bytes.push_back(char(spell));
    return *this;
}
DesktopFileWriter& DesktopFileWriter::popupHelp(int32_t x, int32_t y) { return place(9, x, y); }
// The position is already part of the values, so place() is not used: one type byte and eight
// 4-byte values make 33 bytes.
DesktopFileWriter& DesktopFileWriter::chat(const int32_t (&values)[8]) {
    m_bytes.push_back(char(10));
    for (int32_t v : values) appendLE32(m_bytes, v);
    return *this;
}
DesktopFileWriter& DesktopFileWriter::mainWindowOld(const int32_t (&values)[6]) {
    m_bytes.push_back(char(11));
    for (int32_t v : values) appendLE32(m_bytes, v);
    return *this;
}
DesktopFileWriter& DesktopFileWriter::mainWindow(const int32_t (&values)[6], uint8_t maximised) {
    m_bytes.push_back(char(16));
    for (int32_t v : values) appendLE32(m_bytes, v);
    m_bytes.push_back(char(maximised));
    return *this;
}
// The type is written as given, without a check; it has to be one whose layout is six i32 fields
// for the parser to stay in step.
DesktopFileWriter& DesktopFileWriter::windowGeometry(uint8_t type, const int32_t (&values)[6]) {
    m_bytes.push_back(char(type));
    for (int32_t v : values) appendLE32(m_bytes, v);
    return *this;
}
DesktopFileWriter& DesktopFileWriter::radar(int32_t x, int32_t y, uint8_t frame) {
    place(15, x, y).m_bytes.push_back(char(frame));
    return *this;
}
// Appends without any check, so it can also produce cut records or unknown types, which
// ParseDesktopFile refuses.
DesktopFileWriter& DesktopFileWriter::raw(const std::string& bytes) {
    m_bytes += bytes;
    return *this;
}

namespace {

// Each record's fields by width: 4 for i32 (signed), -4 for u32, 2 for u16, 1 for u8.
const std::vector<int>& layoutOf(uint8_t type) {
    // The record type is the index, so the order of the entries matters and the type must be at
    // most 16; the parser checks that before calling.
    static const std::vector<int> layouts[17] = {
        {4, 4, 1},          {4, 4, 1},        {4, 4, 1, 2, 2},    {4, 4, -4, 1},          {4, 4, 1, 2, 2},
        {4, 4, 1, 1, -4},   {4, 4, 1},        {4, 4, 1},          {4, 4, 1},              {4, 4},
        {4, 4, 4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4},
        {4, 4, 1},          {4, 4, 4, 4, 4, 4, 1},
    };
    return layouts[type];
}

// Starts at the highest byte and shifts down to the lowest: bytes 34 12 with width 2 give 0x1234.
// The caller makes sure that the bytes exist.
uint32_t le(const std::string& b, size_t at, int width) {
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

}  // namespace

std::vector<DesktopRecordRead> DesktopFileRead::ofType(uint8_t type) const {
    std::vector<DesktopRecordRead> out;
    for (const DesktopRecordRead& r : records)
        if (r.type == type) out.push_back(r);
    return out;
}

bool ParseDesktopFile(const std::string& bytes, DesktopFileRead& out, std::string& error) {
    // Clears earlier results first. On a later failure, out keeps the serial and the complete
    // records read before the fault.
    out = DesktopFileRead();
    if (bytes.size() < 4) {
        error = "shorter than the player serial";
        return false;
    }
    out.serial = le(bytes, 0, 4);
    size_t at = 4;
    while (at < bytes.size()) {
        DesktopRecordRead record;
        record.type = uint8_t(bytes[at++]);
        if (record.type > 16) {
            // The index has already moved past the type byte, so at - 1 is that byte's offset in
            // the file.
            error = "unknown record type " + std::to_string(record.type) + " at " + std::to_string(at - 1);
            return false;
        }
        for (int field : layoutOf(record.type)) {
            const int width = field < 0 ? -field : field;
            // at never passes the size, so this subtraction cannot wrap below zero.
            if (bytes.size() - at < size_t(width)) {
                error = "record " + std::to_string(record.type) + " cut by the end";
                return false;
            }
            const uint32_t v = le(bytes, at, width);
            // Bytes FF FF FF FF become -1 for a field marked 4, but 4294967295 for one marked -4.
            record.fields.push_back(field == 4 ? int64_t(int32_t(v)) : int64_t(v));
            at += size_t(width);
        }
        out.records.push_back(record);
    }
    return true;
}

}  // namespace kvtest
