// Reads the numbered observation files of one star into the observation columns of the pool.
#pragma once

#include "base/plot_state.h"

// 0 when the first file cannot be opened, 1 otherwise (also when no line was accepted).
int32_t LoadObservations(PlotState& state);
// Reads the one export `fileName` as the first series, with the band of `state`, and no further
// file; `filePrefix` is left as it is. The result as LoadObservations gives it.
int32_t LoadSingleExport(PlotState& state, const char* fileName);
// The viewing and animation defaults a load sets first, and nothing else: the state of a star of
// which nothing is read.
void SetViewingDefaults(PlotState& state);

// How the first series is put into ascending time order. Lumicurve32.exe reverses the first file
// whenever no band was chosen; the other programs reverse it when it runs from late to early.
enum class FirstSeriesOrder { ReverseWithoutBand, ReverseWhenDescending };

#if defined(LUMICURVE_REVERSE_WITHOUT_BAND)
constexpr FirstSeriesOrder BuildFirstSeriesOrder = FirstSeriesOrder::ReverseWithoutBand;
#else
constexpr FirstSeriesOrder BuildFirstSeriesOrder = FirstSeriesOrder::ReverseWhenDescending;
#endif

// Whether the first series is to be reversed, by the given ordering rule.
bool ShouldReverseFirstSeries(FirstSeriesOrder rule, bool bandChosen, double firstTime, double lastTime);
