#include "plot/pixel_reduction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/box_edges.h"
#include "draw/primitives.h"

namespace {

// The rasteriser's sub-pixel steps.
constexpr double SubPixels = 256.0;
// Beyond an edge by more than this, a line one pixel wide colours none of the view's pixels.
constexpr double LineReachPixels = 2.0;
// A filled mark wider or higher than this many pixels is drawn without looking at its pixels.
constexpr int64_t LargestMark = 64;
// A pixel centre nearer than this to a mark's edge may fall either side once the rasteriser has
// rounded the corners its own way, in pixels.
constexpr double EdgeDoubt = 1.0 / 64.0;

double Snapped(double v) { return std::nearbyint(v * SubPixels) / SubPixels; }

bool SameBits(const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameStyle(const DrawStyle& a, const DrawStyle& b) {
    return a.colour == b.colour && a.stipple == b.stipple && a.useGridColour == b.useGridColour &&
           a.lineWidth == b.lineWidth;
}

// Solid lines one pixel wide: the lines whose fragments the column rule is exact for.
bool DrawsThinSolidLines(const DrawStyle& style) { return style.stipple == 1 && style.lineWidth <= 1; }

// Every point beyond the same edge of the view, by more than `reach` pixels.
bool AllBeyondOneEdge(const PixelGrid& g, const PixelPoint* at, int32_t n, double reach) {
    return AllBeyondOneEdge(at, n, g.viewLeft - reach, g.viewRight + reach, g.viewBottom - reach, g.viewTop + reach);
}

void DrawSegment(Reduction& r, const Vertex& current, const Vertex& previous) {
    const Vertex segment[2] = {current, previous};
    DrawPolyline(segment, 2, r.style);
    ++r.drawn;
}

void DrawSeenSegment(Reduction& r, const ReducedPoint& current, const ReducedPoint& previous) {
    const PixelPoint ends[2] = {current.at, previous.at};
    if (!AllBeyondOneEdge(r.grid, ends, 2, LineReachPixels)) DrawSegment(r, current.vertex, previous.vertex);
}

ReducedPoint PointOf(const Reduction& r, const Vertex& v) { return ReducedPoint{v, PixelOf(r.grid, v)}; }

void StartRun(Reduction& r, const ReducedPoint& p) {
    r.run.column = ColumnOf(r.grid, p.at.x);
    r.run.points.assign(1, p);
}

void ExtendRun(ColumnRun& run, const ReducedPoint& p) { run.points.push_back(p); }

// How far out of the column a point reaches: upwards (`up`) its height less its distance from the
// middle, downwards its depth less that distance.
double Reach(const PixelPoint& p, double middle, bool up) {
    const double away = std::fabs(p.x - middle);
    return up ? p.y - away : -p.y - away;
}

// Marks the EndRowPoints points of `row` that reach furthest (`up` or down), with their runs of
// neighbours in the row and one point beyond each end.
void KeepEndRow(const std::vector<PixelPoint>& path, double row, bool up, double middle, std::vector<bool>& kept) {
    std::vector<std::size_t> best;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (std::floor(path[i].y) != row) continue;
        const double reach = Reach(path[i], middle, up);
        auto worse = [&](std::size_t a) { return Reach(path[a], middle, up) < reach; };
        auto at = std::find_if(best.begin(), best.end(), worse);
        if (at == best.end() && best.size() >= EndRowPoints) continue;
        best.insert(at, i);
        if (best.size() > EndRowPoints) best.pop_back();
    }
    auto inRow = [&](std::size_t i) { return std::floor(path[i].y) == row; };
    for (std::size_t i : best) {
        std::size_t a = i, b = i;
        while (a > 0 && inRow(a - 1)) --a;
        while (b + 1 < path.size() && inRow(b + 1)) ++b;
        if (a > 0) --a;
        if (b + 1 < path.size()) ++b;
        for (std::size_t k = a; k <= b; ++k) kept[k] = true;
    }
}

// Draws the joins of the open column run through the points the column rule keeps, in path order.
void DrawRun(Reduction& r) {
    if (!r.pathOpen) return;
    const ColumnRun& run = r.run;
    if (run.column == FarLeft || run.column == FarRight || run.points.size() < 2) return;
    std::vector<PixelPoint>& path = r.runAt;
    path.clear();
    for (const ReducedPoint& p : run.points) path.push_back(p.at);
    KeepColumnPoints(path, r.runKept);
    const ReducedPoint* previous = nullptr;
    for (std::size_t i = 0; i < run.points.size(); ++i) {
        if (!r.runKept[i]) continue;
        if (previous != nullptr) DrawSeenSegment(r, run.points[i], *previous);
        previous = &run.points[i];
    }
}

void ClosePath(Reduction& r) {
    DrawRun(r);
    r.pathOpen = false;
}

// --- Mark keys --------------------------------------------------------------------------------

uint64_t HashWords(const int64_t* words, std::size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<uint64_t>(words[i]);
        h *= 1099511628211ull;
        h ^= h >> 29;
    }
    return h;
}

void ClearMarkKeys(MarkKeys& keys) {
    for (uint32_t slot : keys.used) keys.slots[slot] = 0;
    keys.used.clear();
    keys.words.clear();
}

bool SameKey(const MarkKeys& keys, uint32_t offset, const std::vector<int64_t>& key) {
    const std::size_t n = static_cast<std::size_t>(keys.words[offset]);
    return n == key.size() && std::equal(key.begin(), key.end(), keys.words.begin() + offset + 1);
}

void GrowSlots(MarkKeys& keys) {
    std::vector<uint32_t> offsets;
    for (uint32_t slot : keys.used) offsets.push_back(keys.slots[slot]);
    keys.slots.assign(std::max<std::size_t>(64, keys.slots.size() * 2), 0);
    keys.used.clear();
    const std::size_t mask = keys.slots.size() - 1;
    for (uint32_t offset : offsets) {
        const std::size_t n = static_cast<std::size_t>(keys.words[offset - 1]);
        std::size_t slot = HashWords(&keys.words[offset], n) & mask;
        while (keys.slots[slot] != 0) slot = (slot + 1) & mask;
        keys.slots[slot] = offset;
        keys.used.push_back(static_cast<uint32_t>(slot));
    }
}

// Adds `key`; false when it was there already.
bool InsertKey(MarkKeys& keys, const std::vector<int64_t>& key) {
    if ((keys.used.size() + 1) * 2 > keys.slots.size()) GrowSlots(keys);
    const std::size_t mask = keys.slots.size() - 1;
    std::size_t slot = HashWords(key.data(), key.size()) & mask;
    for (; keys.slots[slot] != 0; slot = (slot + 1) & mask) {
        if (SameKey(keys, keys.slots[slot] - 1, key)) return false;
    }
    keys.words.push_back(static_cast<int64_t>(key.size()));
    keys.slots[slot] = static_cast<uint32_t>(keys.words.size());
    keys.words.insert(keys.words.end(), key.begin(), key.end());
    keys.used.push_back(static_cast<uint32_t>(slot));
    return true;
}

// Where a pixel centre lies against a convex polygon's edges: inside every one, outside one, or
// so near one that the rasteriser's rounding of the corners decides.
enum class Centre { Inside, Outside, OnEdge };

Centre PlaceOfCentre(const PixelPoint* at, int32_t n, double turn, double x, double y) {
    Centre place = Centre::Inside;
    for (int32_t i = 0; i < n; ++i) {
        const PixelPoint& a = at[i];
        const PixelPoint& b = at[(i + 1) % n];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double side = turn * (ex * (y - a.y) - ey * (x - a.x));
        const double near = EdgeDoubt * std::sqrt(ex * ex + ey * ey);
        if (side < -near) return Centre::Outside;
        if (side <= near) place = Centre::OnEdge;
    }
    return place;
}

// The view's pixel centres a filled mark of the group covers already, one bit each.
bool Covered(const Reduction& r, int64_t column, int64_t row) {
    const std::size_t bit = static_cast<std::size_t>(row * r.coverageWidth + column);
    return (r.coverage[bit / 64] >> (bit % 64) & 1u) != 0;
}

void Cover(Reduction& r, int64_t column, int64_t row) {
    const std::size_t bit = static_cast<std::size_t>(row * r.coverageWidth + column);
    r.coverage[bit / 64] |= uint64_t{1} << (bit % 64);
}

void ClearCoverage(Reduction& r) {
    r.coverageWidth = static_cast<int64_t>(r.grid.viewRight - r.grid.viewLeft);
    const auto height = static_cast<int64_t>(r.grid.viewTop - r.grid.viewBottom);
    r.coverage.assign(static_cast<std::size_t>((r.coverageWidth * height + 63) / 64), 0);
}

// Whether a filled convex mark may colour a pixel of the view that the group's filled marks drawn
// so far do not; if it may, the centres it surely covers are noted. A polygon is the pixel centres
// inside it.
bool FilledMarkAddsPixels(Reduction& r, const PixelPoint* at, int32_t n) {
    double minX = at[0].x, maxX = at[0].x, minY = at[0].y, maxY = at[0].y, twiceArea = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const PixelPoint& a = at[i];
        const PixelPoint& b = at[(i + 1) % n];
        minX = std::min(minX, a.x);
        maxX = std::max(maxX, a.x);
        minY = std::min(minY, a.y);
        maxY = std::max(maxY, a.y);
        twiceArea += a.x * b.y - b.x * a.y;
    }
    const double g = r.grid.viewLeft, h = r.grid.viewBottom;
    const int64_t c0 = std::max<int64_t>(0, static_cast<int64_t>(std::floor(minX - g)));
    const int64_t c1 = std::min<int64_t>(r.coverageWidth - 1, static_cast<int64_t>(std::floor(maxX - g)));
    const int64_t r0 = std::max<int64_t>(0, static_cast<int64_t>(std::floor(minY - h)));
    const int64_t rows = static_cast<int64_t>(r.coverage.size() * 64 / std::max<int64_t>(1, r.coverageWidth));
    const int64_t r1 = std::min<int64_t>(rows - 1, static_cast<int64_t>(std::floor(maxY - h)));
    if (twiceArea == 0.0 || c1 - c0 >= LargestMark || r1 - r0 >= LargestMark) return true;
    const double turn = twiceArea > 0 ? 1.0 : -1.0;
    bool adds = false;
    for (int64_t row = r0; row <= r1; ++row) {
        for (int64_t column = c0; column <= c1; ++column) {
            const Centre place = PlaceOfCentre(at, n, turn, g + column + 0.5, h + row + 0.5);
            if (place == Centre::Outside || Covered(r, column, row)) continue;
            adds = true;
            if (place == Centre::Inside) Cover(r, column, row);
        }
    }
    return adds;
}

void VertexKey(const PixelPoint* at, int32_t n, std::vector<int64_t>& key) {
    key.clear();
    for (int32_t i = 0; i < n; ++i) {
        key.push_back(static_cast<int64_t>(at[i].x * SubPixels));
        key.push_back(static_cast<int64_t>(at[i].y * SubPixels));
    }
}

// Whether an outline mark has the vertices of one drawn just before it in its column.
bool OutlineDrawnAlready(Reduction& r, const PixelPoint* at, int32_t n) {
    const int64_t column = ColumnOf(r.grid, at[0].x);
    if (column != r.marks.column) {
        ClearMarkKeys(r.marks);
        r.marks.column = column;
    }
    VertexKey(at, n, r.markKey);
    return !InsertKey(r.marks, r.markKey);
}

void DrawMarkAsGiven(Reduction& r, const Vertex* points, int32_t count, MarkFill fill) {
    if (fill == MarkFill::Filled) {
        FillPolygon(points, count, r.style);
    } else {
        DrawPolyline(points, count, r.style);
    }
    ++r.drawn;
}

// What is held was drawn in the style before: it is drawn before the first primitive of another.
void TakeStyle(Reduction& r, const DrawStyle& style) {
    if (r.styleKnown && SameStyle(r.style, style)) return;
    ClosePath(r);
    ClearMarkKeys(r.marks);
    if (r.forView) ClearCoverage(r);
    r.styleKnown = true;
    r.style = style;
}

}  // namespace

bool GridOfView(const UnitRect& projection, const Viewport& viewport, PixelGrid& grid) {
    const double w = projection.right - projection.left;
    const double h = projection.top - projection.bottom;
    if (!(std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0) || viewport.width <= 0 || viewport.height <= 0) {
        return false;
    }
    grid.left = projection.left;
    grid.bottom = projection.bottom;
    grid.pixelsPerUnitX = viewport.width / w;
    grid.pixelsPerUnitY = viewport.height / h;
    grid.viewLeft = viewport.x;
    grid.viewBottom = viewport.y;
    grid.viewRight = static_cast<double>(viewport.x) + viewport.width;
    grid.viewTop = static_cast<double>(viewport.y) + viewport.height;
    return std::isfinite(grid.pixelsPerUnitX) && std::isfinite(grid.pixelsPerUnitY);
}

double PixelX(const PixelGrid& g, float x) { return Snapped((x - g.left) * g.pixelsPerUnitX + g.viewLeft); }

double PixelY(const PixelGrid& g, float y) { return Snapped((y - g.bottom) * g.pixelsPerUnitY + g.viewBottom); }

PixelPoint PixelOf(const PixelGrid& g, const Vertex& v) { return PixelPoint{PixelX(g, v.x), PixelY(g, v.y)}; }

int64_t ColumnOf(const PixelGrid& g, double x) {
    if (!(x >= g.viewLeft - FarBeyondPixels)) return FarLeft;
    if (x > g.viewRight + FarBeyondPixels) return FarRight;
    const double column = std::floor(x);
    return 2 * static_cast<int64_t>(column) + (x == column ? 0 : 1);
}

void KeepColumnPoints(const std::vector<PixelPoint>& path, std::vector<bool>& kept) {
    kept.assign(path.size(), false);
    if (path.empty()) return;
    kept.front() = kept.back() = true;
    const double middle = std::floor(path.front().x) + 0.5;
    double bottom = path.front().y, top = path.front().y;
    for (std::size_t i = 0; i < path.size(); ++i) {
        bottom = std::min(bottom, path[i].y);
        top = std::max(top, path[i].y);
        if (i > 0 && (path[i].x < middle) != (path[i - 1].x < middle)) kept[i - 1] = kept[i] = true;
    }
    KeepEndRow(path, std::floor(bottom), false, middle, kept);
    KeepEndRow(path, std::floor(top), true, middle, kept);
}

bool IsLineBetweenColumns(int64_t column) { return column % 2 == 0 && column != FarLeft; }

void StartReduction(Reduction& r, const PixelGrid* grid) {
    r.forView = grid != nullptr;
    if (grid != nullptr) r.grid = *grid;
    r.styleKnown = false;
    r.pathOpen = false;
    r.drawn = 0;
    ClearMarkKeys(r.marks);
    r.marks.column = FarLeft;
}

void DrawJoin(Reduction& r, const Vertex& current, const Vertex& previous, const DrawStyle& style) {
    TakeStyle(r, style);
    if (!r.forView) {
        DrawSegment(r, current, previous);
        return;
    }
    if (!DrawsThinSolidLines(style)) {
        DrawSeenSegment(r, PointOf(r, current), PointOf(r, previous));
        return;
    }
    if (!r.pathOpen || !SameBits(r.pathEnd.vertex, previous)) {
        ClosePath(r);
        r.pathEnd = PointOf(r, previous);
        StartRun(r, r.pathEnd);
        r.pathOpen = true;
    }
    const ReducedPoint p = PointOf(r, current);
    if (ColumnOf(r.grid, p.at.x) == r.run.column && !IsLineBetweenColumns(r.run.column)) {
        ExtendRun(r.run, p);
    } else {
        DrawRun(r);
        DrawSeenSegment(r, p, r.pathEnd);
        StartRun(r, p);
    }
    r.pathEnd = p;
}

void DrawMark(Reduction& r, const Vertex* points, int32_t count, MarkFill fill, const DrawStyle& style) {
    TakeStyle(r, style);
    if (!r.forView || count <= 0) {
        DrawMarkAsGiven(r, points, count, fill);
        return;
    }
    std::vector<PixelPoint>& at = r.markAt;
    at.resize(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) at[static_cast<std::size_t>(i)] = PixelOf(r.grid, points[i]);
    if (AllBeyondOneEdge(r.grid, at.data(), count, LineReachPixels)) return;
    const bool drawnAlready = fill == MarkFill::Filled && count >= 3 ? !FilledMarkAddsPixels(r, at.data(), count)
                                                                      : OutlineDrawnAlready(r, at.data(), count);
    if (drawnAlready) return;
    DrawMarkAsGiven(r, points, count, fill);
}

int64_t FinishReduction(Reduction& r) {
    ClosePath(r);
    return r.drawn;
}
