// A real star's scene drawn by real Mesa offscreen and read back: the pixels a person would look at,
// at the places the mapping gives. The picture is kept as plot_real_star.png.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "draw/font_palette.h"
#include "draw/primitives.h"
#include "draw/scene.h"
#include "pixels/offscreen.h"
#include "plot/plot_mapping.h"
#include "plot/scene_rebuild.h"
#include "support/program_reset.h"
#include "support/real_star_support.h"
#include "window/backend.h"
#include "window/view.h"
#include "window/window_core.h"

namespace {

constexpr int Width = 788;
constexpr int Height = 546;
constexpr int Tolerance = 2;

Rgb PaletteRgb(int index) { return FromFloats(Palette[index]); }

struct Pixel {
    int x, y;
};

class PlotScenePixelsTest : public ::testing::Test {
protected:
    PlotState& state = plotState;
    realstar::fs::path folder;

    void SetUp() override {
        ASSERT_TRUE(OpenOffscreen(Width, Height)) << "no offscreen Mesa context";
        ResetProgramForTests();
        BuildFontAndPalette();
        state.joinGap[0] = 0.04;
        state.joinGap[1] = 3.0;
        folder = realstar::WriteStarFiles("plot_pixels");
        realstar::LoadStar(state, folder, Width, Height);
    }

    void TearDown() override {
        SkipRepeatedStateCalls(true);
        CloseOffscreen();
        std::error_code ignored;
        realstar::fs::remove_all(folder, ignored);
    }

    // As the window does it: rebuild, set the projection, paint.
    Picture Show() {
        RefreshScene(state);
        PaintWindow();
        return ReadOffscreenPixels();
    }

    Pixel PixelOfUnits(double x, double y) const {
        return {PixelOf(x, state.unitWindow.right, Width), RowOf(y, state.unitWindow.top, Height)};
    }

    // An observation's pixel by the mapping and the mirror.
    Pixel PixelOfObservation(double time, double magnitude) const {
        return PixelOfUnits(DataToPlotUnits(state, 0, time),
                            MirrorWithin(state.unitWindow, DataToPlotUnits(state, 1, magnitude)));
    }

    std::vector<Pixel> AllObservationPixels() const {
        std::vector<Pixel> pixels;
        for (int32_t i = 0; i < state.seriesStart[state.seriesCount + 1]; ++i) {
            pixels.push_back(PixelOfObservation(*PoolDouble(state.timeBase + i), *PoolDouble(state.magnitudeBase + i)));
        }
        return pixels;
    }

    // The series numbers stand right of their series' ends; what lies near them is not judged.
    std::vector<Pixel> NumberPixels() const {
        std::vector<Pixel> pixels;
        for (int32_t k = 1; k <= state.seriesCount; ++k) {
            int32_t last = (k == 1 ? state.pointCount : state.seriesStart[k + 1]) - 1;
            pixels.push_back(PixelOfObservation(*PoolDouble(state.timeBase + last), *PoolDouble(state.magnitudeBase + last)));
        }
        return pixels;
    }

    // The PlotUnits coordinate of the grid line of `axis` nearest to `units`, before the mirror.
    double GridLineNear(int axis, double units) const {
        double steps = std::round((units - state.axisOffset[axis]) / state.tickSpacing[axis]);
        return state.axisOffset[axis] + steps * state.tickSpacing[axis];
    }

    static bool FarFrom(const Pixel& p, const std::vector<Pixel>& others, int distance) {
        for (const Pixel& o : others) {
            if (std::abs(o.x - p.x) <= distance && std::abs(o.y - p.y) <= distance) return false;
        }
        return true;
    }

    // Observations of series k (1-based) that start a run, so that they carry a diamond, and lie
    // clear of every observation of the other series and of the labels along the edges.
    std::vector<Pixel> ClearDiamonds(int32_t k, const std::vector<Pixel>& everything) const {
        int32_t first = state.seriesStart[k];
        int32_t end = state.seriesStart[k + 1];
        std::vector<Pixel> others;
        for (int32_t i = 0; i < static_cast<int32_t>(everything.size()); ++i) {
            if (i < first || i >= end) others.push_back(everything[i]);
        }
        std::vector<Pixel> clear;
        for (int32_t i = first; i < end; ++i) {
            double t = *PoolDouble(state.timeBase + i);
            bool startsRun = i == first || std::fabs(t - *PoolDouble(state.timeBase + i - 1)) >= state.joinGap[k == 1 ? 0 : 1];
            const Pixel& p = everything[i];
            // Rows from the top: neither the bottom ten nor the top quarter.
            bool inside = p.x > 40 && p.x < Width - 40 && p.y < Height - 11 && p.y >= Height - Height * 3 / 4;
            if (startsRun && inside && FarFrom(p, others, 6) && FarFrom(p, NumberPixels(), 30)) clear.push_back(p);
        }
        return clear;
    }
};

TEST_F(PlotScenePixelsTest, RealStarAsDrawn) {
    Picture image = Show();
    EXPECT_FALSE(WritePng(image, "plot_real_star.png").empty());
    const std::vector<Pixel> observations = AllObservationPixels();

    // Background: midway between two time lines and two magnitude lines, low on the right.
    const double timeLine = GridLineNear(0, state.unitWindow.right * 0.9);
    const double magnitudeLine = GridLineNear(1, state.unitWindow.top * 0.9);  // before the mirror
    const Pixel quiet = PixelOfUnits(timeLine + state.tickSpacing[0] / 2,
                                     state.unitWindow.top - (magnitudeLine + state.tickSpacing[1] / 2));
    ASSERT_TRUE(FarFrom(quiet, observations, 10));
    EXPECT_TRUE(Near(image.At(quiet.x, quiet.y), PaletteRgb(0), Tolerance));
    EXPECT_EQ(PaletteRgb(0), (Rgb{0, 0, 51}));

    // A time grid line (whole days here, the step being whole days) over the lower half of the
    // window, crossed only by the magnitude lines and the odd segment.
    ASSERT_NEAR(state.tickStep[0], std::round(state.tickStep[0]), 1e-9);
    const int column = PixelOf(timeLine, state.unitWindow.right, Width);
    int gridRows = 0;
    for (int row = Height - Height / 2; row < Height - Height / 20; ++row)
        gridRows += Near(image.At(column, row), PaletteRgb(4), Tolerance) ? 1 : 0;
    EXPECT_GT(gridRows, (Height / 2 - Height / 20) * 3 / 4) << "column " << column;

    // A diamond of each series at the pixel of its observation.
    for (int32_t k = 1; k <= state.seriesCount; ++k) {
        SCOPED_TRACE(::testing::Message() << "series " << k);
        std::vector<Pixel> clear = ClearDiamonds(k, observations);
        ASSERT_FALSE(clear.empty());
        const Rgb colour = PaletteRgb(k + 4);
        int found = 0;
        for (const Pixel& p : clear) found += Near(image.At(p.x, p.y), colour, Tolerance) ? 1 : 0;
        EXPECT_EQ(found, static_cast<int>(clear.size()));
    }

    // White strokes of the magnitude labels, in the column of text at the left edge.
    int white = 0;
    const Pixel labels = PixelOfUnits(80.0, 0.0);
    for (int y = Height - Height * 9 / 10; y < Height - Height / 10; ++y) {
        for (int x = labels.x; x < labels.x + 25; ++x) white += Near(image.At(x, y), PaletteRgb(2), Tolerance) ? 1 : 0;
    }
    EXPECT_GT(white, 50);
}

TEST_F(PlotScenePixelsTest, LeavingOutRepeatedStateCallsDrawsTheSamePicture) {
    SkipRepeatedStateCalls(false);
    Picture every = Show();
    SkipRepeatedStateCalls(true);
    Picture skipped = Show();
    ASSERT_EQ(every.rgb.size(), skipped.rgb.size());
    EXPECT_TRUE(every.rgb == skipped.rgb);
}

}  // namespace
