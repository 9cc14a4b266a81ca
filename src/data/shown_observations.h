// Which of the loaded observations the plot state holds. All of them, or all but the fainter-than
// values, the discrepant ones, or both: then the columns, the series starts, the first series'
// count and order are exactly those a load of the same files without those lines gives, so that
// everything that reads the plot state (the first view, the joins, the view commands, the sweep,
// the readout) sees the star as if those lines were not in the files. Those left out wait beside
// the columns, in file order, and come back in their places when shown again, so that switching
// costs no reading of the files and keeps the time and magnitude range the view holds.
#pragma once

#include <cstdint>
#include <vector>

#include "base/plot_state.h"
#include "data/observation_marks.h"

struct HiddenKinds {
    bool fainter = false;     // the fainter-than values (MarkFlag FainterThan)
    bool discrepant = false;  // the observations flagged discrepant (MarkFlag Discrepant)
    bool operator==(const HiddenKinds& other) const {
        return fainter == other.fainter && discrepant == other.discrepant;
    }
};

struct HiddenObservation {
    double time;
    double magnitude;
    ObservationMarks marks;
    int32_t index;  // among all the loaded observations, in file order
};

// What the module holds beside the plot state's columns.
struct ShownObservations {
    HiddenKinds hidden;
    // The first series is reversed from file order.
    bool firstReversed = false;
    // The series starts of the load with nothing left out.
    int32_t loadedSeriesStart[MaxObservationFiles + 2] = {};
    // Those left out, in file order.
    std::vector<HiddenObservation> left;
};

// The loader's last step: the columns hold every observation of the load in file order, the
// series starts say where each series begins. Forgets what an earlier load left out, leaves out
// `hidden` and puts the first series into ascending order by the build's rule. A load that read no
// file leaves the state alone.
void ShowLoadedObservations(PlotState& state, HiddenKinds hidden);

// Leaves out `hidden` of the loaded observations, and shows all others, as ShowLoadedObservations
// would have after the load. Sets visibleFirst 0 and visibleCount to the first series' count as the
// load does: the caller then rebuilds the scene for the range it keeps. Indices of observations
// held before (a readout's hit) are stale.
void ShowObservations(PlotState& state, HiddenKinds hidden);

// What is left out now, and how many observations.
HiddenKinds HiddenObservationKinds();
int32_t HiddenObservationCount();

// Whether an observation with these marks is one of `hidden`.
bool IsHidden(uint8_t markFlags, HiddenKinds hidden);

const ShownObservations& CurrentShownObservations();
// Puts back what the module held with the plot state of a test's own copy. Tests only.
void RestoreShownObservationsForTests(const ShownObservations& saved);

// Nothing loaded, nothing left out. Tests only.
void ResetShownObservationsForTests();
