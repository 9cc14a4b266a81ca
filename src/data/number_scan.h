// The numbers of an observation line, read as the C scan format "%lf" reads them, and quickly.
#pragma once

#include <string_view>

// The field delimiters of a line: blank, comma and tab.
inline bool IsFieldDelimiter(char c) { return c == ' ' || c == ',' || c == '\t'; }
inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a number from the start of the field [begin, end) as the C scan format "%lf" reads that
// text; false when "%lf" would not scan it. Plain decimal text (sign, digits, point, exponent) is
// read correctly rounded without sscanf, which is what glibc's "%lf" gives bit for bit; every other
// form (blanks ahead, "inf", "nan", hexadecimal, an exponent mark without digits) is left to sscanf
// itself. mingw-w64's "%lf" is not always correctly rounded (one unit in the last place off for
// some decimals of nine or more digits), so the Windows programs store the correctly rounded value
// there, and all three programs hold the same numbers.
bool ScanNumber(const char* begin, const char* end, double& value);

// The finite number that fills the field [begin, end), apart from a trailing ":" (an uncertain
// value) and the line's end; false for any other field. "5;0" of a semicolon-separated export with
// decimal commas is no number.
bool ScanField(const char* begin, const char* end, double& value);

// A finite number that from_chars reads from `from` up to the end of its field (a delimiter, the
// line's end, or its newline and then the end), the value ScanField reads of that field; false in
// any other case. `after` receives where the number ends.
bool ReadWholeField(const char* from, const char* bufferEnd, double& value, const char*& after);

// Digits with at most one point among or after them, and at least one digit: a plain decimal as a
// user writes it on a command line, without sign or exponent.
bool IsUnsignedDecimal(std::string_view text);
// The finite value of a plain decimal written by a user, with a leading "+" or "-" when `sign`
// allows one, correctly rounded as ScanNumber reads a plain decimal; false for any other text and
// for a value beyond the doubles.
bool ReadUserDecimal(std::string_view text, bool sign, double& value);
