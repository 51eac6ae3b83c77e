// Calendar time: broken-down fields read as UTC to seconds since 1970, and seconds since 1970
// to the broken-down local time of the host's time zone (TZ as the process has it).
#pragma once

#include <cstdint>

namespace kvp {

struct CalendarFields {
    int32_t second = 0;
    int32_t minute = 0;
    int32_t hour = 0;
    int32_t day = 1;        // day of the month, from 1
    int32_t month = 0;      // 0 for January
    int32_t year = 70;      // years since 1900
    int32_t weekday = 0;    // 0 for Sunday
    int32_t yearDay = 0;    // 0 for January 1
    int32_t daylight = 0;   // daylight-saving flag
};

// The instant the fields name when read as UTC (out-of-range fields carry over). False when it
// cannot be made.
bool utcSecondsFromFields(const CalendarFields& fields, int64_t* seconds);
// The local broken-down time of an instant. False when it cannot be converted.
bool localFieldsFromSeconds(int64_t seconds, CalendarFields* fields);

}  // namespace kvp
