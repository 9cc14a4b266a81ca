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

// What a block of consecutive observations, or of consecutive blocks, holds. Its times are floats
// widened outwards, so that every time of the block lies within them.
struct SummaryBlock {
    int32_t lowest = 0;        // the index of its smallest magnitude (the first of equal ones)
    int32_t highest = 0;       // the index of its largest magnitude (the first of equal ones)
    float earliest = 0.0f;     // at or before every time of the block
    float latest = 0.0f;       // at or after every time of the block
    float widestStep = 0.0f;   // at or above |t[i] - t[i - 1]| for every i of the block from 1 on
    uint8_t order = 0;         // TimesRise and TimesFall, as such an i shows them
};

enum TimeOrder : uint8_t { TimesRise = 1, TimesFall = 2 };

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

// TimesRise and TimesFall as the observations first to end - 1 show them, one after the other.
uint8_t TimeOrderWithin(const ColumnSummary& summary, int32_t first, int32_t end);

// The index of least cost among observations first to end - 1, the lower index of equal costs;
// -1 when none has a cost below infinity. `bound(block)` must be at or below the cost of every
// observation of the block; `cost(i)` is the observation's. Blocks whose bound is above the least
// cost found are never opened.
template <class Bound, class Cost>
int32_t LeastWithin(const ColumnSummary& summary, int32_t first, int32_t end, const Bound& bound, const Cost& cost);

// Calls `use(i)` in index order for each observation of first to end - 1 inside a block that
// `opens(block)` says may hold one it wants (the observation is then for `use` to judge).
template <class Opens, class Use>
void VisitOpenedWithin(const ColumnSummary& summary, int32_t first, int32_t end, const Opens& opens, const Use& use);

// No summary kept, as at start-up. Tests only.
void ResetColumnSummaryForTests();

// ---------------------------------------------------------------------------------------------
// The search, a template so that the bound and the cost are inlined.

namespace column_summary_detail {

// The observations a block of `level` spans.
int64_t BlockSpan(int32_t level);

struct Least {
    int32_t index = -1;
    double cost = 0.0;
    bool Beats(double c, int64_t i) const { return index < 0 || c < cost || (c == cost && i < index); }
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
            if (c < std::numeric_limits<double>::infinity() && least.Beats(c, i)) {
                least = Least{static_cast<int32_t>(i), c};
            }
        }
        return;
    }
    // The children in the order of their bounds, so that a low cost is found early and prunes the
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
        // A bound that is not a number prunes nothing.
        const bool pruned = least.index >= 0 && (child.bound > least.cost ||
                                                 (child.bound == least.cost && child.block * childSpan > least.index));
        if (!pruned) SearchBlock(s, level - 1, child.block, first, end, bound, cost, least);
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

}  // namespace column_summary_detail

template <class Opens, class Use>
void VisitOpenedWithin(const ColumnSummary& summary, int32_t first, int32_t end, const Opens& opens, const Use& use) {
    if (summary.levels.empty() || first >= end) return;
    const int32_t top = static_cast<int32_t>(summary.levels.size()) - 1;
    column_summary_detail::VisitBlock(summary, top, 0, first, end, opens, use);
}

template <class Bound, class Cost>
int32_t LeastWithin(const ColumnSummary& summary, int32_t first, int32_t end, const Bound& bound, const Cost& cost) {
    if (summary.levels.empty() || first >= end) return -1;
    column_summary_detail::Least least;
    const int32_t top = static_cast<int32_t>(summary.levels.size()) - 1;
    column_summary_detail::SearchBlock(summary, top, 0, first, end, bound, cost, least);
    return least.index;
}
