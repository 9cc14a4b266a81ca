// What the marks and joins of a series need of a view's pixels. Every mark and join the
// composition draws of a series goes through one Reduction. A reduction for the whole scene draws
// each one as it comes. A reduction for one view (the projection and viewport it is shown through)
// draws only what can change that view's pixels:
//
//  - Joins (solid lines one pixel wide): consecutive joins that stay inside one pixel column are
//    drawn through the first and the last observation of that stretch, both ends of each join that crosses the column's middle, and every observation in the
//    lowest and in the highest pixel row the stretch reaches, each with the observations just
//    before and after it. A line's fragments are the pixels whose diamond it passes through and
//    leaves: a row of the column between the two end rows is crossed by any path through these
//    points, as by the joins it replaces, and the pixels of the end rows, which depend on how each
//    join begins and ends there, come from the very joins that have an end in them. Joins between
//    columns, and those along the line between two columns (whose direction decides the column
//    they colour), are kept as they are; joins with both ends beyond one edge of the view are left
//    out.
//  - Marks: a filled mark (a convex polygon) none of whose pixel centres in the view is left to
//    cover, the filled marks of its group drawn before it covering them all, is left out; so is
//    an outline mark with its vertices where those of one just before it in its pixel column lie
//    at the rasteriser's precision (1/256 pixel), and any mark with every vertex beyond one edge
//    of the view.
//
// Both rules hold among primitives of one state: a change of style draws what is held first.
// README.md ("Large stars") states the rule and where it is proved.
#pragma once

#include <cstdint>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"

// More marks and joins than this, and a scene drawn in batches is reduced for the view it is
// shown through; up to this many it is drawn whole.
constexpr int64_t ReducedAbove = 200000;

// Where PlotUnits fall on the window's pixels under one projection and viewport, as GL maps them.
struct PixelGrid {
    double left = 0.0, bottom = 0.0;                    // the projection's lower ends
    double pixelsPerUnitX = 0.0, pixelsPerUnitY = 0.0;
    double viewLeft = 0.0, viewBottom = 0.0;            // the viewport's corner
    double viewRight = 0.0, viewTop = 0.0;              // and its far ends
};
// False when the projection shows no area (nothing is reduced then).
bool GridOfView(const UnitRect& projection, const Viewport& viewport, PixelGrid& grid);

// A window position in pixels, rounded to the rasteriser's 1/256 of a pixel.
struct PixelPoint {
    double x, y;
};
PixelPoint PixelOf(const PixelGrid& grid, const Vertex& v);
// Each coordinate alone: a vertex's x decides its pixel x, its y its pixel y.
double PixelX(const PixelGrid& grid, float x);
double PixelY(const PixelGrid& grid, float y);
// Which pixel column a window position lies in, as a key that grows with x: each column's inside
// and each line between two columns are keys of their own. All columns far beyond the left or the
// right edge of the view are one key each, FarLeft and FarRight, whose joins can colour none of
// the view's pixels.
int64_t ColumnOf(const PixelGrid& grid, double x);
constexpr int64_t FarLeft = INT64_MIN;
constexpr int64_t FarRight = INT64_MAX;
// Whether a key of ColumnOf is a line between two columns. A join along such a line colours the
// column on one side or the other by its direction, up or down: every one is kept.
bool IsLineBetweenColumns(int64_t column);
// How far beyond an edge "far" begins, in pixels: beyond the widest mark.
constexpr double FarBeyondPixels = 32.0;

enum class MarkFill { Filled, Outline };

// A point of a series' path: its vertex and where it falls on the pixels.
struct ReducedPoint {
    Vertex vertex{};
    PixelPoint at{};
};

// The points of one pixel column's joins, in path order, until the path leaves the column.
struct ColumnRun {
    int64_t column = 0;
    std::vector<ReducedPoint> points;
};

// How many points of an end row, with the points just before and after them, the column rule
// keeps: those that reach furthest out of the column's middle.
constexpr std::size_t EndRowPoints = 4;

// Which points of a column's path the column rule keeps (README.md, "Large stars"): the first and
// the last, both ends of each join across the column's middle, and in the lowest and in the
// highest pixel row the path reaches, the EndRowPoints points that reach furthest out once their
// distance from the middle is taken off (the lower index of equal ones), each with the points
// before and after it, and on, as long as those lie in the same row, and one more. `kept[i]` is
// set for each point kept.
void KeepColumnPoints(const std::vector<PixelPoint>& path, std::vector<bool>& kept);

// The marks drawn in the current pixel column, by what each draws.
struct MarkKeys {
    std::vector<int64_t> words;     // each key as its length and its words
    std::vector<uint32_t> slots;    // open addressing: offset into words + 1, 0 for an empty slot
    std::vector<uint32_t> used;     // the slots in use, emptied at the next column
    int64_t column = 0;
};

struct Reduction {
    bool forView = false;
    PixelGrid grid{};
    bool styleKnown = false;
    DrawStyle style{};
    bool pathOpen = false;
    ReducedPoint pathEnd{};
    ColumnRun run;
    MarkKeys marks;
    std::vector<PixelPoint> runAt;     // room for the column run's path on the pixels
    std::vector<bool> runKept;         // and for the points it keeps
    std::vector<PixelPoint> markAt;    // room for a mark's vertices on the pixels
    std::vector<int64_t> markKey;      // and for its key
    // The view's pixel centres the group's filled marks drawn so far surely cover, row by row.
    std::vector<uint64_t> coverage;
    int64_t coverageWidth = 0;
    int64_t drawn = 0;                 // primitives drawn
};

// A reduction for the whole scene (`grid` null) or for the view of `grid`.
void StartReduction(Reduction& reduction, const PixelGrid* grid);
// The join from `previous` to `current`, drawn as the polyline (current, previous).
void DrawJoin(Reduction& reduction, const Vertex& current, const Vertex& previous, const DrawStyle& style);
// A mark of `count` vertices, drawn as a filled polygon or a polyline.
void DrawMark(Reduction& reduction, const Vertex* points, int32_t count, MarkFill fill, const DrawStyle& style);
// Draws what the reduction still holds; returns the primitives it drew since it started.
int64_t FinishReduction(Reduction& reduction);
