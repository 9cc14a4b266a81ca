#include "plot/phase_fold.h"

#include "data/array_pool.h"
#include "data/observation_marks.h"

namespace {

PhaseFold fold;

// A fainter-than value is a limit the star was not seen at, however bright: no maximum.
bool SeenAt(const PlotState& state, int32_t j) {
    return state.marksBase == 0 || (PoolMarks(state.marksBase + j)->flags & FainterThan) == 0;
}

// The earliest of the brightest (smallest) magnitudes of series 1, among the observations seen
// when `seenOnly`; -1 for none.
int32_t Brightest(const PlotState& state, bool seenOnly) {
    const double* times = PoolDouble(state.timeBase);
    const double* magnitudes = PoolDouble(state.magnitudeBase);
    int32_t brightest = -1;
    for (int32_t j = 0; j < state.pointCount; ++j) {
        if (seenOnly && !SeenAt(state, j)) continue;
        const bool earlierTie = brightest >= 0 && magnitudes[j] == magnitudes[brightest] && times[j] < times[brightest];
        if (brightest < 0 || magnitudes[j] < magnitudes[brightest] || earlierTie) brightest = j;
    }
    return brightest;
}

// Phase 0 at maximum light: the brightest observation seen, or of all when series 1 holds only
// limits; 0 for an empty series, whose phase view draws no observation.
double BrightestTime(const PlotState& state) {
    if (state.pointCount < 1) return 0.0;
    int32_t brightest = Brightest(state, true);
    if (brightest < 0) brightest = Brightest(state, false);
    return PoolDouble(state.timeBase)[brightest];
}

}  // namespace

const PhaseFold& CurrentFold() { return fold; }

void FoldStar(const PlotState& state, const ViewOptions& options) {
    fold.folded = options.periodGiven;
    fold.period = options.periodGiven ? options.period : 0.0;
    fold.epoch = !options.periodGiven ? 0.0 : options.epochGiven ? options.epoch : BrightestTime(state);
    fold.phaseShown = fold.phaseShown && fold.folded;
}

void ShowPhaseView(bool shown) { fold.phaseShown = shown && fold.folded; }

bool PhaseViewShown() { return fold.phaseShown; }

int32_t DrawnCycles() { return fold.phaseShown ? 2 : 1; }

double DrawnAbscissa(double time, int32_t cycle) {
    return fold.phaseShown ? FoldedPhase(PhaseOf(fold, time)) + cycle : time;
}

void ResetPhaseFoldForTests() { fold = PhaseFold{}; }
