/*
 * Holds the single set of view options in force, replaced whole or one field at a time, so a
 * reference from CurrentViewOptions shows every later change.
 */
#include "plot/view_options.h"

namespace {

ViewOptions options;

}  // namespace

// Reads its argument, not the shared options, since LoadStar calls it at start-up before
// SetViewOptions; Marked and Grey leave their flags false.
HiddenKinds HiddenObservationsOf(const ViewOptions& chosen) {
    HiddenKinds hidden;
    hidden.fainter = chosen.fainter == FainterShown::Hidden;
    hidden.discrepant = chosen.discrepant == DiscrepantShown::Hidden;
    return hidden;
}

const ViewOptions& CurrentViewOptions() { return options; }

void SetViewOptions(const ViewOptions& chosen) { options = chosen; }

void SetTimeLabels(TimeLabels labels) { options.timeLabels = labels; }

void SetHighlightedObservers(const std::vector<std::string>& observers) { options.observers = observers; }

void SetLegendShown(bool shown) { options.legend = shown; }

void ResetViewOptionsForTests() { options = ViewOptions{}; }
