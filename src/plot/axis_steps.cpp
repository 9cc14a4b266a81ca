#include "plot/axis_steps.h"

#include <algorithm>
#include <cmath>

#include "base/checked_truncation.h"
#include "plot/phase_fold.h"
#include "plot/plot_mapping.h"

namespace {

// Element 0 stands for a mantissa rounded up to 10; the searches walk elements 1 to 3, falling.
constexpr double CoarseStepTable[4] = {1, 5, 2, 1};

// A finite range needs one pass per significant digit of its smaller end that lies above the
// range's width, so about 17 at most; ranges that are not numbers would never end the search.
constexpr int MaxOriginPasses = 64;

// The largest decimal exponent of a scale is about 330 either way; only the infinite scale of a
// value below the normal double range goes beyond.
constexpr double MaxLabelExponent = 400.0;

// 10^n by repeated squaring; 1 for n = 0.
double PowerOfTen(int32_t n) {
    double result = 1.0;
    double factor = 10.0;
    for (; n > 0; n >>= 1) {
        if (n & 1) result *= factor;
        factor *= factor;
    }
    return result;
}

// A range of zero width is widened upwards by a hundred-thousandth of its value and a millionth.
void WidenZeroWidth(PlotState& state, int axis) {
    double lo = LowerEnd(state.dataRange, axis);
    double& hi = UpperEnd(state.dataRange, axis);
    if (lo == hi) hi = std::fabs(lo) * 0.00001 + (lo + 0.000001);
}

// The round value that anchors the grid of a range that does not contain zero. Each pass that finds
// no round value between the smaller end and 90 % of the way to the larger one moves the leading
// digit into the shift and searches the remainder, one decimal further down.
void SearchOrigin(PlotState& state, int axis, double lo, double hi, int small) {
    double (&w)[2] = state.axisWork;
    double& shift = state.stepWork[0];
    double& limit = state.stepWork[1];
    double& candidate = state.stepWork[2];
    double& scale = state.stepWork[3];
    double& origin = state.axisOrigin[axis];

    w[0] = std::fabs(lo);
    w[1] = std::fabs(hi);
    if (0.05 * w[1] > w[0]) w[0] = 0.05 * w[1];
    shift = 0.0;
    for (int pass = 0;; ++pass) {
        limit = w[small] + (w[1 - small] - w[small]) * 0.9;
        bool found = false;
        for (int32_t mode = StepPowerOfTen; mode >= StepLeadingDigit && !found; --mode) {
            double r = NiceStep(w[small], scale, mode);
            candidate = r / scale;
            origin = candidate;
            if (mode == StepLeadingDigit && std::fabs(w[small]) != candidate) origin = (r + 1) / scale;
            found = limit >= origin;
        }
        if (found || pass == MaxOriginPasses) break;
        shift += candidate;
        state.labelDecimals[axis] += 1;
        w[0] -= candidate;
        w[1] -= candidate;
    }
    origin = std::fabs(shift + origin);
    if (lo < 0) origin = -origin;
}

void MapAxis(PlotState& state, int axis, double lo, double hi) {
    double windowLower = LowerEnd(state.unitWindow, axis);
    double windowUpper = UpperEnd(state.unitWindow, axis);
    state.axisScale[axis] = (windowUpper - windowLower) / (hi - lo);
    state.axisOffset[axis] = SaturateToInt32((state.axisOrigin[axis] - lo) * state.axisScale[axis] + windowLower);
}

// 1, 2 or 4 times a power of ten, over 20: a 5 from the rounding becomes 4.
void ChooseGridStep(PlotState& state, int axis, double lo, double hi) {
    double scale = 0.0;
    double r = NiceStep(hi - lo, scale, StepOneTwoFive);
    double m = r < 4 ? r : 4;
    state.tickStep[axis] = m / (scale * 20);
    state.tickSpacing[axis] = state.tickStep[axis] * state.axisScale[axis] * 1.0001;
}

// Decimals and characters of the numeric labels, judged from the smaller end and its mirror image
// beyond the larger end (the farthest value a label may show once the view is panned).
void ChooseLabelFormat(PlotState& state, int axis, double lo, double hi, int small, bool cross) {
    const double ends[2] = {lo, hi};
    double smallScale = 0.0;
    double mirrorScale = 0.0;
    NiceStep(ends[small], smallScale, StepPowerOfTen);
    double mirror = 2 * ends[1 - small] - ends[small];
    NiceStep(mirror, mirrorScale, StepPowerOfTen);

    bool sign = mirror < 0 ||
                (cross && (mirrorScale == smallScale || (std::fabs(ends[small]) < 1 && std::fabs(mirror) >= 1)));
    double exponent = std::log10(mirrorScale) * -1.01;
    int32_t e = static_cast<int32_t>(std::fmin(std::fmax(exponent, -MaxLabelExponent), MaxLabelExponent));

    int32_t& decimals = state.labelDecimals[axis];
    decimals = std::max(decimals - e, 0);
    if (1.0 / PowerOfTen(decimals) > state.tickStep[axis]) decimals += 1;
    state.labelLength[axis] = std::max(e, 1) + decimals + (sign ? 1 : 0) + 1;
}

void LayoutAxis(PlotState& state, int axis) {
    WidenZeroWidth(state, axis);
    double lo = LowerEnd(state.dataRange, axis);
    double hi = UpperEnd(state.dataRange, axis);
    int small = std::fabs(lo) > std::fabs(hi) ? 1 : 0;
    state.axisOrigin[axis] = 0.0;
    state.labelDecimals[axis] = 2;
    bool cross = lo * hi < 0;
    if (!cross) SearchOrigin(state, axis, lo, hi, small);
    MapAxis(state, axis, lo, hi);
    ChooseGridStep(state, axis, lo, hi);
    ChooseLabelFormat(state, axis, lo, hi, small, cross);
}

}  // namespace

double NiceStep(double value, double& scale, int32_t mode) {
    const bool searched = mode == StepOneTwoFive || mode == StepPowerOfTen;
    scale = 1e10;
    double a = std::fabs(value);
    // Zero has no power of ten; neither has a value that is not finite, which would never leave the
    // normalising loop below: both give the result of zero. A mode without a rule of its own rounds
    // like the leading-digit mode.
    if (a == 0 || !std::isfinite(a)) return searched ? 1 : 0;

    scale = 1;
    const double factor = a >= 10 ? 0.1 : 10;
    while (a < 1 || a >= 10) {
        scale = factor * scale;
        a = a * factor;
    }
    double lead = std::floor(a);
    if (!searched) return lead;

    const int32_t first = mode == StepOneTwoFive ? 1 : 3;
    int32_t i = first;
    for (; i < 4; ++i) {
        if (CoarseStepTable[i] < a) break;
        if (CoarseStepTable[i] == a) return CoarseStepTable[i];
    }
    if (i == first) scale *= 0.1;
    return CoarseStepTable[i - first];
}

// A time label is a date, 10 characters; the phases are numbers, laid out as the magnitudes are.
void LayoutTicks(PlotState& state) {
    LayoutAxis(state, 0);
    LayoutAxis(state, 1);
    if (!PhaseViewShown()) state.labelLength[0] = 10;
}
