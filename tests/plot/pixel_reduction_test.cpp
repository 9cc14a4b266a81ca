// The reduction's rules on paths and marks worked out by hand: which points of a column's path it
// keeps, which pixel column a window position falls in, and which marks it leaves out, drawn
// through the recording GL; and the threshold above which a rebuild reduces its scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draw/journal.h"
#include "draw/scene.h"
#include "plot/pixel_reduction.h"
#include "plot/scene_rebuild.h"
#include "scene_support.h"
#include "support/gl_recorder.h"
#include "support/program_reset.h"
#include "window/view.h"

namespace {

TEST(ColumnKeys, TellColumnsTheLinesBetweenThemAndTheFarSides) {
    PixelGrid grid;
    ASSERT_TRUE(GridOfView(UnitRect{0.0, 800.0, 0.0, 500.0}, Viewport{0, 0, 800, 500}, grid));
    EXPECT_EQ(ColumnOf(grid, 10.5), ColumnOf(grid, 10.99));
    EXPECT_LT(ColumnOf(grid, 10.5), ColumnOf(grid, 11.0));
    EXPECT_LT(ColumnOf(grid, 11.0), ColumnOf(grid, 11.01));
    EXPECT_TRUE(IsLineBetweenColumns(ColumnOf(grid, 11.0)));
    EXPECT_FALSE(IsLineBetweenColumns(ColumnOf(grid, 11.5)));
    EXPECT_EQ(ColumnOf(grid, -FarBeyondPixels - 1.0), FarLeft);
    EXPECT_EQ(ColumnOf(grid, -1e9), FarLeft);
    EXPECT_NE(ColumnOf(grid, -FarBeyondPixels + 1.0), FarLeft);
    EXPECT_EQ(ColumnOf(grid, 800.0 + FarBeyondPixels + 1.0), FarRight);
    EXPECT_FALSE(IsLineBetweenColumns(FarLeft));
    // Positions fall on the rasteriser's 1/256 of a pixel.
    const PixelPoint p = PixelOf(grid, Vertex{10.3f, 20.7f});
    EXPECT_EQ(p.x * 256.0, std::nearbyint(p.x * 256.0));
    EXPECT_NEAR(p.x, 10.3, 1.0 / 512);
    EXPECT_NEAR(p.y, 20.7, 1.0 / 512);
}

// Paths inside column 10 (its middle at 10.5), in path order, and the points the rule keeps.
struct PathCase {
    const char* what;
    std::vector<PixelPoint> path;
    std::vector<int> kept;
};

TEST(ColumnRule, KeepsTheEndsTheCrossingsAndTheEndRows) {
    const PathCase cases[] = {
        {"one point", {{10.2, 5.5}}, {0}},
        {"left half only: the ends and each end row's point with its neighbours",
         {{10.1, 5.5}, {10.12, 9.5}, {10.14, 1.2}, {10.16, 7.0}, {10.18, 3.0}, {10.2, 4.0}, {10.22, 6.0}},
         {0, 1, 2, 3, 6}},
        {"a join across the middle keeps both its ends",
         {{10.1, 5.5}, {10.2, 3.5}, {10.3, 9.5}, {10.4, 4.5}, {10.6, 7.5}, {10.7, 3.2}, {10.8, 6.2}, {10.9, 5.2}},
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"a plateau in the top row is kept with one point beyond each side",
         {{10.1, 5.5}, {10.12, 2.0}, {10.14, 9.1}, {10.16, 9.2}, {10.18, 9.3}, {10.2, 4.0}, {10.22, 3.0}, {10.24, 5.0},
          {10.26, 2.5}},
         {0, 1, 2, 3, 4, 5, 7, 8}},
        // Reaching up (height less distance from the middle): 9.42, 9.44, 9.5, 9.37 and 9.34; down
        // the first four of the bottom row reach furthest.
        {"of five points in an end row, the four that reach furthest",
         {{10.1, 0.5}, {10.02, 9.9}, {10.12, 0.6}, {10.14, 9.8}, {10.16, 0.7}, {10.3, 9.7}, {10.18, 0.8}, {10.32, 9.55},
          {10.2, 0.9}, {10.34, 9.5}, {10.22, 3.0}},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> kept;
        KeepColumnPoints(c.path, kept);
        std::vector<int> keptIndices;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (kept[i]) keptIndices.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(keptIndices, c.kept);
    }
}

class MarkRule : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramForTests();
        ASSERT_TRUE(GridOfView(UnitRect{0.0, 400.0, 0.0, 300.0}, Viewport{0, 0, 400, 300}, grid));
        StartReduction(reduction, &grid);
        style = DrawStyle{7, 1, 0, 4, 0, 1};
    }
    // A diamond of half width 1.5 pixels centred at (x, y) on the pixels.
    void Diamond(double x, double y) {
        const Vertex corners[4] = {{static_cast<float>(x + 1.5), static_cast<float>(y)},
                                   {static_cast<float>(x), static_cast<float>(y + 1.5)},
                                   {static_cast<float>(x - 1.5), static_cast<float>(y)},
                                   {static_cast<float>(x), static_cast<float>(y - 1.5)}};
        DrawMark(reduction, corners, 4, MarkFill::Filled, style);
    }
    std::size_t Polygons() const { return glrec::Immediate().primitives.size(); }

    PixelGrid grid;
    Reduction reduction;
    DrawStyle style{};
};

TEST_F(MarkRule, AFilledMarkWhosePixelsAreAllCoveredIsLeftOut) {
    Diamond(100.3, 100.3);
    EXPECT_EQ(Polygons(), 1u);
    Diamond(100.3, 100.3);  // the same pixel centres
    Diamond(100.31, 100.29);
    EXPECT_EQ(Polygons(), 1u);
    Diamond(101.3, 100.3);  // a pixel further: new centres
    EXPECT_EQ(Polygons(), 2u);
    Diamond(100.8, 100.3);  // between the two, its centres all covered by them
    EXPECT_EQ(Polygons(), 2u);
    // Another style starts again: the same place is drawn in it.
    style.colour = 8;
    Diamond(100.3, 100.3);
    EXPECT_EQ(Polygons(), 3u);
    EXPECT_EQ(FinishReduction(reduction), 3);
}

TEST_F(MarkRule, AMarkBeyondTheViewIsLeftOutAndOneAtItsEdgeDrawn) {
    Diamond(-10.0, 100.0);
    Diamond(200.0, 305.0);
    EXPECT_EQ(Polygons(), 0u);
    Diamond(0.5, 100.0);
    Diamond(200.0, 299.9);
    EXPECT_EQ(Polygons(), 2u);
}

// A pixel centre on an edge of a mark is the rasteriser's to decide: the mark is left out only
// when that centre is covered already.
TEST_F(MarkRule, ACentreOnAnEdgeMustBeCoveredForTheMarkToBeLeftOut) {
    auto square = [&](float x0, float y0, float x1, float y1) {
        const Vertex corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        DrawMark(reduction, corners, 4, MarkFill::Filled, style);
    };
    square(99.9f, 99.9f, 102.1f, 102.1f);  // the centres 100.5 and 101.5 either way
    EXPECT_EQ(Polygons(), 1u);
    square(100.0f, 100.0f, 101.5f, 102.0f);  // its right edge on the centres x = 101.5, covered
    EXPECT_EQ(Polygons(), 1u);
    square(100.0f, 100.0f, 102.5f, 101.0f);  // its right edge on the centre (102.5, 100.5), not covered
    EXPECT_EQ(Polygons(), 2u);
}

TEST_F(MarkRule, AnOutlineMarkIsLeftOutOnlyWhereOneJustDrawnHasItsVertices) {
    const Vertex bar[2] = {{50.2f, 10.0f}, {50.2f, 30.0f}};
    const Vertex moved[2] = {{50.2f, 10.0f}, {50.2f, 30.5f}};
    DrawMark(reduction, bar, 2, MarkFill::Outline, style);
    DrawMark(reduction, bar, 2, MarkFill::Outline, style);
    DrawMark(reduction, moved, 2, MarkFill::Outline, style);
    EXPECT_EQ(Polygons(), 2u);
}

TEST(WholeReduction, DrawsEveryJoinAndMarkAsGiven) {
    ResetProgramForTests();
    Reduction reduction;
    StartReduction(reduction, nullptr);
    const DrawStyle style{7, 1, 0, 4, 0, 1};
    const Vertex a{10.0f, 10.0f}, b{10.0f, 10.0f};
    const Vertex corners[4] = {{1, 1}, {2, 2}, {1, 3}, {0, 2}};
    DrawJoin(reduction, a, b, style);
    DrawJoin(reduction, a, b, style);
    DrawMark(reduction, corners, 4, MarkFill::Filled, style);
    DrawMark(reduction, corners, 4, MarkFill::Filled, style);
    EXPECT_EQ(FinishReduction(reduction), 4);
    EXPECT_EQ(glrec::Immediate().primitives.size(), 4u);
}

}  // namespace

namespace {

// A whole rebuild on the batched scene: a scene of more marks and joins than the threshold is
// reduced for its view and still journals every one; one of as many as the threshold is whole.
class ReducedScene : public plottest::SceneTest {
protected:
    void SetUp() override {
        plottest::SceneTest::SetUp();
        plottest::Series first, second;
        for (int i = 0; i < 3000; ++i) first.push_back({41500.0 + i * 0.01, 8.0 + 0.001 * ((i * 7919) % 1000)});
        for (int i = 0; i < 1000; ++i) second.push_back({41500.0 + i * 0.03, 9.0 + 0.001 * ((i * 104729) % 1000)});
        plottest::PlaceSeries(state, {first, second});
        UseScenePainter(ScenePainter::Batched);
        int32_t referenceWidth = 0, referenceHeight = 0;
        // A window of few pixels, so that each column holds dozens of observations.
        ResizeView(state, 1, 60, 40, referenceWidth, referenceHeight);
    }
    void TearDown() override { UseScenePainter(ScenePainter::Literal); }

    // The segments and triangles the batched scene holds, as primitives.
    std::size_t Held() {
        std::vector<Vertex> segments, triangles;
        CollectBatchedGeometry(segments, triangles);
        return segments.size() / 2 + triangles.size() / 6;
    }
};

TEST_F(ReducedScene, AboveTheThresholdIsReducedAndJournalledWhole) {
    ReduceScenesAboveForTests(3999);
    ASSERT_TRUE(RebuildScene(state));
    const int32_t journalled = Journal().sceneJournalLength;
    const std::size_t reduced = Held();
    EXPECT_LT(reduced, 4000u / 4);
    EXPECT_GT(reduced, 0u);
    ReduceScenesAboveForTests(4000);
    ASSERT_TRUE(RebuildScene(state));
    EXPECT_EQ(Journal().sceneJournalLength, journalled);
    // Each observation is one join or one diamond, besides the grid.
    EXPECT_GT(Held(), 4000u);
}

}  // namespace
