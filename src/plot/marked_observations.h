// How the options after the star name draw some observations unlike the others of their series:
// a fainter-than as a limit mark, joined to neither neighbour (Fainter=mark, key F); a discrepant
// observation and the joins to and from it in the grey of the palette (Discrepant=grey, key D); a
// bar of plus and minus the uncertainty through each observation that has one (Errors=on, key E).
// A series none of whose drawn observations these options touch is drawn as without them, and the
// other observations of a series they touch are drawn as the definition draws them, but that one
// after a limit mark starts a run.
//
// Every mark, join and bar goes through the series' Reduction, in the order the literal scene
// draws them: per observation its join or its mark, then its bar.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/plot_state.h"
#include "data/observation_marks.h"
#include "plot/pixel_reduction.h"
#include "plot/plot_mapping.h"

// The palette's grey that discrepant observations are drawn in.
constexpr int32_t DiscrepantColour = 35;
// The limit mark: an open triangle pointing down, its upper edge at the value, in PlotUnits.
constexpr float LimitHalfWidth = 16.0f;
constexpr float LimitDepth = 40.0f;

// The observations of one series that the scene draws, first to last - 1, and how it draws them.
struct SeriesRuns {
    const double* times;
    const double* magnitudes;
    int32_t first;
    int32_t last;
    double joinGap;
    ObservationMapping place;
    DrawStyle style;

    // Closer in time to the observation before than the join gap: joined to it; otherwise a run
    // starts there.
    bool Joined(int32_t j) const { return j != first && std::fabs(times[j] - times[j - 1]) < joinGap; }
    Vertex At(int32_t j) const { return place(times[j], magnitudes[j]); }
};

// What the options draw otherwise, as the MarkFlag bits they look at, and the marks column.
struct MarkedLooks {
    const ObservationMarks* marks = nullptr;
    uint8_t flags = 0;  // FainterThan, Discrepant, HasUncertainty: those the options draw their own way

    bool Limit(int32_t j) const { return Has(FainterThan, j); }
    bool Grey(int32_t j) const { return Has(Discrepant, j); }
    bool Bar(int32_t j) const { return Has(HasUncertainty, j); }
    // Without flags there may be no marks column to look into.
    bool Has(uint8_t flag, int32_t j) const { return (flags & flag) != 0 && (marks[j].flags & flag) != 0; }
};

// What the current options draw otherwise among observations first to last - 1 of `state`; no
// flags when none of them is drawn otherwise (or the state holds no marks column).
MarkedLooks MarkedLooksOf(const PlotState& state, int32_t first, int32_t last);

// The diamond that marks the start of a run, filled.
void DrawDiamond(Reduction& reduction, const Vertex& centre, const DrawStyle& style);

// The series of `runs` with the looks of `looks`, leaving out, as the plain series does, what lies
// beyond one edge of `drawnWithin`. Returns the primitives the whole scene draws of it.
int64_t DrawMarkedObservations(Reduction& reduction, const SeriesRuns& runs, const MarkedLooks& looks,
                               const UnitRect& drawnWithin);

// Observation j of the phase view at `at` (one of its two marks): its diamond or its limit mark,
// then its bar, in grey when discrepant.
void DrawFoldedObservation(Reduction& reduction, const MarkedLooks& looks, int32_t j, const Vertex& at,
                           const AxisMapping& magnitudeMapping, const UnitRect& window, double magnitude,
                           const DrawStyle& style);
