// The observers highlighted (Observer=CODE, key O): where their observations are drawn in the view
// shown, for the overlay's rings and the title's count. Observer codes match in any case, as the
// band words do. Nothing is stored per observation: the marks column is read at each look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"

// A pixel of the viewport, rows counted from the top.
struct ViewPixel {
    int32_t x, y;
};

// The highlighted observations the view shown draws: how many of them have a mark inside the
// viewport, and the pixels those marks fall on, each pixel once (in the phase view an observation
// has two marks). `pixels` may be null when only the count is wanted.
int64_t HighlightedInView(const PlotState& state, const std::vector<std::string>& observers,
                          std::vector<ViewPixel>* pixels);

// The pixel the point (x, y) in PlotUnits falls on through the projection shown; false outside
// the viewport (also for a point that is not a number).
bool PixelOfPoint(const PlotState& state, double x, double y, ViewPixel& pixel);
// The centre of a pixel, in PlotUnits through the projection shown.
Vertex CentreOfPixel(const PlotState& state, const ViewPixel& pixel);
// How many PlotUnits a pixel spans across (axis 0) and upwards (axis 1).
double UnitsPerPixel(const PlotState& state, int axis);

// The highlight's ring: the outline of a diamond RingHalfWidthPixels wide either way of `centre`
// (in PlotUnits), the same size in pixels at every zoom, in palette entry `colour`.
constexpr double RingHalfWidthPixels = 5.0;
constexpr int32_t RingColour = 1;
void DrawRing(const PlotState& state, const Vertex& centre, int32_t colour);

// The observers in one text: "ABC" or "ABC+DEF".
std::string ObserverList(const std::vector<std::string>& observers);
