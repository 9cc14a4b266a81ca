#include "plot/phase_fold.h"

#include "data/array_pool.h"

namespace {

PhaseFold fold;

// The earliest of the brightest (smallest) magnitudes of series 1; 0 for an empty series, whose
// phase view draws no observation.
double BrightestTime(const PlotState& state) {
    if (state.pointCount < 1) return 0.0;
    const double* times = PoolDouble(state.timeBase);
    const double* magnitudes = PoolDouble(state.magnitudeBase);
    int32_t brightest = 0;
    for (int32_t j = 1; j < state.pointCount; ++j) {
        const bool brighter = magnitudes[j] < magnitudes[brightest];
        const bool earlierTie = magnitudes[j] == magnitudes[brightest] && times[j] < times[brightest];
        if (brighter || earlierTie) brightest = j;
    }
    return times[brightest];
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
