// Reads the numbered observation files of one star into the observation columns of the pool. It
// touches no window, GL or platform call, so that it may run on a thread of its own beside the
// window's creation, as long as nothing else reads the pool, the plot state it is given or the
// tables of data/observation_marks.h until it returns.
#pragma once

#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/observation_line.h"
#include "data/shown_observations.h"

// What a load is asked for beyond the band of the first series: further bands of the first file,
// each one series after the first in the order given, before the series of file 2 (codes as the
// exports write them: "B", "Vis."); and the observations left out (data/shown_observations.h).
struct LoadChoices {
    std::vector<std::string> furtherBands;
    HiddenKinds hidden;
};

// 0 when the first file cannot be opened, 1 otherwise (also when no line was accepted).
int32_t LoadObservations(PlotState& state);
int32_t LoadObservations(PlotState& state, const LoadChoices& choices);
// Reads the one export `fileName` as the first series (its further bands after it), with the band
// of `state`, and no further file; `filePrefix` is left as it is. The result as LoadObservations
// gives it.
int32_t LoadSingleExport(PlotState& state, const char* fileName, const LoadChoices& choices);
// The viewing and animation defaults a load sets first, and nothing else: the state of a star of
// which nothing is read.
void SetViewingDefaults(PlotState& state);

// What a series of the last load holds: the number of the file it was read from, and the band
// kept of that file ("" for the whole file). Series 1 to seriesCount; any other gives file 0.
struct SeriesSource {
    int32_t file;
    char band[BandChoiceSize];
};
const SeriesSource& SeriesHolds(int32_t series);
// The export the last load read alone as file 1 (LoadSingleExport), as it was named; "" for a
// load of numbered files.
const char* ExportReadAlone();
// Nothing loaded. Tests only.
void ResetLoadedSeriesForTests();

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
