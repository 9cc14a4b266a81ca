#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// The proleptic Gregorian date of a day count from 1 March of year 0, the inverse of DaysFromCivil
// by the same era method, written as FormatDate writes it before its cut to 10 characters.
std::string CivilText(int64_t days) {
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t d = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yearOfEra + era * 400 + (m <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%2lld/%2lld/%4lld", static_cast<long long>(d), static_cast<long long>(m),
                  static_cast<long long>(y));
    return text;
}

// The time grid can ask for the date of any int32 day number, some six million years on either
// side of 1900. Each is written as its proleptic Gregorian date, whole by FormatWholeDate and cut to
// 10 characters by FormatDate, and nothing in the conversion leaves the int32 range (the sanitizer
// build checks that): a walk through the whole range, and every day of the first and last thousand.
TEST(Calendar, EveryDayNumberGetsItsDateWholeAndCutTo10Characters) {
    std::vector<int64_t> days;
    for (int64_t n = INT32_MIN; n <= INT32_MAX; n += 9973) days.push_back(n);
    for (int64_t k = 0; k < 1000; ++k) {
        days.push_back(INT32_MIN + k);
        days.push_back(INT32_MAX - k);
    }
    for (int64_t n : {int64_t{-2147483395}, int64_t{-2147483394}, int64_t{-2147483396}, int64_t{-15020}, int64_t{-693594}}) {
        days.push_back(n);
    }
    int failures = 0;
    for (int64_t n : days) {
        const std::string expected = CivilText(n + DayZero);
        char whole[WholeDateSize];
        FormatWholeDate(static_cast<DayNumber>(n), whole, sizeof whole);
        const std::string cut = Format(static_cast<DayNumber>(n));
        if ((whole != expected || cut != expected.substr(0, 10)) && ++failures <= 10) {
            ADD_FAILURE() << "day " << n << ": wrote '" << whole << "' and '" << cut << "', expected '" << expected
                          << "'";
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Format(-15020), "16/11/1858");
    EXPECT_EQ(Format(-693594), " 1/ 1/   1");
    EXPECT_EQ(Format(INT32_MIN).size(), 10u);
}

TEST(Calendar, MalformedTextGivesADefinedDay) {
    EXPECT_EQ(ParseDate(""), ParseDate("garbage"));
    EXPECT_EQ(ParseDate("21/08"), ComputeDayNumber(21, 6, 0));
}

}  // namespace
