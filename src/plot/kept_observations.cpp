#include "plot/kept_observations.h"

#include <algorithm>
#include <cmath>

namespace {

// A stretch this short is visited whole: asking the summary would cost more.
constexpr int32_t VisitedWhole = 12;

struct KeptSearch {
    const ColumnSummary& summary;
    const ObservationMapping& place;
    const PixelGrid& grid;
    double joinGap;
    const std::function<void(int32_t, bool)>& visit;
    std::vector<int32_t> chosen;

    double X(double time) const { return PixelX(grid, static_cast<float>(place.time(time))); }
    double Y(double magnitude) const {
        return PixelY(grid, static_cast<float>(MirrorWithin(place.window, place.magnitude(magnitude))));
    }
    double XOf(int32_t i) const { return X(summary.times[i]); }
    double YOf(int32_t i) const { return Y(summary.magnitudes[i]); }
    int64_t ColumnAt(int32_t i) const { return ColumnOf(grid, XOf(i)); }
};

// The first index after `i`, up to `end`, in another column than i's: the columns of a range in time
// order never turn back.
int32_t ColumnEnd(const KeptSearch& k, int32_t i, int32_t end) {
    const int64_t column = k.ColumnAt(i);
    int32_t inside = i;
    int32_t beyond = end;
    for (int64_t step = 1; inside + step < end; step *= 2) {
        const auto probe = static_cast<int32_t>(inside + step);
        if (k.ColumnAt(probe) != column) {
            beyond = probe;
            break;
        }
        inside = probe;
    }
    while (beyond - inside > 1) {
        const int32_t middle = inside + (beyond - inside) / 2;
        if (k.ColumnAt(middle) == column) {
            inside = middle;
        } else {
            beyond = middle;
        }
    }
    return beyond;
}

// The x range and y range a summary block's observations lie in on the pixels.
struct PixelBox {
    double left, right, bottom, top;
};

PixelBox BoxOf(const KeptSearch& k, const SummaryBlock& block) {
    const double x0 = k.X(block.earliest), x1 = k.X(block.latest);
    const double y0 = k.YOf(block.lowest), y1 = k.YOf(block.highest);
    return PixelBox{std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)};
}

// A stretch s to r - 1 of one column, each observation but the first joined to the one before:
// its first and last, the join across the column's middle, and every observation in its lowest
// and its highest pixel row with the ones just before and after.
void ChooseInStretch(KeptSearch& k, int32_t s, int32_t r) {
    if (r - s <= VisitedWhole) {
        for (int32_t i = s; i < r; ++i) k.chosen.push_back(i);
        return;
    }
    k.chosen.insert(k.chosen.end(), {s, r - 1});
    const double middle = std::floor(k.XOf(s)) + 0.5;
    const bool firstLeft = k.XOf(s) < middle;
    if ((k.XOf(r - 1) < middle) != firstLeft) {
        int32_t before = s, after = r - 1;
        while (after - before > 1) {
            const int32_t m = before + (after - before) / 2;
            ((k.XOf(m) < middle) == firstLeft ? before : after) = m;
        }
        k.chosen.insert(k.chosen.end(), {before, after});
    }
    const MagnitudeExtremes extremes = ExtremesWithin(k.summary, s, r);
    const double a = std::floor(k.YOf(extremes.lowest)), b = std::floor(k.YOf(extremes.highest));
    const double bottomRow = std::min(a, b), topRow = std::max(a, b);
    auto inEndRow = [&](double y) { return std::floor(y) == bottomRow || std::floor(y) == topRow; };
    VisitOpenedWithin(
        k.summary, s, r,
        [&](const SummaryBlock& block) {
            const PixelBox box = BoxOf(k, block);
            return box.bottom < bottomRow + 1 || box.top >= topRow;
        },
        [&](int32_t i) {
            if (!inEndRow(k.YOf(i))) return;
            if (i > s) k.chosen.push_back(i - 1);
            k.chosen.push_back(i);
            if (i + 1 < r) k.chosen.push_back(i + 1);
        });
}

void VisitChosen(KeptSearch& k, bool skipsBetween) {
    std::sort(k.chosen.begin(), k.chosen.end());
    k.chosen.erase(std::unique(k.chosen.begin(), k.chosen.end()), k.chosen.end());
    for (std::size_t n = 0; n < k.chosen.size(); ++n) {
        k.visit(k.chosen[n], !(skipsBetween && n > 0 && k.chosen[n] > k.chosen[n - 1] + 1));
    }
    k.chosen.clear();
}

// One column's observations, a to e - 1.
void VisitColumn(KeptSearch& k, int32_t a, int32_t e) {
    const int64_t column = k.ColumnAt(a);
    if (column == FarLeft || column == FarRight) {
        // Nothing there shows but the joins that leave the column and those that enter it.
        k.chosen.insert(k.chosen.end(), {a, e - 1});
        VisitChosen(k, true);
        return;
    }
    if (IsLineBetweenColumns(column)) {
        for (int32_t i = a; i < e; ++i) k.chosen.push_back(i);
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

bool InTimeOrder(const ColumnSummary& summary, int32_t first, int32_t end) {
    return TimeOrderWithin(summary, first, end) != (TimesRise | TimesFall);
}

void VisitKeptObservations(const ColumnSummary& summary, const ObservationMapping& place, const PixelGrid& grid,
                           int32_t first, int32_t end, double joinGap, const std::function<void(int32_t, bool)>& visit) {
    KeptSearch k{summary, place, grid, joinGap, visit, {}};
    for (int32_t a = first; a < end;) {
        const int32_t e = ColumnEnd(k, a, end);
        VisitColumn(k, a, e);
        a = e;
    }
}
