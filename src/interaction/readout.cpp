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
#include "data/observation_marks.h"
#include "plot/phase_fold.h"
#include "plot/plot_composition.h"
#include "plot/plot_mapping.h"
#include "plot/view_options.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "window/platform.h"
#include "window/status_title.h"

namespace {

constexpr double MinutesPerDay = 1440.0;
// The star name, a series number, a date, a Julian Date, a phase, a magnitude, and the marks: a
// band and an observer of up to KeptFieldLength characters each, an uncertainty and "discrepant".
constexpr std::size_t ReadoutTitleSize = MaxStarNameLength + 112 + 2 * KeptFieldLength + 80;
// The plus-minus sign in the title's encoding.
constexpr const char* PlusMinus = TitleIsUtf8 ? "\xC2\xB1" : "\xB1";

struct Readout {
    bool held = false;
    unsigned pointerX = 0;
    unsigned pointerY = 0;
};

Readout readout;

struct StarName {
    const char* begin;
    int length;
};

// The file prefix is the folder of a star found by one of its files, which the title leaves out
// (StarFolderLength), the star name, "_" and the number of the last file tried.
StarName StarNameOf(const PlotState& state) {
    const char* underscore = std::strrchr(state.filePrefix, '_');
    const std::size_t end = underscore != nullptr ? static_cast<std::size_t>(underscore - state.filePrefix)
                                                  : std::strlen(state.filePrefix);
    const std::size_t begin = std::min(StarFolderLength(), end);
    return StarName{state.filePrefix + begin, static_cast<int>(end - begin)};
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

// "phase 0.734, ": the phase of the fold rounded to three decimals, and so within 0.000 to 0.999
// (a phase that rounds to 1 is phase 0 of the next cycle).
void WritePhase(double time, char* text, std::size_t size) {
    const long thousandths = std::lround(PhaseOf(CurrentFold(), time) * 1000.0) % 1000;
    std::snprintf(text, size, "phase 0.%03ld, ", thousandths);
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

// The marks of an observation of the load; none for a state that holds no marks column.
ObservationMarks MarksOf(const PlotState& state, int32_t index) {
    if (state.marksBase == 0) return ObservationMarks{0.0f, 0, 0, 0};
    return PoolMarks(state.marksBase)[index];
}

// What the file says of an observation beside its time and magnitude, each only when it says it:
// ", Vis., observer ABC, ±0.010, discrepant".
void AppendMarks(const ObservationMarks& marks, char* text, std::size_t size) {
    char band[KeptFieldLength + 3] = "";
    char observer[KeptFieldLength + 12] = "";
    char uncertainty[64] = "";
    if (marks.band != 0) std::snprintf(band, sizeof band, ", %s", BandText(marks.band));
    if (marks.observer != 0) std::snprintf(observer, sizeof observer, ", observer %s", ObserverText(marks.observer));
    if ((marks.flags & HasUncertainty) != 0) {
        std::snprintf(uncertainty, sizeof uncertainty, ", %s%.3f", PlusMinus, static_cast<double>(marks.uncertainty));
    }
    std::snprintf(text, size, "%s%s%s%s", band, observer, uncertainty, (marks.flags & Discrepant) != 0 ? ", discrepant" : "");
}

}  // namespace

ScreenPoint ScreenPosition(const PlotState& state, double abscissa, double magnitude) {
    // The composition's mapping into PlotUnits, with the magnitude mirrored within the window.
    double sceneX = DataToPlotUnits(state, 0, abscissa);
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
    auto folded = [&](int32_t j, int32_t cycle) {
        const ScreenPoint at = ScreenPosition(state, DrawnAbscissa(times[j], cycle), magnitudes[j]);
        if (!(at.x >= 0.0 && at.x < width && at.y >= 0.0 && at.y < height)) return Never;
        const double dx = at.x - pointerCentreX;
        const double dy = at.y - pointerCentreY;
        return dx * dx + dy * dy;
    };
    auto cost = [&](int32_t j) { return folded(j, 0); };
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
    const int32_t cycles = DrawnCycles();
    for (int32_t k = 1; k <= state.seriesCount; ++k) {
        const IndexRange drawn = DrawnRange(state, k);
        if (cycles > 1) {
            // The phase view: the abscissa is not in the order of the indices, so each observation
            // is looked at, at both of its marks.
            for (int32_t j = drawn.first; j < drawn.end; ++j) {
                for (int32_t cycle = 0; cycle < cycles; ++cycle) {
                    const double distance = folded(j, cycle);
                    if (distance < Never && (best.series == 0 || distance < bestDistance)) {
                        best = ObservationHit{k, j, cycle};
                        bestDistance = distance;
                    }
                }
            }
            continue;
        }
        const int32_t j = LeastWithin(summary, drawn.first, drawn.end, bound, cost);
        if (j < 0) continue;
        const double distance = cost(j);
        if (best.series == 0 || distance < bestDistance) {
            best = ObservationHit{k, j, 0};
            bestDistance = distance;
        }
    }
    return best;
}

void FormatReadout(const PlotState& state, const double* times, const double* magnitudes, const ObservationHit& hit,
                   char* text, std::size_t size) {
    const StarName name = StarNameOf(state);
    if (hit.series == 0) {
        std::snprintf(text, size, "%.*s, no observation in the window", name.length, name.begin);
        return;
    }
    double time = times[hit.index];
    char when[64] = "";
    DayNumber day = 0;
    int minute = 0;
    // With Julian Dates on the axis the Julian Date alone says when.
    const bool dates = CurrentViewOptions().timeLabels == TimeLabels::Calendar;
    if (dates && SplitTime(time, day, minute)) {
        char date[WholeDateSize];
        FormatWholeDate(day, date, sizeof date);
        std::snprintf(when, sizeof when, "%s %02d:%02d UT, ", date, minute / 60, minute % 60);
    }
    char phase[24] = "";
    if (PhaseViewShown()) WritePhase(time, phase, sizeof phase);
    const ObservationMarks marks = MarksOf(state, hit.index);
    const int written =
        std::snprintf(text, size, "%.*s, series %d: %sJD %.5f, %smagnitude %s%.3f%s", name.length, name.begin,
                      static_cast<int>(hit.series), when, JulianDateOfStoredTime(time), phase,
                      (marks.flags & FainterThan) != 0 ? "<" : "", magnitudes[hit.index],
                      (marks.flags & UncertainValue) != 0 ? ":" : "");
    if (written > 0 && static_cast<std::size_t>(written) < size) {
        AppendMarks(marks, text + written, size - static_cast<std::size_t>(written));
    }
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
