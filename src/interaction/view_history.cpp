/*
 * A ring of slots in which views are added and taken back at the newest end, wrapping past the
 * array's end.
 */
#include "interaction/view_history.h"

namespace {

int32_t Slot(const ViewHistory& history, int32_t age) { return (history.oldest + age) % ViewHistoryLength; }

}  // namespace

void RememberView(ViewHistory& history, const UnitRect& view) {
    if (history.count == ViewHistoryLength) {
        // When full, the oldest slot takes the newest view; `oldest` then moves on, from 63 to 0.
        history.views[history.oldest] = view;
        history.oldest = Slot(history, 1);
        return;
    }
    history.views[Slot(history, history.count)] = view;
    ++history.count;
}

bool TakeNewestView(ViewHistory& history, UnitRect& view) {
    if (history.count == 0) return false;
    // Lowered first, because the newest view's age is count - 1.
    --history.count;
    view = history.views[Slot(history, history.count)];
    return true;
}
