#include "interaction/readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/checked_truncation.h"
#include "data/array_pool.h"
#include "data/calendar.h"
#include "data/column_summary.h"
#include "data/julian_date.h"
#include "plot/plot_composition.h"
#include "plot/plot_mapping.h"
#include "window/platform.h"
#include "window/status_title.h"

namespace {

constexpr double MinutesPerDay = 1440.0;
// The star name, a series number, a date, a Julian Date and a magnitude.
constexpr std::size_t ReadoutTitleSize = MaxStarNameLength + 96;

struct Readout {
    bool held = false;
    unsigned pointerX = 0;
    unsigned pointerY = 0;
};

Readout readout;

// The file prefix is the star name, "_" and the number of the last file tried.
int StarNameLength(const PlotState& state) {
    const char* underscore = std::strrchr(state.filePrefix, '_');
    return static_cast<int>(underscore != nullptr ? underscore - state.filePrefix : std::strlen(state.filePrefix));
}

// The day and the minute of the day of a stored time rounded to the minute; false when the day
// is not an int32 day number.
bool SplitTime(double time, DayNumber& day, int& minute) {
    double minutes = std::floor(time * MinutesPerDay + 0.5);
    double days = std::floor(minutes / MinutesPerDay);
    if (!TruncateToInt32(days, day)) return false;
    minute = static_cast<int>(minutes - days * MinutesPerDay);
    return true;
}

const double* Times(const PlotState& state) { return PoolDouble(state.timeBase); }
const double* Magnitudes(const PlotState& state) { return PoolDouble(state.magnitudeBase); }

void ShowReadout(PlotState& state) {
    char text[ReadoutTitleSize];
    FormatReadout(state, Times(state), Magnitudes(state), MarkedObservation(), text, sizeof text);
    ShowStatusTitle(text);
}

// Searches at the pointer; the overlay is painted again when the mark moved to another observation.
bool Search(PlotState& state) {
    ObservationHit hit =
        FindNearestObservation(state, Times(state), Magnitudes(state), readout.pointerX, readout.pointerY);
    bool changed = !(hit == MarkedObservation());
    MarkObservation(hit);
    if (changed) RequestRepaint();
    return changed;
}

}  // namespace

ScreenPoint ScreenPosition(const PlotState& state, double time, double magnitude) {
    // The composition's mapping into PlotUnits, with the magnitude mirrored within the window.
    double sceneX = DataToPlotUnits(state, 0, time);
    double sceneY = MirrorWithin(state.unitWindow, DataToPlotUnits(state, 1, magnitude));
    // The projection onto the viewport, which is the whole client area; GL counts its rows from
    // the bottom.
    const UnitRect& p = state.projection;
    const Viewport& v = state.viewport;
    double x = (sceneX - p.left) / (p.right - p.left) * v.width;
    double rowFromBottom = (sceneY - p.bottom) / (p.top - p.bottom) * v.height;
    return ScreenPoint{x, v.height - rowFromBottom};
}

ObservationHit FindNearestObservation(const PlotState& state, const double* times, const double* magnitudes,
                                      unsigned pixelX, unsigned pixelY) {
    ObservationHit best{0, 0};
    // The scene draws no series without an observation in the first.
    if (state.pointCount < 1) return best;
    const double pointerCentreX = pixelX + 0.5;
    const double pointerCentreY = pixelY + 0.5;
    const double width = state.viewport.width;
    const double height = state.viewport.height;
    constexpr double Never = std::numeric_limits<double>::infinity();
    // Written so that a position that is not a number (a degenerate projection) is outside.
    auto cost = [&](int32_t j) {
        const ScreenPoint at = ScreenPosition(state, times[j], magnitudes[j]);
        if (!(at.x >= 0.0 && at.x < width && at.y >= 0.0 && at.y < height)) return Never;
        const double dx = at.x - pointerCentreX;
        const double dy = at.y - pointerCentreY;
        return dx * dx + dy * dy;
    };
    // The screen position maps time and magnitude each on its own and never turns back, so a
    // block's screen box is that of its extremes: no observation of it is nearer than the box.
    auto bound = [&](const SummaryBlock& block) {
        const ScreenPoint a = ScreenPosition(state, times[block.earliest], magnitudes[block.lowest]);
        const ScreenPoint b = ScreenPosition(state, times[block.latest], magnitudes[block.highest]);
        const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        const double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        if (right < 0.0 || left >= width || bottom < 0.0 || top >= height) return Never;
        const double dx = std::max({0.0, left - pointerCentreX, pointerCentreX - right});
        const double dy = std::max({0.0, top - pointerCentreY, pointerCentreY - bottom});
        return dx * dx + dy * dy;
    };
    const ColumnSummary& summary = SummaryOfColumns(times, magnitudes, state.seriesStart[state.seriesCount + 1]);
    double bestDistance = 0.0;
    for (int32_t k = 1; k <= state.seriesCount; ++k) {
        const IndexRange drawn = DrawnRange(state, k);
        const int32_t j = LeastWithin(summary, drawn.first, drawn.end, bound, cost);
        if (j < 0) continue;
        const double distance = cost(j);
        if (best.series == 0 || distance < bestDistance) {
            best = ObservationHit{k, j};
            bestDistance = distance;
        }
    }
    return best;
}

void FormatReadout(const PlotState& state, const double* times, const double* magnitudes, const ObservationHit& hit,
                   char* text, std::size_t size) {
    const int nameLength = StarNameLength(state);
    if (hit.series == 0) {
        std::snprintf(text, size, "%.*s, no observation in the window", nameLength, state.filePrefix);
        return;
    }
    double time = times[hit.index];
    char when[40] = "";
    DayNumber day = 0;
    int minute = 0;
    if (SplitTime(time, day, minute)) {
        char date[11];
        FormatDate(day, date);
        std::snprintf(when, sizeof when, "%s %02d:%02d UT, ", date, minute / 60, minute % 60);
    }
    std::snprintf(text, size, "%.*s, series %d: %sJD %.5f, magnitude %.3f", nameLength, state.filePrefix,
                  static_cast<int>(hit.series), when, JulianDateOfStoredTime(time), magnitudes[hit.index]);
}

void TrackReadout(PlotState& state, bool buttonHeld, unsigned pixelX, unsigned pixelY) {
    if (!buttonHeld) {
        if (!readout.held) return;
        readout.held = false;
        MarkObservation(ObservationHit{0, 0});
        RestoreUsualTitle();
        RequestRepaint();
        return;
    }
    bool pressed = !readout.held;
    bool moved = pressed || pixelX != readout.pointerX || pixelY != readout.pointerY;
    readout.held = true;
    readout.pointerX = pixelX;
    readout.pointerY = pixelY;
    if (!moved) return;
    if (Search(state) || pressed) ShowReadout(state);
}

void RefreshReadout(PlotState& state, bool retitle) {
    if (!readout.held) return;
    if (Search(state) || retitle) ShowReadout(state);
}

void ResetReadoutForTests() { readout = Readout{}; }
