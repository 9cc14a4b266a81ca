// What the options of the data draw, read back from the scene list and set against a model of the
// mapping of its own (the hand-made layout below, worked out from its numbers): a fainter-than as
// an open triangle below its value, joined to neither neighbour, the observation after it
// starting a run; a discrepant observation and the joins to and from it in grey; a bar of plus and
// minus the uncertainty through each observation that has one; all three at once.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/observation_marks.h"
#include "plot/phase_fold.h"
#include "plot/pixel_reduction.h"
#include "plot/plot_composition.h"
#include "plot/view_options.h"
#include "scene_support.h"

namespace {

using plottest::PaletteColour;
using plottest::ReadScene;
using plottest::SceneParts;

constexpr double T0 = 41505.0;
constexpr int SeriesColour = 5;  // the first series at the default seed
constexpr int Grey = 35;

// Seven observations a hundredth of a day apart, all joined as the definition draws them.
struct Marked {
    double magnitude;
    uint8_t flags;
    float uncertainty;
};
const Marked Star[] = {
    {10.0, HasUncertainty, 0.1f},
    {10.5, FainterThan, 0.0f},
    {10.2, 0, 0.0f},
    {10.8, Discrepant | HasUncertainty, 0.2f},
    {10.4, 0, 0.0f},
    {11.0, Discrepant | FainterThan, 0.0f},
    {10.6, HasUncertainty, 0.05f},
};
constexpr int StarSize = 7;

double TimeOf(int j) { return T0 + 0.01 * j; }

// The layout: whole days 400 units apart from day 41500 at 0, magnitude 10 at 300 units and 1000
// units a magnitude, mirrored in the window 0 to 4095.
std::array<float, 2> Model(double time, double magnitude) {
    return {static_cast<float>(400.0 * (time - 41500.0)), static_cast<float>(4095.0 - (1000.0 * (magnitude - 10.0) + 300.0))};
}
std::array<float, 2> ModelOf(int j) { return Model(TimeOf(j), Star[j].magnitude); }

enum class Kind { Diamond, Join, Limit, Bar };
struct Expected {
    Kind kind;
    int observation;
    int colour;
    int cycle = -1;  // the phase view's first (0) or second (1) mark; -1 in the time view
};

// Folded on a period of one day from T0, with phase 0 at 0 units: observation j is at phase 0.01 j,
// and a cycle later.
std::array<float, 2> PointOf(const Expected& e) {
    if (e.cycle < 0) return ModelOf(e.observation);
    return {static_cast<float>(400.0 * (0.01 * e.observation + e.cycle)), ModelOf(e.observation)[1]};
}

std::vector<std::array<float, 2>> VerticesOf(const Expected& e) {
    const std::array<float, 2> p = PointOf(e);
    switch (e.kind) {
        case Kind::Diamond:
            return {{p[0] + 8, p[1]}, {p[0], p[1] + 8}, {p[0] - 8, p[1]}, {p[0], p[1] - 8}};
        case Kind::Join:
            return {p, ModelOf(e.observation - 1)};
        case Kind::Limit:
            return {{p[0] - 16, p[1]}, {p[0] + 16, p[1]}, {p[0], p[1] - 40}, {p[0] - 16, p[1]}};
        case Kind::Bar: {
            const double m = Star[e.observation].magnitude, u = Star[e.observation].uncertainty;
            return {{p[0], Model(0.0, m - u)[1]}, {p[0], Model(0.0, m + u)[1]}};
        }
    }
    return {};
}

GLenum ModeOf(Kind kind) { return kind == Kind::Diamond ? GL_POLYGON : GL_LINE_STRIP; }

class MarkedComposition : public plottest::SceneTest {
protected:
    void PlaceStar() {
        plottest::Series series;
        for (int j = 0; j < StarSize; ++j) series.push_back({TimeOf(j), Star[j].magnitude});
        plottest::PlaceSeries(state, {series});
        state.marksBase = PoolColumn(ObservationColumns, 2);
        for (int j = 0; j < StarSize; ++j) {
            *PoolMarks(state.marksBase + j) = ObservationMarks{Star[j].uncertainty, 0, 0, Star[j].flags};
        }
        plottest::SetHandMadeLayout(state);
    }

    // The series' primitives: everything after the centre mark.
    std::vector<glrec::Primitive> Series(const ComposedView& view = ComposedView{}) {
        Vertex scratch[3] = {};
        OpenSceneList();
        ComposePlot(state, PoolDouble(state.timeBase), PoolDouble(state.magnitudeBase), scratch, view);
        CloseSceneList();
        SceneParts scene = ReadScene(state.unitWindow);
        return std::vector<glrec::Primitive>(scene.others.begin() + 1, scene.others.end());
    }
};

ViewOptions Options(FainterShown fainter, DiscrepantShown discrepant, bool errorBars) {
    ViewOptions options;
    options.fainter = fainter;
    options.discrepant = discrepant;
    options.errorBars = errorBars;
    return options;
}

TEST_F(MarkedComposition, EachOptionDrawsItsObservationsWhereTheModelPutsThem) {
    constexpr int C = SeriesColour;
    const auto D = Kind::Diamond;
    const auto J = Kind::Join;
    const auto L = Kind::Limit;
    const auto B = Kind::Bar;
    struct Case {
        const char* what;
        ViewOptions options;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"no option: the marks change nothing",
         ViewOptions{},
         {{D, 0, C}, {J, 1, C}, {J, 2, C}, {J, 3, C}, {J, 4, C}, {J, 5, C}, {J, 6, C}}},
        {"Fainter=mark",
         Options(FainterShown::Marked, DiscrepantShown::AsOthers, false),
         {{D, 0, C}, {L, 1, C}, {D, 2, C}, {J, 3, C}, {J, 4, C}, {L, 5, C}, {D, 6, C}}},
        {"Discrepant=grey",
         Options(FainterShown::AsDetections, DiscrepantShown::Grey, false),
         {{D, 0, C}, {J, 1, C}, {J, 2, C}, {J, 3, Grey}, {J, 4, Grey}, {J, 5, Grey}, {J, 6, Grey}}},
        {"Errors=on",
         Options(FainterShown::AsDetections, DiscrepantShown::AsOthers, true),
         {{D, 0, C}, {B, 0, C}, {J, 1, C}, {J, 2, C}, {J, 3, C}, {B, 3, C}, {J, 4, C}, {J, 5, C}, {J, 6, C}, {B, 6, C}}},
        {"all three",
         Options(FainterShown::Marked, DiscrepantShown::Grey, true),
         {{D, 0, C}, {B, 0, C}, {L, 1, C}, {D, 2, C}, {J, 3, Grey}, {B, 3, Grey}, {J, 4, Grey}, {L, 5, Grey}, {D, 6, C},
          {B, 6, C}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetViewOptionsForTests();
        PlaceStar();
        SetViewOptions(c.options);
        const std::vector<glrec::Primitive> series = Series();
        ASSERT_EQ(series.size(), c.expected.size());
        for (std::size_t i = 0; i < series.size(); ++i) {
            SCOPED_TRACE("primitive " + std::to_string(i));
            EXPECT_EQ(series[i].mode, ModeOf(c.expected[i].kind));
            EXPECT_EQ(series[i].vertices, VerticesOf(c.expected[i]));
            EXPECT_EQ(series[i].colour, PaletteColour(c.expected[i].colour));
        }
        // One journal code for every primitive of the scene, the bars with them.
        EXPECT_EQ(Journal().sceneJournalLength,
                  static_cast<int32_t>(glrec::List(SceneList).primitives.size() + glrec::List(SceneList).texts.size()));
    }
    ResetViewOptionsForTests();
}

// A scene composed for what one view shows (the sweep's) leaves out what lies beyond an edge by
// the primitive's own vertices: a limit mark hanging into the view and a bar reaching into it are
// drawn though their value lies beyond the top, a join with both ends beyond it is not, and the
// journal stays that of the whole scene.
TEST_F(MarkedComposition, AViewLeavesOutWhatLiesBeyondItsEdgeByTheMarksOwnVertices) {
    PlaceStar();
    SetViewOptions(Options(FainterShown::Marked, DiscrepantShown::AsOthers, true));
    Series();
    const int32_t whole = Journal().sceneJournalLength;
    struct Case {
        const char* what;
        int below;  // the view's top lies just below this observation's value
        Expected drawn;
        Expected leftOut;
    };
    const Case cases[] = {
        {"the limit mark hangs into the view", 1, {Kind::Limit, 1, SeriesColour}, {Kind::Diamond, 0, SeriesColour}},
        {"the bar reaches into the view", 3, {Kind::Bar, 3, SeriesColour}, {Kind::Join, 3, SeriesColour}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComposedView view;
        view.drawnWithin = UnitRect{0.0, 4095.0, 0.0, ModelOf(c.below)[1] - 1.0};
        const std::vector<glrec::Primitive> series = Series(view);
        EXPECT_EQ(Journal().sceneJournalLength, whole);
        int drawn = 0, leftOut = 0;
        for (const glrec::Primitive& p : series) {
            drawn += p.vertices == VerticesOf(c.drawn) ? 1 : 0;
            leftOut += p.vertices == VerticesOf(c.leftOut) ? 1 : 0;
        }
        EXPECT_EQ(drawn, 1);
        EXPECT_EQ(leftOut, 0);
    }
    ResetViewOptionsForTests();
}

// The phase view draws each observation twice, neither joined: its diamond or its limit mark and
// its bar at its phase and a cycle later, in grey when discrepant.
TEST_F(MarkedComposition, ThePhaseViewDrawsBothMarksOfAnObservationAlike) {
    PlaceStar();
    ViewOptions options = Options(FainterShown::Marked, DiscrepantShown::Grey, true);
    options.periodGiven = true;
    options.period = 1.0;
    options.epochGiven = true;
    options.epoch = T0;
    SetViewOptions(options);
    FoldStar(state, options);
    ShowPhaseView(true);
    ASSERT_TRUE(PhaseViewShown());
    state.axisOrigin[0] = 0.0;
    std::vector<Expected> expected;
    const Kind shapes[StarSize] = {Kind::Diamond, Kind::Limit, Kind::Diamond, Kind::Diamond,
                                   Kind::Diamond, Kind::Limit, Kind::Diamond};
    for (int j = 0; j < StarSize; ++j) {
        const int colour = (Star[j].flags & Discrepant) != 0 ? Grey : SeriesColour;
        for (int cycle = 0; cycle < 2; ++cycle) {
            expected.push_back({shapes[j], j, colour, cycle});
            if ((Star[j].flags & HasUncertainty) != 0) expected.push_back({Kind::Bar, j, colour, cycle});
        }
    }
    const std::vector<glrec::Primitive> series = Series();
    ASSERT_EQ(series.size(), expected.size());
    for (std::size_t i = 0; i < series.size(); ++i) {
        SCOPED_TRACE("primitive " + std::to_string(i));
        EXPECT_EQ(series[i].mode, ModeOf(expected[i].kind));
        EXPECT_EQ(series[i].vertices, VerticesOf(expected[i]));
        EXPECT_EQ(series[i].colour, PaletteColour(expected[i].colour));
    }
    ResetPhaseFoldForTests();
    ResetViewOptionsForTests();
}

// An uncertainty as large as a float holds maps beyond the float vertices: its bar still spans
// the window with finite ends, drawn whole and through a reduction for the window's pixels alike.
TEST_F(MarkedComposition, ABarOfTheLargestUncertaintyKeepsFiniteEnds) {
    PlaceStar();
    PoolMarks(state.marksBase + 3)->uncertainty = std::numeric_limits<float>::max();
    SetViewOptions(Options(FainterShown::AsDetections, DiscrepantShown::AsOthers, true));
    PixelGrid grid;
    ASSERT_TRUE(GridOfView(state.unitWindow, Viewport{0, 0, 788, 546}, grid));
    ComposedView reduced;
    reduced.reducedFor = &grid;
    for (const ComposedView& view : {ComposedView{}, reduced}) {
        SCOPED_TRACE(view.reducedFor == nullptr ? "whole" : "reduced");
        int bars = 0;
        for (const glrec::Primitive& p : Series(view)) {
            const bool bar = p.vertices.size() == 2 && p.vertices[0][0] == ModelOf(3)[0] && p.vertices[1][0] == ModelOf(3)[0];
            if (!bar) continue;
            ++bars;
            ASSERT_TRUE(std::isfinite(p.vertices[0][1]) && std::isfinite(p.vertices[1][1]));
            EXPECT_GT(p.vertices[0][1], state.unitWindow.top);
            EXPECT_LT(p.vertices[1][1], state.unitWindow.bottom);
        }
        EXPECT_EQ(bars, 1);
    }
    ResetViewOptionsForTests();
}

}  // namespace
