#include "app/HWProfile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "app/FileManager.h"
#include "platform/Settings.h"
#include "platform/SystemInfo.h"

int HWProfile::timeZoneHours = 0;

namespace {

// The settings key of the saved profile.
std::string profileKey() { return std::string(FileManager::INSTALL_KEY) + "\\HWProfile"; }

// The binary values: name, offset and size in the record.
struct BinaryValue {
    const char* name;
    size_t offset;
    size_t size;
};
constexpr BinaryValue kBinaryValues[] = {
    {"processorType", HWProfile::PROCESSOR_TYPE, 1}, {"processorClock", HWProfile::PROCESSOR_CLOCK, 2},
    {"nProcessors", HWProfile::PROCESSOR_COUNT, 1},  {"totalRAMInMB", HWProfile::MEMORY_MB, 2},
    {"largestPartitionInMB", HWProfile::DISK_MB, 2}, {"timeZoneBias", HWProfile::TIME_ZONE_BIAS, 4},
};

// The text values: name and offset of a 32-byte field.
struct TextValue {
    const char* name;
    size_t offset;
};
constexpr TextValue kTextValues[] = {
    {"szVideoCardDescrip1", HWProfile::VIDEO_1},
    {"szVideoCardDescrip2", HWProfile::VIDEO_2},
    {"szModemManufacturer", HWProfile::MODEM_MAKER},
    {"szModemDescrip", HWProfile::MODEM_MODEL},
};

// Bytes in megabytes, held in 16 bits: a larger size stays at the largest.
uint16_t megabytes16(uint64_t bytes) { return static_cast<uint16_t>(std::min<uint64_t>(bytes >> 20, 0xFFFF)); }

}  // namespace

int GetCpuMHz() { return static_cast<int>(kvp::sysinfo::read().clockMHz); }

int HWProfile::Collect(HWProfile& record) {
    const kvp::sysinfo::Facts facts = kvp::sysinfo::read();
    uint8_t* r = record.bytes;

    // Processor class, clock (0 past the limit) and count.
    r[PROCESSOR_TYPE] = static_cast<uint8_t>(facts.processorClass);
    const uint32_t mhz = static_cast<uint32_t>(GetCpuMHz());
    ByteOrder::writeLE16(r + PROCESSOR_CLOCK, static_cast<uint16_t>(mhz > CLOCK_LIMIT_MHZ ? 0 : mhz));
    r[PROCESSOR_COUNT] = static_cast<uint8_t>(std::min<uint32_t>(facts.processorCount, 0xFF));

    // The time zone, and its whole hours for the server list.
    if (!facts.haveTimeZone) return 0;
    ByteOrder::writeLE32(r + TIME_ZONE_BIAS, static_cast<uint32_t>(facts.timeZoneBiasMinutes));
    timeZoneHours = facts.timeZoneBiasMinutes / 60;

    // Display adapters and modems have no description on this platform.
    for (const TextValue& t : kTextValues) std::memset(r + t.offset, 0, TEXT_SIZE);

    // Memory, and the largest fixed disk.
    ByteOrder::writeLE16(r + MEMORY_MB, megabytes16(facts.physicalMemoryBytes));
    uint64_t largest = 0;
    for (uint64_t size : facts.fixedDiskBytes) largest = std::max(largest, size);
    ByteOrder::writeLE16(r + DISK_MB, megabytes16(largest));
    return 1;
}

int HWProfile::Load(HWProfile& record) {
    const std::string key = profileKey();
    if (!kvp::settings::keyExists(key)) return 0;
    for (const BinaryValue& v : kBinaryValues) {
        std::vector<uint8_t> data;
        if (!kvp::settings::getBytes(key, v.name, data) || data.size() != v.size) return 0;
        std::memcpy(record.bytes + v.offset, data.data(), v.size);
    }
    for (const TextValue& t : kTextValues) {
        std::string text;
        if (!kvp::settings::getString(key, t.name, text)) return 0;
        std::memset(record.bytes + t.offset, 0, TEXT_SIZE);
        std::memcpy(record.bytes + t.offset, text.data(), std::min(text.size(), TEXT_SIZE));
    }
    return 1;
}

int HWProfile::Save(const HWProfile& record) {
    const std::string key = profileKey();
    bool ok = true;
    for (const BinaryValue& v : kBinaryValues) {
        const uint8_t* p = record.bytes + v.offset;
        ok = kvp::settings::setBytes(key, v.name, std::vector<uint8_t>(p, p + v.size)) && ok;
    }
    for (const TextValue& t : kTextValues) {
        const char* p = reinterpret_cast<const char*>(record.bytes + t.offset);
        ok = kvp::settings::setString(key, t.name, std::string(p, strnlen(p, TEXT_SIZE))) && ok;
    }
    return ok ? 1 : 0;
}
