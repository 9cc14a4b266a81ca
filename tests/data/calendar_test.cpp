#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "data/calendar.h"

namespace {

// Days from 1 March of year 0 in the proleptic Gregorian calendar, by the era method (a different
// road from the one under test): the reference for every date of the walk below.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}
const int64_t DayZero = DaysFromCivil(1899, 12, 31);

std::string Format(DayNumber n) {
    char buffer[11];
    FormatDate(n, buffer);
    return buffer;
}

struct DateCase {
    const char* parsed;
    DayNumber day;
    const char* written;
};

const DateCase DateCases[] = {
    {"31/12/1899", 0, "31/12/1899"},  {"01/01/1900", 1, " 1/ 1/1900"},  {"28/02/1900", 59, "28/ 2/1900"},
    {"01/03/1900", 60, " 1/ 3/1900"}, {"29/02/2000", 36584, "29/ 2/2000"}, {"21/08/2013", 41506, "21/ 8/2013"},
    {"30/12/1899", -1, "30/12/1899"}, {"29/02/1904", 1520, "29/ 2/1904"}, {" 1/ 1/1000", -328717, " 1/ 1/1000"},
};

TEST(Calendar, DatesOfTheTable) {
    for (const DateCase& c : DateCases) {
        EXPECT_EQ(ParseDate(c.parsed), c.day) << c.parsed;
        EXPECT_EQ(Format(c.day), c.written) << c.day;
    }
    EXPECT_EQ(ParseDate("29/02/1900"), 60) << "1900 has no 29 February: it is 1 March";
}

TEST(Calendar, MonthTermsOfTheMarchBasedYear) {
    // Day 1 of each March-based month of 1900/01 is the day after the last one of the month before.
    const int32_t starts[] = {30, 61, 91, 122, 152, 183, 214, 244, 275, 305, 336, 367};
    for (int32_t m = 1; m <= 12; ++m) {
        EXPECT_EQ(ComputeDayNumber(1, m, 1900) - ComputeDayNumber(1, 1, 1900), starts[m - 1] - 30) << m;
    }
    EXPECT_EQ(ComputeDayNumber(31, 1, 1900) + 1, ComputeDayNumber(1, 2, 1900)) << "days past a month's end continue";
    EXPECT_EQ(ComputeDayNumber(40, 1, 1900), ComputeDayNumber(9, 2, 1900));
}

// Every day of the years 257 to 9839: FormatDate writes its proleptic Gregorian date and ParseDate
// of that text gives the day back.
TEST(Calendar, EveryDayOfTheYears257To9839RoundTrips) {
    const DayNumber firstDay = static_cast<DayNumber>(DaysFromCivil(257, 1, 1) - DayZero);
    const DayNumber lastDay = static_cast<DayNumber>(DaysFromCivil(9839, 12, 31) - DayZero);
    int64_t y = 257, m = 1, d = 1;
    const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int failures = 0;
    for (DayNumber n = firstDay; n <= lastDay && failures < 10; ++n) {
        const char expected[11] = {d < 10 ? ' ' : static_cast<char>('0' + d / 10), static_cast<char>('0' + d % 10), '/',
                                   m < 10 ? ' ' : '1', static_cast<char>('0' + m % 10), '/',
                                   y < 1000 ? ' ' : static_cast<char>('0' + y / 1000),
                                   static_cast<char>('0' + y / 100 % 10), static_cast<char>('0' + y / 10 % 10),
                                   static_cast<char>('0' + y % 10), '\0'};
        char written[11];
        FormatDate(n, written);
        if (std::strcmp(written, expected) != 0 || ParseDate(written) != n) {
            ADD_FAILURE() << "day " << n << ": wrote '" << written << "', expected '" << expected << "', parsed back "
                          << ParseDate(written);
            ++failures;
        }
        bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        if (++d > monthDays[m - 1] + (m == 2 && leap ? 1 : 0)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    EXPECT_EQ(y, 9840) << "the walk reached the end of 9839";
}

TEST(Calendar, MalformedTextGivesADefinedDay) {
    EXPECT_EQ(ParseDate(""), ParseDate("garbage"));
    EXPECT_EQ(ParseDate("21/08"), ComputeDayNumber(21, 6, 0));
}

}  // namespace
