// Stored times and the Julian Dates the files give. A stored time counts days from 31/12/1899 at
// 0 h UT: its integer part is the DayNumber of the observation's UT date, its fraction the UT time
// of day.
#pragma once

// The reference date of the time shift, parsed as a date each time the shift is taken.
extern const char ReferenceDate[];

// The "24" that every Julian Date from 17/11/1858 on begins with, as a number: the loader reads a
// time field from its third character, which gives the Julian Date less this.
constexpr double JulianDayOffset = 2400000.0;

// The shift from a Julian Date less JulianDayOffset to a stored time: the DayNumber of
// ReferenceDate less that date's Julian Date less JulianDayOffset, -15019.5.
double StoredTimeShift();

// A Julian Date less JulianDayOffset as a stored time, and a stored time as a Julian Date.
double StoredTimeOfReducedJulianDate(double reduced);
double JulianDateOfStoredTime(double storedTime);
