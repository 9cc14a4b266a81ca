#include "data/number_scan.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The longest field sscanf is handed: what a line of the line channel holds.
constexpr int LongestField = 260;

// Plain decimal text as "%lf" reads it: an optional sign, digits with an optional point, and an
// exponent with at least one digit. `stop` is where the scan ends; false for any other form.
bool IsPlainDecimal(const char* begin, const char* end, const char*& stop) {
    const char* p = begin;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    std::ptrdiff_t mantissaDigits = p - digits;
    if (p < end && *p == '.') {
        const char* fraction = ++p;
        while (p < end && *p >= '0' && *p <= '9') ++p;
        mantissaDigits += p - fraction;
    }
    if (mantissaDigits == 0) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (q == end || *q < '0' || *q > '9') return false;  // "%lf" decides how much of "12e" it takes
        while (q < end && *q >= '0' && *q <= '9') ++q;
        p = q;
    }
    if (p < end && (*p == 'x' || *p == 'X')) return false;  // "0x" begins hexadecimal
    stop = p;
    return true;
}

// 10^0 to 10^15, each exactly a double.
constexpr double ExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int ShortDecimalDigits = 15;

// A decimal of at most 15 digits and no exponent in [from, last) ("-" and a point allowed), correctly
// rounded: its digits and the power of ten of its fraction are both exact doubles, so their
// quotient, which IEEE division rounds correctly, is the correctly rounded value of the text, the
// value from_chars gives. False, with nothing read, for anything else; `after` receives where the
// decimal ends. The number formats of all exports are such decimals, and a division is a fraction
// of what from_chars costs.
bool ReadShortDecimal(const char* from, const char* last, double& value, const char*& after) {
    const char* p = from;
    const bool negative = p < last && *p == '-';
    if (negative) ++p;
    auto digitAt = [&] { return p < last && IsDecimalDigit(*p); };
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = 0;
    for (; digitAt() && count <= ShortDecimalDigits; ++p, ++count) digits = digits * 10 + static_cast<unsigned>(*p - '0');
    if (p < last && *p == '.') {
        for (++p; digitAt() && count <= ShortDecimalDigits; ++p, ++count, ++fraction) {
            digits = digits * 10 + static_cast<unsigned>(*p - '0');
        }
    }
    if (count == 0 || count > ShortDecimalDigits || (p < last && (*p == 'e' || *p == 'E'))) return false;
    const double magnitude = static_cast<double>(digits) / ExactPowersOfTen[fraction];
    value = negative ? -magnitude : magnitude;
    after = p;
    return true;
}

bool ScanWithSscanf(const char* begin, const char* end, double& value) {
    char text[LongestField];
    std::size_t n = static_cast<std::size_t>(end - begin);
    if (n >= sizeof text) n = sizeof text - 1;
    std::memcpy(text, begin, n);
    text[n] = '\0';
    return std::sscanf(text, "%lf", &value) == 1;
}

// The plain decimal [begin, stop) of the field [begin, end) as "%lf" reads it: correctly rounded
// by from_chars, and by sscanf itself where from_chars does not give it (beyond the double range).
bool ReadPlainDecimal(const char* begin, const char* stop, const char* end, double& value) {
    // from_chars reads a leading "-" but not a leading "+".
    const char* from = *begin == '+' ? begin + 1 : begin;
    const char* shortEnd = nullptr;
    if (ReadShortDecimal(from, stop, value, shortEnd) && shortEnd == stop) return true;
    std::from_chars_result result = std::from_chars(from, stop, value, std::chars_format::general);
    if (result.ec == std::errc() && result.ptr == stop) return true;
    return ScanWithSscanf(begin, end, value);
}

}  // namespace

bool ScanNumber(const char* begin, const char* end, double& value) {
    const char* stop = nullptr;
    if (IsPlainDecimal(begin, end, stop)) return ReadPlainDecimal(begin, stop, end, value);
    return ScanWithSscanf(begin, end, value);
}

bool ScanField(const char* begin, const char* fieldEnd, double& value) {
    const char* end = fieldEnd;
    while (end > begin && (end[-1] == '\n' || end[-1] == '\r')) --end;
    if (end > begin && end[-1] == ':') --end;
    // A short decimal that fills the field, and from_chars reading the whole field to a finite
    // value, are the plain decimal read below, without the scan before it; a leading "+" (which
    // from_chars does not take) and every failure go the long way.
    const char* shortEnd = nullptr;
    if (ReadShortDecimal(begin, end, value, shortEnd) && shortEnd == end) return true;
    if (begin < end && *begin != '+') {
        std::from_chars_result result = std::from_chars(begin, end, value, std::chars_format::general);
        if (result.ec == std::errc() && result.ptr == end && std::isfinite(value)) return true;
    }
    const char* stop = nullptr;
    return IsPlainDecimal(begin, end, stop) && stop == end && ReadPlainDecimal(begin, end, end, value) &&
           std::isfinite(value);
}

bool ReadWholeField(const char* from, const char* bufferEnd, double& value, const char*& after) {
    if (*from == '+') return false;
    bool read = ReadShortDecimal(from, bufferEnd, value, after);
    if (!read) {
        std::from_chars_result result = std::from_chars(from, bufferEnd, value, std::chars_format::general);
        after = result.ptr;
        read = result.ec == std::errc() && std::isfinite(value);
    }
    const char c = *after;
    return read && (IsFieldDelimiter(c) || c == '\0' || (c == '\n' && after[1] == '\0'));
}

bool IsUnsignedDecimal(std::string_view text) {
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (IsDecimalDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// The whole text is read, however long: a line's field never holds more than a line does, but a
// command line may, and a value cut to its first digits would be another value.
bool ReadUserDecimal(std::string_view text, bool sign, double& value) {
    const bool signed_ = sign && !text.empty() && (text[0] == '-' || text[0] == '+');
    const std::string_view digits = text.substr(signed_ ? 1 : 0);
    if (!IsUnsignedDecimal(digits)) return false;
    double magnitude = 0.0;
    const std::from_chars_result result =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || !std::isfinite(magnitude)) return false;
    value = signed_ && text[0] == '-' ? -magnitude : magnitude;
    return true;
}
