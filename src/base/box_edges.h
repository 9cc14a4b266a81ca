// Whether points lie wholly beyond one side of an upright box: every one beyond the same edge,
// left, right, below or above. A coordinate that is not a number lies beyond none, so that a
// primitive with such a point is always drawn. For vertices in PlotUnits and for window positions
// in pixels alike: any point with an x and a y.
#pragma once

#include <cstdint>

template <class Point>
bool AllBeyondOneEdge(const Point* points, int32_t n, double left, double right, double bottom, double top) {
    int32_t beyondLeft = 0, beyondRight = 0, below = 0, above = 0;
    for (int32_t i = 0; i < n; ++i) {
        beyondLeft += points[i].x < left;
        beyondRight += points[i].x > right;
        below += points[i].y < bottom;
        above += points[i].y > top;
    }
    return beyondLeft == n || beyondRight == n || below == n || above == n;
}
