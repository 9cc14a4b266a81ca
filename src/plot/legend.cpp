#include "plot/legend.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "data/array_pool.h"
#include "data/observation_loader.h"
#include "draw/font_palette.h"
#include "draw/primitives.h"
#include "plot/observer_highlight.h"
#include "plot/overlay.h"
#include "plot/phase_fold.h"
#include "plot/plot_composition.h"
#include "plot/plot_mapping.h"

namespace {

constexpr int32_t BackgroundColour = 0;
constexpr int32_t FrameColour = 3;
constexpr int32_t MoreColour = 2;
// In pixels: the box's distance from the window's edges, its inner margin, a line's height, the
// colour square's side and the gap after it.
constexpr int32_t EdgeGap = 10;
constexpr int32_t Padding = 6;
constexpr int32_t LineHeight = 16;
constexpr int32_t SwatchSide = 9;
constexpr int32_t SwatchGap = 8;
// What a line shows of what its series holds, at most; a longer file name keeps its end, where
// the file number stands.
constexpr std::size_t HoldsLength = 20;
constexpr int32_t TextFontSize = 4;

bool HasGlyph(char c) {
    if (c == ' ') return true;
    return std::find(std::begin(GlyphCodes), std::end(GlyphCodes), static_cast<unsigned char>(c)) != std::end(GlyphCodes);
}

std::string Drawable(const std::string& text) {
    std::string drawn;
    for (const char c : text) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        drawn += HasGlyph(upper) ? upper : ' ';
    }
    return drawn;
}

std::string WithoutFolder(std::string name) {
    const std::size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos) name.erase(0, separator + 1);
    return name;
}

// The name of file `file` of the star without its folder: an export read alone by its own name,
// otherwise the numbered file (the file prefix holds the folder, the star name, "_" and the number
// of the last file tried).
std::string FileNameOf(const PlotState& state, int32_t file) {
    if (file == 1 && ExportReadAlone()[0] != '\0') return WithoutFolder(ExportReadAlone());
    std::string name = WithoutFolder(state.filePrefix);
    const std::size_t underscore = name.rfind('_');
    if (underscore != std::string::npos) name.erase(underscore + 1);
    return name + std::to_string(file);
}

DrawStyle TextStyle(const PlotState& state, int32_t colour) {
    DrawStyle style = OverlayStyle(state, colour, 1);
    style.fontSize = TextFontSize;
    style.vertical = 0;
    return style;
}

void FillBox(const PlotState& state, const PixelBox& box, int32_t colour) {
    const Vertex corners[4] = {PixelCorner(state, box.left, box.bottom), PixelCorner(state, box.right, box.bottom),
                               PixelCorner(state, box.right, box.top), PixelCorner(state, box.left, box.top)};
    FillPolygon(corners, 4, TextStyle(state, colour));
}

// Text whose first glyph stands on the baseline of pixel row `baseline` from pixel column `left`.
void WriteText(PlotState& state, int32_t left, int32_t baseline, const std::string& text, int32_t colour) {
    const DrawStyle style = TextStyle(state, colour);
    const TextLayout at = UprightTextLayout(Vertex{0.0f, 0.0f}, style, state.aspectRatio);
    const Vertex corner = PixelCorner(state, left, baseline);
    const Vertex anchor{corner.x - at.origin.x, corner.y - at.origin.y};
    DrawText(anchor, static_cast<int32_t>(text.size()), text.c_str(), style, state.aspectRatio);
}

int32_t CharacterPixels(const PlotState& state) {
    const TextLayout at = UprightTextLayout(Vertex{0.0f, 0.0f}, TextStyle(state, 0), state.aspectRatio);
    return static_cast<int32_t>(at.advance / UnitsPerPixel(state, 0)) + 1;
}

// How many drawn observation marks fall inside each box.
void CountUnder(const PlotState& state, const PixelBox* boxes, int32_t count, int64_t* under) {
    std::fill(under, under + count, 0);
    VisitMarksInView(state, [](int32_t) { return true; }, [&](int32_t, const ViewPixel& pixel) {
        for (int32_t b = 0; b < count; ++b) {
            const PixelBox& box = boxes[b];
            if (pixel.x >= box.left && pixel.x < box.right && pixel.y >= box.top && pixel.y < box.bottom) ++under[b];
        }
    });
}

}  // namespace

std::string LegendLine(const PlotState& state, int32_t series) {
    const SeriesSource& source = SeriesHolds(series);
    const std::string holds = source.band[0] != '\0' ? std::string(source.band) : FileNameOf(state, source.file);
    const std::string kept = holds.size() > HoldsLength ? holds.substr(holds.size() - HoldsLength) : holds;
    return Drawable(std::to_string(series) + " " + kept);
}

PixelBox LegendBox(const PlotState& state, int32_t lines, int32_t longest) {
    const int32_t width = 2 * Padding + SwatchSide + SwatchGap + longest * CharacterPixels(state);
    const int32_t height = 2 * Padding + lines * LineHeight;
    const int32_t right = state.viewport.width - EdgeGap;
    const int32_t bottom = state.viewport.height - EdgeGap;
    // In the order taken when several hold as few: the corners away from the labels first.
    const PixelBox corners[4] = {{right - width, bottom - height, right, bottom},
                                 {right - width, EdgeGap, right, EdgeGap + height},
                                 {EdgeGap, bottom - height, EdgeGap + width, bottom},
                                 {EdgeGap, EdgeGap, EdgeGap + width, EdgeGap + height}};
    int64_t under[4];
    CountUnder(state, corners, 4, under);
    return corners[std::min_element(under, under + 4) - under];
}

void DrawLegend(PlotState& state, const std::vector<std::string>& observers) {
    if (state.viewport.width <= 0 || state.viewport.height <= 0) return;
    // As many lines as the window holds; the rest are counted on the last line.
    const int32_t room = std::max(1, (state.viewport.height - 2 * EdgeGap - 2 * Padding) / LineHeight);
    std::vector<std::string> lines;
    std::vector<int32_t> colours;
    int32_t colour = state.curveColour;
    for (int32_t k = 1; k <= state.seriesCount; ++k) {
        colour = NextSeriesColour(colour);
        lines.push_back(LegendLine(state, k));
        colours.push_back(colour);
    }
    if (!observers.empty()) {
        lines.push_back(Drawable("Observer " + ObserverList(observers)));
        colours.push_back(RingColour);
    }
    const bool cut = static_cast<int32_t>(lines.size()) > room;
    if (cut) {
        const std::size_t shown = static_cast<std::size_t>(room - 1);
        const std::string more = Drawable("+" + std::to_string(lines.size() - shown) + " more");
        lines.resize(shown);
        colours.resize(shown);
        lines.push_back(more);
        colours.push_back(MoreColour);
    }
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    const PixelBox box = LegendBox(state, static_cast<int32_t>(lines.size()), static_cast<int32_t>(longest));
    // A frame of one pixel: the box in its colour, its inside over it in the background's.
    FillBox(state, box, FrameColour);
    FillBox(state, PixelBox{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, BackgroundColour);
    const bool observerLine = !observers.empty() && !cut;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int32_t top = box.top + Padding + static_cast<int32_t>(i) * LineHeight;
        const int32_t swatchTop = top + (LineHeight - SwatchSide) / 2;
        const PixelBox swatch{box.left + Padding, swatchTop, box.left + Padding + SwatchSide, swatchTop + SwatchSide};
        const bool ringLine = observerLine && i + 1 == lines.size();
        if (ringLine) {
            DrawRing(state, CentreOfPixel(state, {swatch.left + SwatchSide / 2, swatch.top + SwatchSide / 2}), RingColour);
        } else if (!(cut && i + 1 == lines.size())) {
            FillBox(state, swatch, colours[i]);
        }
        WriteText(state, swatch.right + SwatchGap, swatch.bottom, lines[i], colours[i]);
    }
}
