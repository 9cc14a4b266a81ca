// Reads the numbered observation files of one star into the observation columns of the pool.
#pragma once

#include "plot/plot_state.h"

// The reference date of the time shift: a stored time counts days since 31/12/1899 0 h UT.
extern const char ReferenceDate[];

// 0 when the first file cannot be opened, 1 otherwise (also when no line was accepted).
int32_t LoadObservations(PlotState& state);

// Whether the first series is to be reversed, by the given ordering rule.
bool ShouldReverseFirstSeries(FirstSeriesOrder rule, bool bandChosen, double firstTime, double lastTime);
