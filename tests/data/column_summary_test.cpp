// The column summary's answers against the observations themselves: columns of several shapes
// (rising times with breaks, falling, no order, equal magnitudes) and ranges that begin and end
// inside blocks, on blocks' edges and across several levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "data/array_pool.h"
#include "data/column_summary.h"

namespace {

// Element i of both vectors is the same observation; the two must keep equal lengths, since
// Summary() passes only the size of `times`.
struct Columns {
    std::vector<double> times, magnitudes;
};

// 5,000 observations: rising times with a step above 0.04 every 37th, magnitudes on a 0.1 step
// so that equal ones abound; `order` 1 rising, -1 falling, 0 shuffled.
Columns MakeColumns(int order) {
    // The fixed seed gives the same columns on each run, so a failure can be repeated. The
    // standard fixes the engine's numbers but not how std::shuffle uses them, so the tests compute
    // what they expect from the columns.
    std::mt19937 random(1234u);
    Columns c;
    double t = 40000.0;
    for (int i = 0; i < 5000; ++i) {
        // Ordinary steps are 0 to 0.029 and break steps 0.05 to 0.09, so a gap of 0.04 parts them
        // cleanly. A step of 0 gives two equal times, which tests ties. The break at i = 0 puts
        // even the first time above 40000.
        t += i % 37 == 0 ? 0.05 + 0.01 * (random() % 5) : 0.001 * (random() % 30);
        c.times.push_back(t);
        // The sum runs from 7.0 to just under 9.5. Rounding gives the same double for the same
        // tenth, so equal magnitudes compare exactly equal.
        c.magnitudes.push_back(std::round((8.0 + std::sin(i * 0.01) + 0.5 * (random() % 100) / 100.0) * 10.0) / 10.0);
    }
    // Only the times are rearranged; the magnitudes stay in place, so their extremes are the same
    // for the three orders.
    if (order < 0) {
        std::reverse(c.times.begin(), c.times.end());
    } else if (order == 0) {
        std::shuffle(c.times.begin(), c.times.end(), random);
    }
    return c;
}

// Ranges of every kind: inside one block, on block edges, across levels, the whole.
std::vector<std::pair<int32_t, int32_t>> Ranges(int32_t n) {
    // Ranges are half-open. {16, 32} and {16, 256} lie on multiples of 16, {15, 17} straddles one,
    // and {255, 4097} sticks out by one on either side of 256 to 4096. The fixed pairs need n to
    // be at least 4999.
    std::vector<std::pair<int32_t, int32_t>> ranges{{0, n}, {1, n}, {0, 1}, {15, 17}, {16, 32}, {16, 256},
                                                    {255, 4097}, {3, 4999}, {4096, n}, {100, 101}};
    std::mt19937 random(99u);
    for (int k = 0; k < 200; ++k) {
        int32_t a = static_cast<int32_t>(random() % n);
        int32_t b = static_cast<int32_t>(random() % n);
        if (a > b) std::swap(a, b);
        // `b` is drawn as the last index inside, so b + 1 is the end. Even a == b gives one
        // observation, and the end never passes n; the tests rely on ranges that are not empty.
        ranges.push_back({a, b + 1});
    }
    return ranges;
}

class ColumnSummaryTest : public ::testing::TestWithParam<int> {
protected:
    // The vectors are filled without the pool's RequestArray, and a new test's vectors may land at
    // the addresses of the last one's. The reset comes first so that nothing kept from those can
    // answer for these.
    void SetUp() override {
        ResetColumnSummaryForTests();
        columns = MakeColumns(GetParam());
    }
    const ColumnSummary& Summary() const {
        return SummaryOfColumns(columns.times.data(), columns.magnitudes.data(),
                                static_cast<int32_t>(columns.times.size()));
    }
    Columns columns;
};

// The scan starts both indices at `first` and moves them only on a strict comparison, so the
// lowest index wins among equals: 8.1, 8.0, 8.0 gives the second element as lowest, not the third.
TEST_P(ColumnSummaryTest, ExtremesAreTheFirstLowestAndHighestOfTheRange) {
    const std::vector<double>& m = columns.magnitudes;
    for (auto [first, end] : Ranges(static_cast<int32_t>(m.size()))) {
        int32_t lowest = first, highest = first;
        for (int32_t i = first; i < end; ++i) {
            if (m[i] < m[lowest]) lowest = i;
            if (m[i] > m[highest]) highest = i;
        }
        const MagnitudeExtremes found = ExtremesWithin(Summary(), first, end);
        EXPECT_EQ(found.lowest, lowest) << first << ".." << end;
        EXPECT_EQ(found.highest, highest) << first << ".." << end;
    }
}

TEST_P(ColumnSummaryTest, NextJoinBreakIsTheFirstStepNotShorterThanTheGap) {
    const std::vector<double>& t = columns.times;
    // In rising and falling columns 0.04 finds the break steps and 0.0005 finds each step that is
    // not zero. With 1e9 nothing breaks and the answer is `end`; with 0.0 no difference is
    // smaller, so `from` itself is the break.
    for (double gap : {0.04, 0.0005, 1e9, 0.0}) {
        for (auto [first, end] : Ranges(static_cast<int32_t>(t.size()))) {
            // A break at i compares t[i] with t[i - 1], so the search starts one after `first` and
            // both observations stay inside the range.
            const int32_t from = first + 1;
            int32_t expected = std::max(from, end);
            for (int32_t i = from; i < end; ++i) {
                // A step equal to the gap counts as a break. The difference is taken without its
                // sign, so falling times break like rising ones.
                if (!(std::fabs(t[i] - t[i - 1]) < gap)) {
                    expected = i;
                    break;
                }
            }
            // A range of one observation, such as {0, 1}, has no pair to compare and is not asked
            // about.
            if (from >= end) continue;
            EXPECT_EQ(NextJoinBreak(Summary(), from, end, gap), expected) << first << ".." << end << " gap " << gap;
        }
    }
}

// The least squared distance to a point in (time, magnitude), with the block's box as its bound,
// as the readout searches; ties go to the lower index.
TEST_P(ColumnSummaryTest, LeastWithinFindsTheLeastCostWithTheLowerIndexOfEqualOnes) {
    const Columns& c = columns;
    for (auto [t0, m0] : {std::pair{40010.0, 8.3}, std::pair{40100.0, 9.0}, std::pair{39000.0, 8.0}}) {
        // Whole magnitudes and days: many observations at the same distance.
        auto cost = [&](int32_t i) {
            // Rounding the time to whole days makes ties; the magnitudes keep their tenths.
            // `bound` must round in the same way to stay comparable.
            const double dt = std::round(c.times[i]) - t0, dm = c.magnitudes[i] - m0;
            return dt * dt + dm * dm;
        };
        // The bound must not exceed the cost of any observation in the block, or a search could
        // pass over the answer. It is 0 on an axis where the point lies within the box. For days
        // 40012 to 40015 and magnitudes 8.5 to 9.0, the point (40010, 8.3) gives 2² + 0.2² = 4.04.
        // Rounding keeps order, so the earliest and latest times still enclose the rounded ones.
        auto bound = [&](const SummaryBlock& b) {
            const double lo = std::round(c.times[b.earliest]), hi = std::round(c.times[b.latest]);
            const double dt = std::max({0.0, lo - t0, t0 - hi});
            const double dm = std::max({0.0, c.magnitudes[b.lowest] - m0, m0 - c.magnitudes[b.highest]});
            return dt * dt + dm * dm;
        };
        for (auto [first, end] : Ranges(static_cast<int32_t>(c.times.size()))) {
            int32_t expected = first;
            for (int32_t i = first; i < end; ++i) {
                if (cost(i) < cost(expected)) expected = i;
            }
            EXPECT_EQ(LeastWithin(Summary(), first, end, bound, cost), expected) << first << ".." << end;
        }
    }
}

TEST_P(ColumnSummaryTest, VisitOpenedWithinVisitsEveryObservationOfTheOpenedBlocksInOrder) {
    const std::vector<double>& m = columns.magnitudes;
    for (auto [first, end] : Ranges(static_cast<int32_t>(m.size()))) {
        std::vector<int32_t> visited;
        // A block whose highest magnitude is below 9.2 can hold nothing wanted and may stay
        // closed.
        VisitOpenedWithin(
            Summary(), first, end, [&](const SummaryBlock& b) { return m[b.highest] >= 9.2; },
            [&](int32_t i) {
                // An opened block also hands over its observations below 9.2, so the visitor
                // filters them itself. Comparing whole vectors then checks order, omissions and
                // repeats at once.
                if (m[i] >= 9.2) visited.push_back(i);
            });
        std::vector<int32_t> expected;
        for (int32_t i = first; i < end; ++i) {
            if (m[i] >= 9.2) expected.push_back(i);
        }
        EXPECT_EQ(visited, expected) << first << ".." << end;
    }
}

TEST_P(ColumnSummaryTest, BlocksHoldTheirEarliestAndLatestTimes) {
    const std::vector<double>& t = columns.times;
    const ColumnSummary& summary = Summary();
    for (std::size_t level = 0; level < summary.levels.size(); ++level) {
        const int64_t span = column_summary_detail::BlockSpan(static_cast<int32_t>(level));
        for (std::size_t b = 0; b < summary.levels[level].size(); ++b) {
            const SummaryBlock& block = summary.levels[level][b];
            const auto from = static_cast<std::size_t>(static_cast<int64_t>(b) * span);
            // The last block of a level may reach past the column, so its end is cut to the
            // column's size.
            const std::size_t to = std::min(t.size(), static_cast<std::size_t>((static_cast<int64_t>(b) + 1) * span));
            // Both searches return the first of equal elements, so equal times must resolve to the
            // lowest index. Subtracting t.begin() gives an index into the column, not into the
            // block.
            const auto earliest = std::min_element(t.begin() + from, t.begin() + to) - t.begin();
            const auto latest = std::max_element(t.begin() + from, t.begin() + to) - t.begin();
            ASSERT_EQ(block.earliest, earliest) << "level " << level << " block " << b;
            ASSERT_EQ(block.latest, latest) << "level " << level << " block " << b;
        }
    }
}

// The first and the last observation above a time, looked for in the blocks whose latest time is
// above it.
TEST_P(ColumnSummaryTest, FirstAndLastOpenedWithinFindTheFirstAndTheLastThatHold) {
    const std::vector<double>& t = columns.times;
    // 40000.0 is below each time, so the whole range holds. The steps add up to less than 154
    // days, so nothing is above 50000.0 and both answers are -1.
    for (double after : {40000.0, 40040.0, 40070.5, 50000.0}) {
        auto opens = [&](const SummaryBlock& b) { return t[b.latest] > after; };
        auto holds = [&](int32_t i) { return t[i] > after; };
        for (auto [first, end] : Ranges(static_cast<int32_t>(t.size()))) {
            int32_t firstFound = -1, lastFound = -1;
            for (int32_t i = first; i < end; ++i) {
                // In shuffled columns the times above `after` lie scattered, so the scan runs to
                // the end of the range to find the last one.
                if (!holds(i)) continue;
                if (firstFound < 0) firstFound = i;
                lastFound = i;
            }
            EXPECT_EQ(FirstOpenedWithin(Summary(), first, end, opens, holds), firstFound) << first << ".." << end;
            EXPECT_EQ(LastOpenedWithin(Summary(), first, end, opens, holds), lastFound) << first << ".." << end;
        }
    }
}

TEST_P(ColumnSummaryTest, FewLeastWithinFindsTheLeastInOrderOfCostAndIndex) {
    const Columns& c = columns;
    // Whole tenths of magnitude from 8.5: many equal costs; observations below 8 are left out.
    auto cost = [&](int32_t i) {
        // An infinite cost leaves an observation out altogether: it must not appear even when
        // fewer than `count` others remain.
        return c.magnitudes[i] < 8.0 ? std::numeric_limits<double>::infinity() : std::fabs(c.magnitudes[i] - 8.5);
    };
    auto bound = [&](const SummaryBlock& b) {
        const double lo = c.magnitudes[b.lowest], hi = c.magnitudes[b.highest];
        // A block entirely below 8 has nothing to offer. In one that straddles 8, such as 7.8 to
        // 8.3, the highest decides: 8.5 - 8.3 = 0.2.
        if (hi < 8.0) return std::numeric_limits<double>::infinity();
        return std::max({0.0, lo - 8.5, 8.5 - hi});
    };
    for (std::size_t count : {std::size_t{1}, std::size_t{4}, std::size_t{40}}) {
        for (auto [first, end] : Ranges(static_cast<int32_t>(c.times.size()))) {
            std::vector<int32_t> expected;
            for (int32_t i = first; i < end; ++i) {
                if (cost(i) < std::numeric_limits<double>::infinity()) expected.push_back(i);
            }
            // The indices go in ascending, and a stable sort keeps that order among equal costs,
            // such as those of 8.4 and 8.6.
            std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) { return cost(a) < cost(b); });
            if (expected.size() > count) expected.resize(count);
            std::vector<int32_t> found;
            FewLeastWithin(Summary(), first, end, count, bound, cost, found);
            EXPECT_EQ(found, expected) << first << ".." << end << ", " << count << " least";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, ColumnSummaryTest, ::testing::Values(1, -1, 0),
                         [](const ::testing::TestParamInfo<int>& order) {
                             // The name becomes part of the test's name, where the minus sign of
                             // -1 would not be allowed.
                             return order.param > 0 ? "rising" : order.param < 0 ? "falling" : "shuffled";
                         });

// The summary follows the columns: after they were requested again (every write into them is), a
// question is answered from their contents now.
TEST(ColumnSummaryOfThePool, IsBuiltAgainAfterTheColumnsWereRequested) {
    ResetPoolForTests();
    ResetColumnSummaryForTests();
    PoolIndex magnitudes = 0;
    PoolIndex times = RequestArray(100, ObservationColumns, magnitudes);
    for (int i = 0; i < 100; ++i) {
        PoolDouble(times)[i] = i;
        PoolDouble(magnitudes)[i] = 5.0 + (i == 40 ? -1.0 : 0.0);
    }
    EXPECT_EQ(ExtremesWithin(SummaryOfColumns(PoolDouble(times), PoolDouble(magnitudes), 100), 0, 100).lowest, 40);
    times = RequestArray(100, ObservationColumns, magnitudes);
    // Only element 70 is written after the second request. For it to be the lowest, the other
    // magnitudes must still be above 1.0, so the request has to keep the earlier values. A summary
    // left from before would still answer 40.
    PoolDouble(magnitudes)[70] = 1.0;
    EXPECT_EQ(ExtremesWithin(SummaryOfColumns(PoolDouble(times), PoolDouble(magnitudes), 100), 0, 100).lowest, 70);
    ResetPoolForTests();
    ResetColumnSummaryForTests();
}

}  // namespace
