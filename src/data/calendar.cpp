#include "data/calendar.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/checked_truncation.h"

namespace {

// The day number formula before its conversion to int32. Its integer term is computed in 64 bits
// and the sum in double precision, so that it is exact for any int32 arguments: the time grid can
// ask for the date of any int32 day number, some six million years from 1900, and the March of
// such a year can lie beyond the int32 range.
double DaySum(int32_t day, int32_t marchMonth, int32_t marchYear) {
    double y = marchYear;
    double years = static_cast<double>((int64_t{marchYear} - 1900) * 365 + day);
    return std::floor(y * 0.25) + years + std::floor(y * 0.0025) - std::floor(y * 0.01) +
           std::floor(marchMonth * 30.6 - 0.19) - 431;
}

}  // namespace

DayNumber ComputeDayNumber(int32_t day, int32_t marchMonth, int32_t marchYear) {
    return SaturateToInt32(DaySum(day, marchMonth, marchYear));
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

// The steps of ComputeDayNumber's inverse, on the unconverted sums: every int32 day number has its
// year, month and day in int32.
void FormatWholeDate(const DayNumber& dayNumber, char* buffer, std::size_t size) {
    const double n = dayNumber;
    int32_t year = static_cast<int32_t>(std::floor((n - 60.87001) / 365.2425) + 1900);
    double marchFirst = DaySum(1, 1, year);
    if (n - marchFirst > 364) {
        double nextMarchFirst = DaySum(1, 1, year + 1);
        if (n >= nextMarchFirst) {
            year += 1;
            marchFirst = nextMarchFirst;
        }
    }
    int32_t marchMonth = static_cast<int32_t>(std::floor((n - marchFirst + 31.19) / 30.6));
    int32_t day = static_cast<int32_t>(n - DaySum(1, marchMonth, year)) + 1;
    int32_t month = marchMonth + 2;
    if (month > 12) {
        month -= 12;
        year += 1;
    }
    std::snprintf(buffer, size, "%2d/%2d/%4d", static_cast<int>(day), static_cast<int>(month), static_cast<int>(year));
}

void FormatDate(const DayNumber& dayNumber, char* buffer) {
    char whole[WholeDateSize];
    FormatWholeDate(dayNumber, whole, sizeof whole);
    std::memcpy(buffer, whole, 10);
    buffer[10] = '\0';
}
