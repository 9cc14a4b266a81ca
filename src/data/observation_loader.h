// Reads the numbered observation files of one star into the observation columns of the pool.
#pragma once

#include "plot/plot_state.h"

// The reference date of the time shift: a stored time counts days since 31/12/1899 0 h UT.
extern const char ReferenceDate[];

// 0 when the first file cannot be opened, 1 otherwise (also when no line was accepted).
int32_t LoadObservations(PlotState& state);

// How the first series is put into ascending time order. Lumicurve32.exe reverses the first file
// whenever no band was chosen; the other programs reverse it when it runs from late to early.
enum class FirstSeriesOrder { ReverseWithoutBand, ReverseWhenDescending };

#if defined(LUMICURVE_REVERSE_WITHOUT_BAND)
constexpr FirstSeriesOrder BuildFirstSeriesOrder = FirstSeriesOrder::ReverseWithoutBand;
#else
constexpr FirstSeriesOrder BuildFirstSeriesOrder = FirstSeriesOrder::ReverseWhenDescending;
#endif

// Whether the first series is to be reversed, by the given ordering rule.
bool ShouldReverseFirstSeries(FirstSeriesOrder rule, bool bandChosen, double firstTime, double lastTime);

// Reads a number from the start of the field [begin, end) as the C scan format "%lf" reads that
// text; false when "%lf" would not scan it. Plain decimal text (sign, digits, point, exponent) is
// read correctly rounded without sscanf, which is what glibc's "%lf" gives bit for bit; every other
// form (blanks ahead, "inf", "nan", hexadecimal, an exponent mark without digits) is left to sscanf
// itself. mingw-w64's "%lf" is not always correctly rounded (one unit in the last place off for
// some decimals of nine or more digits), so the Windows programs store the correctly rounded value
// there, and all three programs hold the same numbers.
bool ScanNumber(const char* begin, const char* end, double& value);
