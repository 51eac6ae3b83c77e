// The hardware profile: the machine's processor class, clock and count, memory, largest fixed
// disk and time zone, in the record that the hardware profile packet 0xA4 carries. The last
// profile sent is kept in the settings store so that a new one is sent only when the machine
// changed. Display adapter and modem descriptions have no source here and stay empty.
#pragma once

#include <cstddef>
#include <cstdint>

struct HWProfile {
    // The record is packet-shaped: byte 0 is the id's place, the fields follow at their offsets
    // (multi-byte values little-endian), everything else is 0.
    static constexpr size_t SIZE = 149;
    static constexpr size_t PROCESSOR_TYPE = 1;
    static constexpr size_t PROCESSOR_CLOCK = 2;
    static constexpr size_t PROCESSOR_COUNT = 4;
    static constexpr size_t VIDEO_1 = 5;
    static constexpr size_t VIDEO_2 = 37;
    static constexpr size_t MODEM_MAKER = 69;
    static constexpr size_t MODEM_MODEL = 101;
    static constexpr size_t TEXT_SIZE = 32;
    static constexpr size_t MEMORY_MB = 134;
    static constexpr size_t DISK_MB = 136;
    static constexpr size_t TIME_ZONE_BIAS = 140;
    // The fastest clock reported; a faster one is sent as 0.
    static constexpr uint32_t CLOCK_LIMIT_MHZ = 750;

    uint8_t bytes[SIZE] = {};

    // Fills the record from the platform's system information: 1, or 0 when the time zone
    // cannot be read (the record is then filled only up to the processor count).
    static int Collect(HWProfile& record);
    // Reads every field from the settings store: 1 when all were there, 0 when the key or any
    // value is missing or of the wrong size (the fields read before stay).
    static int Load(HWProfile& record);
    // Writes every field to the settings store: 1 when all were written.
    static int Save(const HWProfile& record);

    // The time-zone bias of the last Collect in whole hours, truncated toward zero.
    static int timeZoneHours;
};

// The processor clock in MHz, 0 when it cannot be read.
int GetCpuMHz();
