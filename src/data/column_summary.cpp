#include "data/column_summary.h"

#include <cmath>

#include "data/array_pool.h"

namespace {

struct Summaries {
    ColumnSummary summary;
    // The pool's request count of the columns when the summary was built; -1 for none built.
    int64_t builtAtRequest = -1;
};

Summaries summaries;

float FloatAtOrAbove(double value) {
    float f = static_cast<float>(value);
    return static_cast<double>(f) < value ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

// Folds `next` (the block after, in index order) into `into`.
void Fold(const double* times, const double* magnitudes, SummaryBlock& into, const SummaryBlock& next) {
    if (magnitudes[next.lowest] < magnitudes[into.lowest]) into.lowest = next.lowest;
    if (magnitudes[next.highest] > magnitudes[into.highest]) into.highest = next.highest;
    if (times[next.earliest] < times[into.earliest]) into.earliest = next.earliest;
    if (times[next.latest] > times[into.latest]) into.latest = next.latest;
    into.widestStep = std::max(into.widestStep, next.widestStep);
}

SummaryBlock SummariseObservation(const double* times, int32_t i) {
    SummaryBlock block;
    block.lowest = block.highest = block.earliest = block.latest = i;
    if (i > 0) block.widestStep = FloatAtOrAbove(std::fabs(times[i] - times[i - 1]));
    return block;
}

std::vector<SummaryBlock> FirstLevel(const double* times, const double* magnitudes, int32_t count) {
    std::vector<SummaryBlock> level(static_cast<std::size_t>((count + SummaryFanOut - 1) / SummaryFanOut));
    for (std::size_t b = 0; b < level.size(); ++b) {
        const int32_t first = static_cast<int32_t>(b) * SummaryFanOut;
        const int32_t end = std::min(first + SummaryFanOut, count);
        SummaryBlock block = SummariseObservation(times, first);
        for (int32_t i = first + 1; i < end; ++i) Fold(times, magnitudes, block, SummariseObservation(times, i));
        level[b] = block;
    }
    return level;
}

std::vector<SummaryBlock> LevelAbove(const double* times, const double* magnitudes,
                                     const std::vector<SummaryBlock>& below) {
    std::vector<SummaryBlock> level((below.size() + SummaryFanOut - 1) / SummaryFanOut);
    for (std::size_t b = 0; b < level.size(); ++b) {
        const std::size_t first = b * SummaryFanOut;
        const std::size_t end = std::min(first + SummaryFanOut, below.size());
        SummaryBlock block = below[first];
        for (std::size_t c = first + 1; c < end; ++c) Fold(times, magnitudes, block, below[c]);
        level[b] = block;
    }
    return level;
}

void Build(ColumnSummary& s, const double* times, const double* magnitudes, int32_t count) {
    s.times = times;
    s.magnitudes = magnitudes;
    s.count = count;
    s.levels.clear();
    if (count <= 0) return;
    s.levels.push_back(FirstLevel(times, magnitudes, count));
    while (s.levels.back().size() > 1) s.levels.push_back(LevelAbove(times, magnitudes, s.levels.back()));
}

// What a walk over the blocks of a range does with a whole block: takes what it holds and goes
// on, opens it (its observations or blocks one by one), or stops the walk.
enum class Walk { Taken, Open, Stop };

// Walks first to end - 1 in index order: `onBlock(block)` for each whole block of the range not
// inside one already taken, `onOne(i)` for each observation of a range's edge or of an opened
// first-level block. Returns true when one of them stopped the walk.
template <class OnBlock, class OnOne>
bool WalkBlock(const ColumnSummary& s, int32_t level, int64_t block, int32_t first, int32_t end, const OnBlock& onBlock,
               const OnOne& onOne) {
    const int64_t span = column_summary_detail::BlockSpan(level);
    const int64_t from = std::max<int64_t>(block * span, first);
    const int64_t to = std::min<int64_t>((block + 1) * span, end);
    if (from >= to) return false;
    if (from == block * span && to == std::min<int64_t>((block + 1) * span, s.count)) {
        const Walk walk = onBlock(s.levels[static_cast<std::size_t>(level)][static_cast<std::size_t>(block)]);
        if (walk != Walk::Open) return walk == Walk::Stop;
    }
    if (level == 0) {
        for (int64_t i = from; i < to; ++i) {
            if (onOne(static_cast<int32_t>(i))) return true;
        }
        return false;
    }
    const int64_t childSpan = column_summary_detail::BlockSpan(level - 1);
    for (int64_t c = from / childSpan; c * childSpan < to; ++c) {
        if (WalkBlock(s, level - 1, c, first, end, onBlock, onOne)) return true;
    }
    return false;
}

template <class OnBlock, class OnOne>
void WalkRange(const ColumnSummary& s, int32_t first, int32_t end, const OnBlock& onBlock, const OnOne& onOne) {
    if (s.levels.empty() || first >= end) return;
    WalkBlock(s, static_cast<int32_t>(s.levels.size()) - 1, 0, first, end, onBlock, onOne);
}

}  // namespace

int64_t column_summary_detail::BlockSpan(int32_t level) {
    int64_t span = SummaryFanOut;
    for (int32_t k = 0; k < level; ++k) span *= SummaryFanOut;
    return span;
}

const ColumnSummary& SummaryOfColumns(const double* times, const double* magnitudes, int32_t count) {
    ColumnSummary& s = summaries.summary;
    const int64_t requests = PoolRequestCount(ObservationColumns);
    if (summaries.builtAtRequest != requests || s.times != times || s.magnitudes != magnitudes || s.count != count) {
        Build(s, times, magnitudes, count);
        summaries.builtAtRequest = requests;
    }
    return s;
}

MagnitudeExtremes ExtremesWithin(const ColumnSummary& s, int32_t first, int32_t end) {
    const double* m = s.magnitudes;
    MagnitudeExtremes found{first, first};
    auto take = [&](int32_t lowest, int32_t highest) {
        if (m[lowest] < m[found.lowest]) found.lowest = lowest;
        if (m[highest] > m[found.highest]) found.highest = highest;
    };
    WalkRange(
        s, first, end,
        [&](const SummaryBlock& block) {
            take(block.lowest, block.highest);
            return Walk::Taken;
        },
        [&](int32_t i) {
            take(i, i);
            return false;
        });
    return found;
}

int32_t NextJoinBreak(const ColumnSummary& s, int32_t from, int32_t end, double joinGap) {
    const double* t = s.times;
    int32_t found = end;
    auto breaks = [&](int32_t i) { return !(std::fabs(t[i] - t[i - 1]) < joinGap); };
    WalkRange(
        s, from, end,
        // The block's widest step is at or above each of its steps: below the gap, none breaks.
        [&](const SummaryBlock& block) { return block.widestStep < joinGap ? Walk::Taken : Walk::Open; },
        [&](int32_t i) {
            if (!breaks(i)) return false;
            found = i;
            return true;
        });
    return found;
}

void ResetColumnSummaryForTests() { summaries = Summaries{}; }
