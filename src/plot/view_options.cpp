#include "plot/view_options.h"

namespace {

ViewOptions options;

}  // namespace

const ViewOptions& CurrentViewOptions() { return options; }

void SetViewOptions(const ViewOptions& chosen) { options = chosen; }

void SetTimeLabels(TimeLabels labels) { options.timeLabels = labels; }

void ResetViewOptionsForTests() { options = ViewOptions{}; }
