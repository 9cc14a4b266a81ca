// Gregorian day numbers: day 0 is 31/12/1899, day 1 is 01/01/1900.
#pragma once

#include <cstdint>

using DayNumber = int32_t;

// marchMonth 1 is March, 12 is February; January and February count to the previous year.
DayNumber ComputeDayNumber(int32_t day, int32_t marchMonth, int32_t marchYear);
// Reads "%2d/%2d/%4d" (day/month/year).
DayNumber ParseDate(const char* text);
// Writes "%2d/%2d/%4d" into `buffer` (11 bytes at least).
void FormatDate(const DayNumber& dayNumber, char* buffer);
