// The options after the star name: what the plot shows of each observation, the highlighted
// observers, the legend, the time labels and the fold. The start-up reads them from the command
// line (startup/option_words); the keys change them while the program runs; the loader, the
// composition and the readout read them. Without any, everything is drawn as the command line of
// the band option and the star name alone draws it.
#pragma once

#include <string>
#include <vector>

#include "data/shown_observations.h"

enum class FainterShown { AsDetections, Marked, Hidden };
enum class DiscrepantShown { AsOthers, Grey, Hidden };
enum class TimeLabels { Calendar, JulianDate };

struct ViewOptions {
    FainterShown fainter = FainterShown::AsDetections;       // Fainter=mark, Fainter=hide
    DiscrepantShown discrepant = DiscrepantShown::AsOthers;  // Discrepant=grey, Discrepant=hide
    bool errorBars = false;                                  // Errors=on
    bool legend = false;                                     // Legend=on
    TimeLabels timeLabels = TimeLabels::Calendar;            // Labels=jd
    std::vector<std::string> observers;                      // Observer=CODE, Observer=CODE+CODE
    std::vector<std::string> bands;                          // plain words: further bands of file 1, "B", "Vis."
    bool periodGiven = false;                                // Period=P, in days
    double period = 0.0;
    bool epochGiven = false;                                 // Epoch=E, a Julian Date,
    double epoch = 0.0;                                      // as the stored time of that date
};

// The observations the options leave out of the plot state, as if their lines were not in the
// files: ShowObservations (data/shown_observations.h) takes them.
HiddenKinds HiddenObservationsOf(const ViewOptions& options);

const ViewOptions& CurrentViewOptions();
void SetViewOptions(const ViewOptions& options);
// J: the time labels alone.
void SetTimeLabels(TimeLabels labels);
// O: the observers highlighted (none to clear them); L: whether the legend is drawn.
void SetHighlightedObservers(const std::vector<std::string>& observers);
void SetLegendShown(bool shown);

// No option, as at start-up. Tests only.
void ResetViewOptionsForTests();
