/*
 * Hides and restores observations by compacting the time, magnitude and mark columns in place.
 * Each change first undoes the last one: the first series returns to file order and the entries
 * set aside go back to their places. Only then are the newly hidden ones taken out, the first
 * series' counts set and its order chosen. What the undo needs is held in one static record, so
 * the columns and series starts must stay as they are between calls.
 */
#include "data/shown_observations.h"

#include <utility>

#include "data/array_pool.h"
#include "data/observation_loader.h"

namespace {

ShownObservations shown;

struct Columns {
    double* times;
    double* magnitudes;
    ObservationMarks* marks;
};

Columns ColumnsOf(const PlotState& state) {
    return Columns{PoolDouble(state.timeBase), PoolDouble(state.magnitudeBase), PoolMarks(state.marksBase)};
}

void MoveObservation(const Columns& c, int32_t from, int32_t to) {
    c.times[to] = c.times[from];
    c.magnitudes[to] = c.magnitudes[from];
    c.marks[to] = c.marks[from];
}

// Reverses the first series' observations, their marks with them.
void ReverseFirstSeries(const PlotState& state) {
    const Columns c = ColumnsOf(state);
    for (int32_t k = 0; k < state.pointCount / 2; ++k) {
        const int32_t mirror = state.pointCount - 1 - k;
        std::swap(c.times[k], c.times[mirror]);
        std::swap(c.magnitudes[k], c.magnitudes[mirror]);
        std::swap(c.marks[k], c.marks[mirror]);
    }
}

void SetFirstSeriesCounts(PlotState& state) {
    // The first series starts at 0, so the start after it is also its count.
    state.pointCount = state.seriesStart[2];
    state.visibleCount = state.pointCount;
    state.visibleFirst = 0;
}

void PutFirstSeriesInOrder(PlotState& state) {
    const double* times = PoolDouble(state.timeBase);
    // With no points the test stops here, before times[-1] could be read.
    shown.firstReversed = state.pointCount > 0 &&
                          ShouldReverseFirstSeries(BuildFirstSeriesOrder, state.bandName[0] != '\0', times[0],
                                                   times[state.pointCount - 1]);
    if (shown.firstReversed) ReverseFirstSeries(state);
}

// Puts those left out back in their places, from the last backwards: an observation shown moves
// only towards the end, onto a place whose observation has moved already.
void BringBackLeftOut(PlotState& state) {
    // The reversal spans pointCount entries, still the count of the last showing, so it is undone
    // before anything moves.
    if (shown.firstReversed) ReverseFirstSeries(state);
    shown.firstReversed = false;
    const Columns c = ColumnsOf(state);
    // With 5 loaded and 1 and 3 left out, kept is 2 and place 4: entry 2 moves to 4, 3 is
    // restored, entry 1 moves to 2, 1 is restored, and entry 0 never moved.
    int32_t kept = state.seriesStart[state.seriesCount + 1] - 1;
    auto left = shown.left.rbegin();
    for (int32_t place = kept + static_cast<int32_t>(shown.left.size()); place >= 0 && left != shown.left.rend(); --place) {
        if (left->index == place) {
            c.times[place] = left->time;
            c.magnitudes[place] = left->magnitude;
            c.marks[place] = left->marks;
            ++left;
        } else {
            MoveObservation(c, kept--, place);
        }
    }
    shown.left.clear();
    // LeaveOut returns early when nothing is to be hidden, so the full starts must be back by now.
    for (int32_t k = 1; k <= state.seriesCount + 1; ++k) state.seriesStart[k] = shown.loadedSeriesStart[k];
}

// Moves those of `hidden` aside, the others towards the start, in file order.
void LeaveOut(PlotState& state, HiddenKinds hidden) {
    shown.hidden = hidden;
    if (!hidden.fainter && !hidden.discrepant) return;
    const Columns c = ColumnsOf(state);
    int32_t kept = 0;
    for (int32_t k = 1; k <= state.seriesCount; ++k) {
        // Bounds come from the loaded starts, since the state's own are overwritten as the loop
        // goes.
        const int32_t end = shown.loadedSeriesStart[k + 1];
        state.seriesStart[k] = kept;
        for (int32_t i = shown.loadedSeriesStart[k]; i < end; ++i) {
            if (IsHidden(c.marks[i].flags, hidden)) {
                shown.left.push_back(HiddenObservation{c.times[i], c.magnitudes[i], c.marks[i], i});
            } else {
                MoveObservation(c, i, kept++);
            }
        }
    }
    state.seriesStart[state.seriesCount + 1] = kept;
}

}  // namespace

bool IsHidden(uint8_t markFlags, HiddenKinds hidden) {
    return (hidden.fainter && (markFlags & FainterThan) != 0) || (hidden.discrepant && (markFlags & Discrepant) != 0);
}

void ShowLoadedObservations(PlotState& state, HiddenKinds hidden) {
    // This also clears firstReversed, or freshly loaded columns would be reversed as if by an
    // earlier showing.
    shown = ShownObservations{};
    if (state.seriesCount == 0) return;
    for (int32_t k = 1; k <= state.seriesCount + 1; ++k) shown.loadedSeriesStart[k] = state.seriesStart[k];
    // Nothing is left out yet: bringing it back moves nothing.
    ShowObservations(state, hidden);
}

void ShowObservations(PlotState& state, HiddenKinds hidden) {
    if (state.seriesCount == 0) return;
    BringBackLeftOut(state);
    LeaveOut(state, hidden);
    // The counts come before the ordering, which reads pointCount to find the last time.
    SetFirstSeriesCounts(state);
    PutFirstSeriesInOrder(state);
}

HiddenKinds HiddenObservationKinds() { return shown.hidden; }

int32_t HiddenObservationCount() { return static_cast<int32_t>(shown.left.size()); }

const ShownObservations& CurrentShownObservations() { return shown; }

void RestoreShownObservationsForTests(const ShownObservations& saved) { shown = saved; }

void ResetShownObservationsForTests() { shown = ShownObservations{}; }
