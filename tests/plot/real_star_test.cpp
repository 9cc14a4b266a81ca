// A real star as a user sees it: a real export loaded by the loader, laid out for the window's
// first size and composed; the test reads the scene the way a person reads the plot, with its
// expectations computed from the export's text, not by the program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw/scene.h"
#include "plot/plot_mapping.h"
#include "plot/scene_rebuild.h"
#include "scene_support.h"
#include "support/real_star_support.h"

namespace {

using plottest::CivilDate;
using plottest::PaletteColour;
using plottest::ReadScene;
using plottest::SceneParts;

class RealStarTest : public plottest::SceneTest {
protected:
    realstar::fs::path folder;
    std::vector<realstar::Reading> visual;
    std::vector<realstar::Reading> instrumental;

    void SetUp() override {
        SceneTest::SetUp();
        folder = realstar::WriteStarFiles("real_star");
        visual = realstar::ReadBand(realstar::ExportPath(), "Vis.");
        instrumental = realstar::ReadBand(realstar::ExportPath(), "V");
        realstar::LoadStar(state, folder, 788, 546);
        RebuildScene(state);
    }

    void TearDown() override {
        std::error_code ignored;
        realstar::fs::remove_all(folder, ignored);
    }

    double MagnitudeOfLine(const glrec::Primitive& line) const {
        double y = MirrorWithin(state.unitWindow, line.vertices[0][1]);
        return state.axisOrigin[1] + (y - state.axisOffset[1]) / state.tickSpacing[1] * state.tickStep[1];
    }

    double DayOfLine(const glrec::Primitive& line) const {
        double x = line.vertices[0][0];
        return state.axisOrigin[0] + (x - state.axisOffset[0]) / state.tickSpacing[0] * state.tickStep[0];
    }

    bool InWindow(float x) const { return x >= state.unitWindow.left && x <= state.unitWindow.right; }
};

TEST_F(RealStarTest, FirstSeriesShowsItsRunsForTheJoinGap) {
    ASSERT_EQ(state.pointCount, static_cast<int32_t>(visual.size()));
    ASSERT_GT(visual.size(), 100u);
    int diamonds = 0;
    for (std::size_t j = 0; j < visual.size(); ++j) {
        diamonds += j == 0 || std::fabs(visual[j].time - visual[j - 1].time) >= state.joinGap[0] ? 1 : 0;
    }
    const int segments = static_cast<int>(visual.size()) - diamonds;
    ASSERT_GT(segments, 0);

    SceneParts scene = ReadScene(state.unitWindow);
    int drawnDiamonds = 0, drawnSegments = 0;
    for (const glrec::Primitive& p : scene.others) {
        if (p.colour != PaletteColour(5)) continue;
        drawnDiamonds += p.mode == GL_POLYGON ? 1 : 0;
        drawnSegments += p.mode == GL_LINE_STRIP ? 1 : 0;
    }
    EXPECT_EQ(drawnDiamonds, diamonds);
    EXPECT_EQ(drawnSegments, segments);

    // Series 2, the V-band file, in its own colour and numbered 2: one diamond or segment each.
    int second = 0;
    for (const glrec::Primitive& p : scene.others) second += p.colour == PaletteColour(6) ? 1 : 0;
    EXPECT_EQ(second, static_cast<int>(instrumental.size()));
    EXPECT_EQ(scene.upright.back().bytes, "   2");
}

TEST_F(RealStarTest, DatesStandUnderTheTimeGridLines) {
    SceneParts scene = ReadScene(state.unitWindow);
    ASSERT_EQ(scene.dates.size(), scene.timeLines.size());
    int inWindow = 0;
    for (std::size_t i = 0; i < scene.timeLines.size(); ++i) {
        double day = DayOfLine(scene.timeLines[i]);
        ASSERT_NEAR(day, std::round(day), 1e-4);  // vertices are float32
        EXPECT_EQ(scene.dates[i].bytes, CivilDate(std::lround(day)));
        EXPECT_EQ(scene.dates[i].colour, PaletteColour(2));
        if (!InWindow(scene.timeLines[i].vertices[0][0])) continue;
        ++inWindow;
        // The observations run from 1 to 28 January 2023; the margins reach into late December.
        const std::string& date = scene.dates[i].bytes;
        EXPECT_TRUE(date.substr(2) == "/ 1/2023" || date.substr(2) == "/12/2022") << date;
    }
    // A month of observations, with a grid line every few days.
    EXPECT_GE(inWindow, 5);
    EXPECT_LE(inWindow, 25);
    EXPECT_EQ(CivilDate(std::lround(std::floor(visual.front().time))), " 1/ 1/2023");
}

TEST_F(RealStarTest, MagnitudeLabelsReadTheValuesOfTheirLines) {
    SceneParts scene = ReadScene(state.unitWindow);
    const std::size_t count = scene.magnitudeLines.size();
    ASSERT_GE(scene.upright.size(), count + 2);  // the labels, then the two series numbers
    double half = 0.5 * std::pow(10.0, -state.labelDecimals[1]);
    double previous = -1e9;
    int inWindow = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Only the labels in the window are read: those of the extension beyond it may need more
        // characters than the window's values, and are cut to the same width.
        float y = scene.magnitudeLines[i].vertices[0][1];
        if (y < state.unitWindow.bottom || y > state.unitWindow.top) continue;
        ++inWindow;
        const glrec::TextCall& label = scene.upright[i];
        EXPECT_EQ(label.bytes.size(), static_cast<std::size_t>(state.labelLength[1]));
        double value = std::strtod(label.bytes.c_str(), nullptr);
        EXPECT_NEAR(value, MagnitudeOfLine(scene.magnitudeLines[i]), half + 1e-9) << label.bytes;
        // Fainter is lower: the labels count up from the top of the window down.
        EXPECT_GT(value, previous);
        previous = value;
    }
    EXPECT_GE(inWindow, 10);
    // The observed magnitudes 0.1 to 0.8 lie among the labels shown in the window.
    EXPECT_LT(MagnitudeOfLine(scene.magnitudeLines.front()), 0.1);
    EXPECT_GT(MagnitudeOfLine(scene.magnitudeLines.back()), 0.8);
}

// Leaving out the repeated state calls changes nothing that is drawn: replayed from an unknown
// state, every primitive of the scene (glyph strokes included) has the same vertices, colour, width
// and stippling as when every call is made.
TEST_F(RealStarTest, LeavingOutRepeatedStateCallsKeepsEveryPrimitivesState) {
    SkipRepeatedStateCalls(false);
    RebuildScene(state);
    const std::vector<glrec::Primitive> every = glrec::Flatten(SceneList);
    const int everyColourCalls = glrec::CountCalls(glrec::List(SceneList), "glColor3fv");
    SkipRepeatedStateCalls(true);
    RebuildScene(state);
    const std::vector<glrec::Primitive> skipped = glrec::Flatten(SceneList);
    EXPECT_LT(glrec::CountCalls(glrec::List(SceneList), "glColor3fv"), everyColourCalls);
    ASSERT_EQ(every.size(), skipped.size());
    ASSERT_GT(every.size(), visual.size());
    for (std::size_t i = 0; i < every.size(); ++i) {
        ASSERT_TRUE(glrec::SameEffectiveState(every[i], skipped[i])) << "primitive " << i;
        ASSERT_EQ(every[i].vertices, skipped[i].vertices) << "primitive " << i;
        ASSERT_EQ(every[i].mode, skipped[i].mode) << "primitive " << i;
    }
}

}  // namespace
