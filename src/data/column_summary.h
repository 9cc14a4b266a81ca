// The observation columns summarised by blocks of consecutive observations, so that a question
// about many observations at once (the lowest and highest magnitude of a range, the next break of
// a joined run, the observation of least cost under a bound) is answered from a few blocks rather
// than from every observation. The summary is built when first asked for after the columns were
// last requested from the pool (every write into them follows a request), and kept until then.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

// What a block of consecutive observations, or of consecutive blocks, holds: by index, its
// extremes in magnitude and in time, and a bound on the steps in time between its observations.
struct SummaryBlock {
    int32_t lowest = 0;        // the smallest magnitude (the first of equal ones)
    int32_t highest = 0;       // the largest magnitude (the first of equal ones)
    int32_t earliest = 0;      // the earliest time (the first of equal ones)
    int32_t latest = 0;        // the latest time (the first of equal ones)
    float widestStep = 0.0f;   // at or above |t[i] - t[i - 1]| for every i of the block from 1 on
};

// Observations per block of the first level, and blocks per block of every further level.
constexpr int32_t SummaryFanOut = 16;

struct ColumnSummary {
    const double* times = nullptr;
    const double* magnitudes = nullptr;
    int32_t count = 0;
    // levels[k] holds the blocks of SummaryFanOut^(k + 1) observations; the last level one block.
    std::vector<std::vector<SummaryBlock>> levels;
};

// The summary of the first `count` observations of the two columns.
const ColumnSummary& SummaryOfColumns(const double* times, const double* magnitudes, int32_t count);

struct MagnitudeExtremes {
    int32_t lowest;   // the first index of the smallest magnitude of the range
    int32_t highest;  // the first index of the largest
};
// Observations first to end - 1 (end > first).
MagnitudeExtremes ExtremesWithin(const ColumnSummary& summary, int32_t first, int32_t end);

// The first i of from to end - 1 (from >= 1) where the observation is not closer in time to the
// one before than `joinGap`, as a joined run asks it; `end` when there is none.
int32_t NextJoinBreak(const ColumnSummary& summary, int32_t from, int32_t end, double joinGap);

// The index of least cost among observations first to end - 1, the lower index of equal costs;
// -1 when none has a cost below infinity. `bound(block)` must be at or below the cost of every
// observation of the block; `cost(i)` is the observation's. Blocks whose bound is above the least
// cost found are never opened.
template <class Bound, class Cost>
int32_t LeastWithin(const ColumnSummary& summary, int32_t first, int32_t end, const Bound& bound, const Cost& cost);
// The same for the `count` least, in the order of their costs (and indices), into `least`.
template <class Bound, class Cost>
void FewLeastWithin(const ColumnSummary& summary, int32_t first, int32_t end, std::size_t count, const Bound& bound,
                    const Cost& cost, std::vector<int32_t>& least);

// Calls `use(i)` in index order for each observation of first to end - 1 inside a block that
// `opens(block)` says may hold one it wants (the observation is then for `use` to judge).
template <class Opens, class Use>
void VisitOpenedWithin(const ColumnSummary& summary, int32_t first, int32_t end, const Opens& opens, const Use& use);
// The first (or the last) i of first to end - 1 for which `holds(i)`, looked for only inside the
// blocks that `opens(block)` says may hold one; -1 when there is none.
template <class Opens, class Holds>
int32_t FirstOpenedWithin(const ColumnSummary& summary, int32_t first, int32_t end, const Opens& opens,
                          const Holds& holds);
template <class Opens, class Holds>
int32_t LastOpenedWithin(const ColumnSummary& summary, int32_t first, int32_t end, const Opens& opens,
                         const Holds& holds);

// No summary kept, as at start-up. Tests only.
void ResetColumnSummaryForTests();

// ---------------------------------------------------------------------------------------------
// The search, a template so that the bound and the cost are inlined.

namespace column_summary_detail {

// The observations a block of `level` spans.
int64_t BlockSpan(int32_t level);

// The `count` least costs found so far, by cost and then index.
struct Least {
    struct Entry {
        int32_t index;
        double cost;
    };
    std::size_t count = 1;
    std::vector<Entry> entries;

    bool Full() const { return entries.size() >= count; }
    static bool Before(double c, int64_t i, const Entry& e) { return c < e.cost || (c == e.cost && i < e.index); }
    void Offer(double c, int32_t i) {
        if (Full() && !Before(c, i, entries.back())) return;
        auto at = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return Before(c, i, e); });
        entries.insert(at, Entry{i, c});
        if (entries.size() > count) entries.pop_back();
    }
    // A block none of whose observations (from `firstIndex` on) could enter.
    bool Excludes(double bound, int64_t firstIndex) const {
        if (!Full()) return false;
        const Entry& worst = entries.back();
        // A bound that is not a number excludes nothing.
        return bound > worst.cost || (bound == worst.cost && firstIndex > worst.index);
    }
};

template <class Bound, class Cost>
void SearchBlock(const ColumnSummary& s, int32_t level, int64_t block, int32_t first, int32_t end, const Bound& bound,
                 const Cost& cost, Least& least) {
    const int64_t span = BlockSpan(level);
    const int64_t from = std::max<int64_t>(block * span, first);
    const int64_t to = std::min<int64_t>((block + 1) * span, end);
    if (level == 0) {
        for (int64_t i = from; i < to; ++i) {
            const double c = cost(static_cast<int32_t>(i));
            if (c < std::numeric_limits<double>::infinity()) least.Offer(c, static_cast<int32_t>(i));
        }
        return;
    }
    // The children in the order of their bounds, so that low costs are found early and prune the
    // rest. A child the range cuts is bounded by its whole block, which is still at or below each
    // cost inside the range.
    struct Child {
        int64_t block;
        double bound;
    };
    Child children[SummaryFanOut];
    int32_t n = 0;
    const int64_t childSpan = BlockSpan(level - 1);
    const std::vector<SummaryBlock>& below = s.levels[static_cast<std::size_t>(level - 1)];
    for (int64_t c = from / childSpan; c * childSpan < to; ++c) {
        const Child child{c, bound(below[static_cast<std::size_t>(c)])};
        int32_t k = n++;
        while (k > 0 && children[k - 1].bound > child.bound) {
            children[k] = children[k - 1];
            --k;
        }
        children[k] = child;
    }
    for (int32_t k = 0; k < n; ++k) {
        const Child& child = children[k];
        if (!least.Excludes(child.bound, std::max<int64_t>(child.block * childSpan, first))) {
            SearchBlock(s, level - 1, child.block, first, end, bound, cost, least);
        }
    }
}

template <class Opens, class Use>
void VisitBlock(const ColumnSummary& s, int32_t level, int64_t block, int32_t first, int32_t end, const Opens& opens,
                const Use& use) {
    const int64_t span = BlockSpan(level);
    const int64_t from = std::max<int64_t>(block * span, first);
    const int64_t to = std::min<int64_t>((block + 1) * span, end);
    if (from >= to || !opens(s.levels[static_cast<std::size_t>(level)][static_cast<std::size_t>(block)])) return;
    if (level == 0) {
        for (int64_t i = from; i < to; ++i) use(static_cast<int32_t>(i));
        return;
    }
    const int64_t childSpan = BlockSpan(level - 1);
    for (int64_t c = from / childSpan; c * childSpan < to; ++c) VisitBlock(s, level - 1, c, first, end, opens, use);
}

// The first (from the end: the last) observation that holds, inside opened blocks.
template <class Opens, class Holds>
int32_t FindBlock(const ColumnSummary& s, int32_t level, int64_t block, int32_t first, int32_t end, bool fromEnd,
                  const Opens& opens, const Holds& holds) {
    const int64_t span = BlockSpan(level);
    const int64_t from = std::max<int64_t>(block * span, first);
    const int64_t to = std::min<int64_t>((block + 1) * span, end);
    if (from >= to || !opens(s.levels[static_cast<std::size_t>(level)][static_cast<std::size_t>(block)])) return -1;
    if (level == 0) {
        for (int64_t k = 0; k < to - from; ++k) {
            const auto i = static_cast<int32_t>(fromEnd ? to - 1 - k : from + k);
            if (holds(i)) return i;
        }
        return -1;
    }
    const int64_t childSpan = BlockSpan(level - 1);
    const int64_t c0 = from / childSpan, c1 = (to - 1) / childSpan;
    for (int64_t k = 0; k <= c1 - c0; ++k) {
        const int32_t found = FindBlock(s, level - 1, fromEnd ? c1 - k : c0 + k, first, end, fromEnd, opens, holds);
        if (found >= 0) return found;
    }
    return -1;
}

}  // namespace column_summary_detail

template <class Opens, class Holds>
int32_t FirstOpenedWithin(const ColumnSummary& summary, int32_t first, int32_t end, const Opens& opens,
                          const Holds& holds) {
    if (summary.levels.empty() || first >= end) return -1;
    const int32_t top = static_cast<int32_t>(summary.levels.size()) - 1;
    return column_summary_detail::FindBlock(summary, top, 0, first, end, false, opens, holds);
}

template <class Opens, class Holds>
int32_t LastOpenedWithin(const ColumnSummary& summary, int32_t first, int32_t end, const Opens& opens,
                         const Holds& holds) {
    if (summary.levels.empty() || first >= end) return -1;
    const int32_t top = static_cast<int32_t>(summary.levels.size()) - 1;
    return column_summary_detail::FindBlock(summary, top, 0, first, end, true, opens, holds);
}

template <class Opens, class Use>
void VisitOpenedWithin(const ColumnSummary& summary, int32_t first, int32_t end, const Opens& opens, const Use& use) {
    if (summary.levels.empty() || first >= end) return;
    const int32_t top = static_cast<int32_t>(summary.levels.size()) - 1;
    column_summary_detail::VisitBlock(summary, top, 0, first, end, opens, use);
}

template <class Bound, class Cost>
void FewLeastWithin(const ColumnSummary& summary, int32_t first, int32_t end, std::size_t count, const Bound& bound,
                    const Cost& cost, std::vector<int32_t>& least) {
    least.clear();
    if (summary.levels.empty() || first >= end || count == 0) return;
    column_summary_detail::Least found;
    found.count = count;
    const int32_t top = static_cast<int32_t>(summary.levels.size()) - 1;
    column_summary_detail::SearchBlock(summary, top, 0, first, end, bound, cost, found);
    for (const auto& entry : found.entries) least.push_back(entry.index);
}

template <class Bound, class Cost>
int32_t LeastWithin(const ColumnSummary& summary, int32_t first, int32_t end, const Bound& bound, const Cost& cost) {
    std::vector<int32_t> least;
    FewLeastWithin(summary, first, end, 1, bound, cost, least);
    return least.empty() ? -1 : least.front();
}
