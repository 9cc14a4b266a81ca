// The legend (Legend=on, key L): a small box in a corner of the view shown, one line per series
// with its colour, its number and what it holds (its band, or the name of the file it holds
// whole), and a line of the highlighted observers if there are any. Of the four corners it takes
// the one with the fewest drawn observations under it. Drawn in the overlay, over the curve.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/plot_state.h"

// A rectangle of viewport pixels, rows counted from the top: columns left to right - 1, rows top
// to bottom - 1.
struct PixelBox {
    int32_t left, top, right, bottom;
};

// The text of series `series`' line: "2 B", or "3 SS CYG 2" for file 2 of SS_Cyg held whole, in
// the characters the stroke font draws (upper case; any other character a blank).
std::string LegendLine(const PlotState& state, int32_t series);

// Where the legend of `lines` lines, the longest of `longest` characters, stands in the view shown.
PixelBox LegendBox(const PlotState& state, int32_t lines, int32_t longest);

void DrawLegend(PlotState& state, const std::vector<std::string>& observers);
