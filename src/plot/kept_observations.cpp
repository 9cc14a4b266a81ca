#include "plot/kept_observations.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A stretch this short is visited whole: asking the summary would cost more.
constexpr int32_t VisitedWhole = 12;

// A series whose times mostly rise is walked with its columns growing (`sign` 1), one whose times
// mostly fall with them shrinking (-1): keys and positions are compared multiplied by the sign.
struct KeptSearch {
    const ColumnSummary& summary;
    const ObservationMapping& place;
    const PixelGrid& grid;
    double joinGap;
    const std::function<void(int32_t, bool)>& visit;
    int64_t sign;
    std::vector<int32_t> chosen;
    std::vector<int32_t> endRow;

    double X(double time) const { return PixelX(grid, static_cast<float>(place.time(time))); }
    double Y(double magnitude) const {
        return PixelY(grid, static_cast<float>(MirrorWithin(place.window, place.magnitude(magnitude))));
    }
    double XOf(int32_t i) const { return X(summary.times[i]); }
    double YOf(int32_t i) const { return Y(summary.magnitudes[i]); }
    // The column key, multiplied by the sign (the far keys kept at the ends).
    int64_t KeyOf(double x) const {
        const int64_t key = ColumnOf(grid, x);
        if (sign > 0) return key;
        return key == FarLeft ? FarRight : key == FarRight ? FarLeft : -key;
    }
    int64_t KeyAt(int32_t i) const { return KeyOf(XOf(i)); }
    // The least and the greatest signed key of a block's observations: its times' ends.
    int64_t LeastKey(const SummaryBlock& b) const {
        return std::min(KeyOf(X(summary.times[b.earliest])), KeyOf(X(summary.times[b.latest])));
    }
    int64_t GreatestKey(const SummaryBlock& b) const {
        return std::max(KeyOf(X(summary.times[b.earliest])), KeyOf(X(summary.times[b.latest])));
    }
};

double DistanceOutside(double x, double lo, double hi) { return x < lo ? lo - x : x > hi ? x - hi : 0.0; }

// The x range and y range a summary block's observations lie in on the pixels.
struct PixelBox {
    double left, right, bottom, top;
};

PixelBox BoxOf(const KeptSearch& k, const SummaryBlock& block) {
    const double x0 = k.XOf(block.earliest), x1 = k.XOf(block.latest);
    const double y0 = k.YOf(block.lowest), y1 = k.YOf(block.highest);
    return PixelBox{std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)};
}

void ChooseAll(KeptSearch& k, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) k.chosen.push_back(i);
}

// The joins of stretch s to r - 1 that cross the column's middle. Where the observations on either
// side of the middle follow one another cleanly there is one, found by halves; where they mix,
// every observation of the mixed part is taken.
void ChooseCrossings(KeptSearch& k, int32_t s, int32_t r, double middle) {
    const double m = static_cast<double>(k.sign) * middle;
    auto before = [&](double x) { return static_cast<double>(k.sign) * x < m; };
    const int32_t firstAfter = FirstOpenedWithin(
        k.summary, s, r, [&](const SummaryBlock& b) { return !before(k.XOf(k.sign > 0 ? b.latest : b.earliest)); },
        [&](int32_t i) { return !before(k.XOf(i)); });
    if (firstAfter < 0) return;
    const int32_t lastBefore = LastOpenedWithin(
        k.summary, s, r, [&](const SummaryBlock& b) { return before(k.XOf(k.sign > 0 ? b.earliest : b.latest)); },
        [&](int32_t i) { return before(k.XOf(i)); });
    if (lastBefore < 0) return;
    ChooseAll(k, std::max(s, std::min(firstAfter, lastBefore) - 1), std::min(r, std::max(firstAfter, lastBefore) + 2));
}

// The EndRowPoints observations of stretch s to r - 1 in pixel row `row` that reach furthest up
// (`up`) or down from the column's middle, each with its neighbours in the row and one beyond, as
// the column rule keeps them.
void ChooseEndRow(KeptSearch& k, int32_t s, int32_t r, double row, bool up, double middle) {
    auto inRow = [&](int32_t i) { return std::floor(k.YOf(i)) == row; };
    auto cost = [&](int32_t i) {
        if (!inRow(i)) return std::numeric_limits<double>::infinity();
        const double away = std::fabs(k.XOf(i) - middle);
        return -(up ? k.YOf(i) - away : -k.YOf(i) - away);
    };
    auto bound = [&](const SummaryBlock& block) {
        const PixelBox box = BoxOf(k, block);
        if (box.top < row || box.bottom >= row + 1) return std::numeric_limits<double>::infinity();
        const double away = DistanceOutside(middle, box.left, box.right);
        return -(up ? std::min(box.top, row + 1) - away : -std::max(box.bottom, row) - away);
    };
    FewLeastWithin(k.summary, s, r, EndRowPoints, bound, cost, k.endRow);
    for (int32_t i : k.endRow) {
        int32_t first = i, last = i;
        while (first > s && inRow(first - 1)) --first;
        while (last + 1 < r && inRow(last + 1)) ++last;
        if (first > s) --first;
        if (last + 1 < r) ++last;
        ChooseAll(k, first, last + 1);
    }
}

// A stretch s to r - 1 of one column, each observation but the first joined to the one before:
// what the column rule keeps of it (KeepColumnPoints), from the summary.
void ChooseInStretch(KeptSearch& k, int32_t s, int32_t r) {
    if (r - s <= VisitedWhole) {
        ChooseAll(k, s, r);
        return;
    }
    k.chosen.insert(k.chosen.end(), {s, r - 1});
    const double middle = std::floor(k.XOf(s)) + 0.5;
    ChooseCrossings(k, s, r, middle);
    const MagnitudeExtremes extremes = ExtremesWithin(k.summary, s, r);
    const double a = std::floor(k.YOf(extremes.lowest)), b = std::floor(k.YOf(extremes.highest));
    ChooseEndRow(k, s, r, std::min(a, b), false, middle);
    ChooseEndRow(k, s, r, std::max(a, b), true, middle);
}

void VisitChosen(KeptSearch& k, bool skipsBetween) {
    std::sort(k.chosen.begin(), k.chosen.end());
    k.chosen.erase(std::unique(k.chosen.begin(), k.chosen.end()), k.chosen.end());
    for (std::size_t n = 0; n < k.chosen.size(); ++n) {
        k.visit(k.chosen[n], !(skipsBetween && n > 0 && k.chosen[n] > k.chosen[n - 1] + 1));
    }
    k.chosen.clear();
}

// Observations a to e - 1, all in one column (of key `key`).
void VisitColumn(KeptSearch& k, int32_t a, int32_t e, int64_t key) {
    if (key == FarLeft || key == FarRight) {
        // Nothing there shows but the joins that leave the column and those that enter it.
        k.chosen.insert(k.chosen.end(), {a, e - 1});
        VisitChosen(k, true);
        return;
    }
    if (IsLineBetweenColumns(key * k.sign)) {
        ChooseAll(k, a, e);
        VisitChosen(k, false);
        return;
    }
    for (int32_t s = a; s < e;) {
        const int32_t r = s + 1 < e ? NextJoinBreak(k.summary, s + 1, e, k.joinGap) : e;
        ChooseInStretch(k, s, r);
        s = r;
    }
    VisitChosen(k, false);
}

}  // namespace

void VisitKeptObservations(const ColumnSummary& summary, const ObservationMapping& place, const PixelGrid& grid,
                           int32_t first, int32_t end, double joinGap, const std::function<void(int32_t, bool)>& visit) {
    if (first >= end) return;
    const int64_t sign = summary.times[end - 1] < summary.times[first] ? -1 : 1;
    KeptSearch k{summary, place, grid, joinGap, visit, sign, {}, {}};
    for (int32_t a = first; a < end;) {
        const int64_t key = k.KeyAt(a);
        // The column ends where an observation of a later column comes; before that, those that
        // fell back into earlier columns are visited one by one, up to the last of them.
        int32_t e = FirstOpenedWithin(
            summary, a + 1, end, [&](const SummaryBlock& b) { return k.GreatestKey(b) > key; },
            [&](int32_t i) { return k.KeyAt(i) > key; });
        if (e < 0) e = end;
        const int32_t fallen = LastOpenedWithin(
            summary, a, e, [&](const SummaryBlock& b) { return k.LeastKey(b) < key; },
            [&](int32_t i) { return k.KeyAt(i) < key; });
        if (fallen >= a) {
            ChooseAll(k, a, fallen + 1);
            VisitChosen(k, false);
            a = fallen + 1;
            continue;
        }
        VisitColumn(k, a, e, key);
        a = e;
    }
}
