// The star's files read on a thread of their own while the window and its GL context are made.
// The thread runs the loader, and nothing else, on a plot state of its own; until that state is
// taken, nothing else of the program touches the observation columns or the line channel, and the
// program draws nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "base/plot_state.h"

// Starts `load` (a call of the loader) on a copy of `parsed`, a state the command line was parsed
// into.
void StartReadingStar(const PlotState& parsed, std::function<int32_t(PlotState&)> load);
// Whether a reading was started and is not taken yet.
bool ReadingStar();
// Waits for the reading and puts the state it loaded into `into`; returns what the load
// returned.
int32_t TakeReadStar(PlotState& into);
