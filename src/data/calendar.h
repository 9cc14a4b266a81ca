// Gregorian day numbers: day 0 is 31/12/1899, day 1 is 01/01/1900.
#pragma once

#include <cstddef>
#include <cstdint>

using DayNumber = int32_t;

// marchMonth 1 is March, 12 is February; January and February count to the previous year.
DayNumber ComputeDayNumber(int32_t day, int32_t marchMonth, int32_t marchYear);
// Reads "%2d/%2d/%4d" (day/month/year).
DayNumber ParseDate(const char* text);
// Writes "%2d/%2d/%4d" into `buffer` (11 bytes at least), cut to its first 10 characters: the
// date of a day number beyond the years -999 to 9999 loses the end of its year.
void FormatDate(const DayNumber& dayNumber, char* buffer);
// The same date whole, into `buffer` of `size` bytes: WholeDateSize hold that of every day number.
constexpr std::size_t WholeDateSize = 24;
void FormatWholeDate(const DayNumber& dayNumber, char* buffer, std::size_t size);
