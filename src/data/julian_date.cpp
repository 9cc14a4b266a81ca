#include "data/julian_date.h"

#include "data/calendar.h"
#include "data/number_scan.h"

const char ReferenceDate[] = "21/08/2013";

namespace {

// The Julian Date of ReferenceDate at 0 h UT, less JulianDayOffset.
constexpr double ReferenceReducedJulianDate = 56525.5;

}  // namespace

bool IsWholeJulianDate(const char* text, std::size_t length) {
    return length > 2 && IsDecimalDigit(text[0]) && IsDecimalDigit(text[1]) && !IsFieldDelimiter(text[2]) &&
           !(text[0] == '2' && text[1] == '4');
}

double StoredTimeShift() { return ParseDate(ReferenceDate) - ReferenceReducedJulianDate; }

double StoredTimeOfReducedJulianDate(double reduced) { return reduced + StoredTimeShift(); }

// The Julian Date of day 0, JulianDayOffset less the shift, is exact: one rounding, of the sum.
double JulianDateOfStoredTime(double storedTime) { return storedTime + (JulianDayOffset - StoredTimeShift()); }

bool ReadJulianDate(std::string_view text, double& storedTime) {
    const bool threeDigits =
        text.size() >= 3 && IsDecimalDigit(text[0]) && IsDecimalDigit(text[1]) && IsDecimalDigit(text[2]);
    if (!threeDigits) return false;
    const bool whole = IsWholeJulianDate(text.data(), text.size());
    double read = 0.0;
    if (!ReadUserDecimal(whole ? text : text.substr(2), false, read)) return false;
    storedTime = StoredTimeOfReducedJulianDate(whole ? read - JulianDayOffset : read);
    return true;
}
