// The fold of a periodic star's observations on its period, and which of the two views is shown.
// The phase view draws each observation at its phase, the time since the epoch in periods taken
// modulo 1, and once more a cycle later, so that two whole cycles stand side by side; the time view
// draws it at its time. The fold is a mapping of each observation's time, computed where it is
// drawn: nothing is stored per observation. The composition, the rebuild, the tick layout and the
// readout ask which view is shown; T changes it.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/plot_state.h"
#include "plot/view_options.h"

struct PhaseFold {
    bool folded = false;      // a period was given: there is a phase view
    double period = 0.0;      // days
    double epoch = 0.0;       // the stored time of phase 0
    bool phaseShown = false;  // the phase view is shown rather than the time view
};

const PhaseFold& CurrentFold();

// After each read of the star: the period and the epoch of `options` (none without a period).
// Without an epoch, phase 0 is at maximum light: the time of the brightest observation of series 1
// that was seen (a fainter-than value is a limit; only a series of limits alone takes the
// brightest of them), the earliest of equally bright ones (so that the order the file is stored in
// does not decide). The view shown stays as it is.
void FoldStar(const PlotState& state, const ViewOptions& options);
// Shows the phase view (when there is one) or the time view.
void ShowPhaseView(bool shown);
bool PhaseViewShown();

// The phase of a stored time, (time - epoch) / period modulo 1, in [0, 1). A time so far from the
// epoch that the quotient keeps no fraction is at phase 0; so is one whose quotient overflows the
// doubles (a hostile file's), and one just before a whole cycle whose phase rounds to 1.
inline double PhaseOf(const PhaseFold& fold, double time) {
    const double cycles = (time - fold.epoch) / fold.period;
    const double phase = cycles - std::floor(cycles);
    return phase >= 0.0 && phase < 1.0 ? phase : 0.0;
}

// The two cycles the phase view draws: each observation's first mark at its phase taken within
// FirstCyclePhase to FirstCyclePhase + 1 (phase 0, maximum light by default, in the middle), its
// second mark a cycle later.
constexpr double FirstCyclePhase = -0.5;
constexpr double LastCyclePhase = 1.5;
inline double FoldedPhase(double phase) { return phase < FirstCyclePhase + 1.0 ? phase : phase - 1.0; }

// How many marks the view shown draws of each observation, and where mark `cycle` (0 to that - 1)
// of an observation at stored time `time` stands along the horizontal axis: its time in the time
// view; its folded phase, and a cycle later, in the phase view.
int32_t DrawnCycles();
double DrawnAbscissa(double time, int32_t cycle);

// No period, the time view, as before any start-up. Tests only.
void ResetPhaseFoldForTests();
