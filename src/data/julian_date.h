// Stored times and the Julian Dates the files give. A stored time counts days from 31/12/1899 at
// 0 h UT: its integer part is the DayNumber of the observation's UT date, its fraction the UT time
// of day.
#pragma once

#include <cstddef>
#include <string_view>

// The reference date of the time shift, parsed as a date each time the shift is taken.
extern const char ReferenceDate[];

// The "24" that every Julian Date from 17/11/1858 on begins with, as a number: the loader reads a
// time field from its third character, which gives the Julian Date less this.
constexpr double JulianDayOffset = 2400000.0;

// The shift from a Julian Date less JulianDayOffset to a stored time: the DayNumber of
// ReferenceDate less that date's Julian Date less JulianDayOffset, -15019.5.
double StoredTimeShift();

// Whether the time field at the start of `text`, of which `length` characters are known (at least
// the first three, where it has them), is a Julian Date read whole: one that begins with two digits
// other than "24" and goes on past them (a date before 17/11/1858). Every other time field is read
// from its third character, which gives the Julian Date less JulianDayOffset; two characters that
// a delimiter follows are passed over, whatever they are.
bool IsWholeJulianDate(const char* text, std::size_t length);

// A Julian Date less JulianDayOffset as a stored time, and a stored time as a Julian Date.
double StoredTimeOfReducedJulianDate(double reduced);
double JulianDateOfStoredTime(double storedTime);

// A Julian Date a user writes as the files write it ("2459945.5", "2459970") as the stored time the
// loader gives a time field of the same text, so that it equals an observation of that date to the
// last bit. False unless the text is a plain decimal (no sign, no exponent) beginning with three
// digits, whose value the doubles hold.
bool ReadJulianDate(std::string_view text, double& storedTime);
