/*
 * Converts between calendar fields and seconds since 1970, reading the fields as UTC one way and
 * giving local time the other.
 */
#include "platform/CalendarTime.h"

#include <ctime>

namespace kvp {

bool utcSecondsFromFields(const CalendarFields& f, int64_t* seconds) {
    if (seconds == nullptr) return false;
    std::tm t{};
    t.tm_sec = f.second;
    t.tm_min = f.minute;
    t.tm_hour = f.hour;
    t.tm_mday = f.day;
    t.tm_mon = f.month;
    t.tm_year = f.year;
    t.tm_isdst = 0;
    const time_t value = timegm(&t);
    // -1 is also the true result for 23:59:59 on 31 December 1969; timegm has normalised t, so its
    // fields tell that second from a failure.
    if (value == time_t(-1) && !(t.tm_year == 69 && t.tm_mon == 11 && t.tm_mday == 31 && t.tm_hour == 23 &&
                                 t.tm_min == 59 && t.tm_sec == 59))
        return false;
    *seconds = int64_t(value);
    return true;
}

bool localFieldsFromSeconds(int64_t seconds, CalendarFields* f) {
    if (f == nullptr) return false;
    const time_t value = time_t(seconds);
    std::tm t{};
    // localtime_r need not read the time zone setting by itself.
    tzset();
    if (localtime_r(&value, &t) == nullptr) return false;
    f->second = t.tm_sec;
    f->minute = t.tm_min;
    f->hour = t.tm_hour;
    f->day = t.tm_mday;
    f->month = t.tm_mon;
    f->year = t.tm_year;
    f->weekday = t.tm_wday;
    f->yearDay = t.tm_yday;
    f->daylight = t.tm_isdst > 0 ? 1 : 0;
    return true;
}

}  // namespace kvp
