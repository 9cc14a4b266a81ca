// Conversions of computed doubles to int32. Converting a double that is not a number, or lies
// outside the int32 range, is undefined behaviour in C++; zooms can make such values (ranges of
// zero or absurd width), so every conversion of a computed double to int goes through these.
#pragma once

#include <cstdint>

// Truncation toward zero; false (and `result` untouched) when the result would not be an int32.
inline bool TruncateToInt32(double value, int32_t& result) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
    result = static_cast<int32_t>(value);
    return true;
}

// Truncation toward zero, held at the int32 limits; 0 for a value that is not a number.
inline int32_t SaturateToInt32(double value) {
    if (value != value) return 0;
    if (value <= -2147483648.0) return INT32_MIN;
    if (value >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(value);
}
