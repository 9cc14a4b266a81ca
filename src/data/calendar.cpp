#include "data/calendar.h"

#include <cmath>
#include <cstdio>
#include <cstring>

DayNumber ComputeDayNumber(int32_t day, int32_t marchMonth, int32_t marchYear) {
    double y = marchYear;
    double sum = std::floor(y * 0.25) + static_cast<double>((marchYear - 1900) * 365 + day) + std::floor(y * 0.0025) -
                 std::floor(y * 0.01) + std::floor(marchMonth * 30.6 - 0.19) - 431;
    return static_cast<DayNumber>(sum);
}

DayNumber ParseDate(const char* text) {
    // Zero for fields that do not scan, so that malformed text gives a defined (if meaningless) day.
    int day = 0, month = 0, year = 0;
    std::sscanf(text, "%2d/%2d/%4d", &day, &month, &year);
    int32_t marchMonth = month - 2;
    int32_t marchYear = year;
    if (marchMonth < 1) {
        marchMonth += 12;
        marchYear -= 1;
    }
    return ComputeDayNumber(day, marchMonth, marchYear);
}

void FormatDate(const DayNumber& dayNumber, char* buffer) {
    const DayNumber n = dayNumber;
    int32_t year = static_cast<int32_t>(std::floor((n - 60.87001) / 365.2425) + 1900);
    DayNumber marchFirst = ComputeDayNumber(1, 1, year);
    if (n - marchFirst > 364) {
        DayNumber nextMarchFirst = ComputeDayNumber(1, 1, year + 1);
        if (n >= nextMarchFirst) {
            year += 1;
            marchFirst = nextMarchFirst;
        }
    }
    int32_t marchMonth = static_cast<int32_t>(std::floor((n - marchFirst + 31.19) / 30.6));
    int32_t day = n - ComputeDayNumber(1, marchMonth, year) + 1;
    int32_t month = marchMonth + 2;
    if (month > 12) {
        month -= 12;
        year += 1;
    }
    // 11 bytes hold every date of the years -999 to 9999; the date of a day number beyond them is
    // cut to its first 10 characters.
    char text[40];
    std::snprintf(text, sizeof text, "%2d/%2d/%4d", static_cast<int>(day), static_cast<int>(month),
                  static_cast<int>(year));
    std::memcpy(buffer, text, 10);
    buffer[10] = '\0';
}
