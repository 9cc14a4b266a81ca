/*
 * Converts between viewport pixels and PlotUnits, and finds and rings the observations of chosen
 * observers. HighlightedInView turns the codes into a lookup table, walks the drawn marks with
 * VisitMarksInView and collects their pixels, which CentreOfPixel turns back into centres for
 * DrawRing. Pixel rows run downwards while the projection's y runs upwards, so the conversions
 * flip y both ways. They divide by the viewport's sides, which must not be zero.
 */
#include "plot/observer_highlight.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/array_pool.h"
#include "data/observation_marks.h"
#include "draw/primitives.h"
#include "plot/overlay.h"
#include "plot/phase_fold.h"
#include "plot/plot_composition.h"
#include "plot/plot_mapping.h"

namespace {

bool SameCode(const char* a, const std::string& b) {
    std::size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    }
    // Both texts must end together, so "ABC" does not match "ABCD".
    return a[i] == '\0' && i == b.size();
}

// Per observer code of the load, whether it is one of `observers`. The table of codes is that of
// the last load, so it is looked at again each time.
std::vector<char> ChosenCodes(const std::vector<std::string>& observers) {
    const int32_t count = ObserverCodeCount();
    // Codes count from 1, hence the extra entry. Entry 0 is never set, so a mark whose observer is
    // 0 is never chosen.
    std::vector<char> chosen(static_cast<std::size_t>(count) + 1, 0);
    for (int32_t code = 1; code <= count; ++code) {
        const char* text = ObserverText(static_cast<uint16_t>(code));
        for (const std::string& observer : observers) {
            if (SameCode(text, observer)) chosen[static_cast<std::size_t>(code)] = 1;
        }
    }
    return chosen;
}

}  // namespace

double UnitsPerPixel(const PlotState& state, int axis) {
    const UnitRect& p = state.projection;
    return axis == 0 ? (p.right - p.left) / state.viewport.width : (p.top - p.bottom) / state.viewport.height;
}

bool PixelOfPoint(const PlotState& state, double x, double y, ViewPixel& pixel) {
    const UnitRect& p = state.projection;
    const double across = (x - p.left) / (p.right - p.left) * state.viewport.width;
    const double down = state.viewport.height - (y - p.bottom) / (p.top - p.bottom) * state.viewport.height;
    // The comparisons are negated as a whole so that a NaN, which fails each of them, is refused.
    // The range is checked before the casts, since converting a double that an int32_t cannot hold
    // is undefined. On refusal `pixel` keeps its value.
    if (!(across >= 0.0 && across < state.viewport.width && down >= 0.0 && down < state.viewport.height)) return false;
    pixel = ViewPixel{static_cast<int32_t>(across), static_cast<int32_t>(down)};
    return true;
}

// The inverse of PixelOfPoint: y of 0 gives the projection's top and y of the viewport's height
// its bottom.
Vertex PixelCorner(const PlotState& state, double x, double y) {
    const UnitRect& p = state.projection;
    return VertexAt(p.left + x * UnitsPerPixel(state, 0), p.bottom + (state.viewport.height - y) * UnitsPerPixel(state, 1));
}

Vertex CentreOfPixel(const PlotState& state, const ViewPixel& pixel) { return PixelCorner(state, pixel.x + 0.5, pixel.y + 0.5); }

int64_t HighlightedInView(const PlotState& state, const std::vector<std::string>& observers,
                          std::vector<ViewPixel>* pixels) {
    // This return leaves `pixels` as it was, so a caller that reads it afterwards should pass an
    // empty vector.
    if (observers.empty() || state.marksBase == 0) return 0;
    const std::vector<char> chosen = ChosenCodes(observers);
    const ObservationMarks* marks = PoolMarks(state.marksBase);
    auto theirs = [&](int32_t j) {
        const std::size_t code = marks[j].observer;
        // A code beyond the table counts as not chosen instead of being read out of bounds.
        return code < chosen.size() && chosen[code] != 0;
    };
    // The marks of an observation come one after the other: it is counted at its first in view.
    int64_t inView = 0;
    // No index is -1, so the first visit counts. Visits to 7, 7 and 9 give 2.
    int32_t counted = -1;
    // A pixel is kept once, however many marks fall on it: what is kept is at most the view's pixels.
    std::vector<int64_t> keys;
    // One byte per pixel, allocated only when pixels are wanted. The width is widened first so
    // that the product is not formed in 32 bits.
    std::vector<char> seen(pixels != nullptr ? static_cast<std::size_t>(state.viewport.width) * state.viewport.height : 0);
    VisitMarksInView(state, theirs, [&](int32_t j, const ViewPixel& pixel) {
        if (j != counted) ++inView;
        counted = j;
        if (pixels == nullptr) return;
        // Row times width plus column: in a view 800 wide, pixel (5, 2) has key 1605, and 1605 %
        // 800 and 1605 / 800 give back 5 and 2.
        const int64_t key = static_cast<int64_t>(pixel.y) * state.viewport.width + pixel.x;
        if (seen[static_cast<std::size_t>(key)] == 0) keys.push_back(key);
        seen[static_cast<std::size_t>(key)] = 1;
    });
    if (pixels != nullptr) {
        // Sorted keys give the pixels row by row from the top, whatever order the series were
        // visited in.
        std::sort(keys.begin(), keys.end());
        pixels->clear();
        for (const int64_t key : keys) {
            pixels->push_back(ViewPixel{static_cast<int32_t>(key % state.viewport.width),
                                        static_cast<int32_t>(key / state.viewport.width)});
        }
    }
    return inView;
}

void DrawRing(const PlotState& state, const Vertex& centre, int32_t colour) {
    // Each axis has its own scale: at 3 units per pixel across, the half width of 5 pixels becomes
    // 15 units. The fifth vertex repeats the first to close the outline.
    const auto across = static_cast<float>(RingHalfWidthPixels * UnitsPerPixel(state, 0));
    const auto up = static_cast<float>(RingHalfWidthPixels * UnitsPerPixel(state, 1));
    const Vertex ring[5] = {{centre.x + across, centre.y},
                            {centre.x, centre.y + up},
                            {centre.x - across, centre.y},
                            {centre.x, centre.y - up},
                            {centre.x + across, centre.y}};
    DrawPolyline(ring, 5, OverlayStyle(state, colour, 1));
}

std::string ObserverList(const std::vector<std::string>& observers) {
    std::string list;
    for (const std::string& observer : observers) list += (list.empty() ? "" : "+") + observer;
    return list;
}
