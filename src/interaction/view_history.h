// The views Backspace steps back through: a bounded record of the time and magnitude ranges shown
// before each change of view, the newest last. When it is full the oldest is forgotten. A plain
// record with no state of its own, so that each kind of view can keep a history of its own.
#pragma once

#include <cstdint>

#include "base/plot_state.h"

constexpr int32_t ViewHistoryLength = 64;

struct ViewHistory {
    UnitRect views[ViewHistoryLength] = {};
    int32_t oldest = 0;  // where the oldest view is kept
    int32_t count = 0;
};

void RememberView(ViewHistory& history, const UnitRect& view);
// The newest view, which the history then forgets; false when it holds none.
bool TakeNewestView(ViewHistory& history, UnitRect& view);
