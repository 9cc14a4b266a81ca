#include "snapshot/view_range.h"

#include <algorithm>
#include <cmath>

#include "data/julian_date.h"
#include "data/number_scan.h"
#include "plot/scene_rebuild.h"

namespace {

bool SplitAtColon(const std::string& text, std::string& first, std::string& second) {
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    first = text.substr(0, colon);
    second = text.substr(colon + 1);
    return true;
}

bool ParseMagnitude(const std::string& text, double& magnitude) { return ReadUserDecimal(text, true, magnitude); }

// Two ends closer than this share of their size could not be told apart from their own rounding
// on the way to the picture (the ends and every observation are mapped relative to the width).
constexpr double LeastWidthOfTheEnds = 1e-9;

// Whether the view shows [low, high] as it is: the rebuild moves or widens a range beyond its
// limits, and no range narrower than a billionth of its ends is drawn true.
bool ShownAsAsked(double low, double high) {
    const double size = std::max(std::fabs(low), std::fabs(high));
    const double width = high - low;
    return size <= MaxViewEnd && width >= MinViewWidth && width >= LeastWidthOfTheEnds * size;
}

}  // namespace

bool ParseTimeRange(const std::string& text, double& from, double& to) {
    std::string first, second;
    return SplitAtColon(text, first, second) && ReadJulianDate(first, from) && ReadJulianDate(second, to) &&
           ShownAsAsked(from, to);
}

bool ParseMagnitudeRange(const std::string& text, double& bright, double& faint) {
    std::string first, second;
    return SplitAtColon(text, first, second) && ParseMagnitude(first, bright) && ParseMagnitude(second, faint) &&
           ShownAsAsked(bright, faint);
}
