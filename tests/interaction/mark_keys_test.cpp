// The keys of the data in the running program: F steps the fainter-thans through as the file has
// them, marked, hidden and back; D the discrepant observations through grey, hidden and back; E
// switches the error bars. Each keeps the view: after each press the scene is the one a start with
// that option gives in the same range, and the last press gives the first scene back. During the
// sweep they act too, and the sweep goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "draw/literal_painter.h"
#include "interaction/input_messages.h"
#include "plot/view_options.h"
#include "support/gl_recorder.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/view.h"

namespace {

// A V star of 60 nightly observations: every fifth a fainter-than, every seventh discrepant, every
// third with an uncertainty.
std::vector<std::string> Lines() {
    std::vector<std::string> lines{"JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code,Comment Code(s),"
                                   "Comp Star 1,Comp Star 2,Charts,Comments,Transfomed,Airmass,Validation Flag"};
    for (int k = 0; k < 60; ++k) {
        char line[160];
        std::snprintf(line, sizeof line, "24%.4f,%s%.2f,%s,,V,ABC,,,,,,,,%s", 56500.5 + k * 0.02,
                      k % 5 == 2 ? "<" : "", 8.0 + 0.03 * (k % 11), k % 3 == 0 ? "0.05" : "",
                      k % 7 == 3 ? "T" : "Z");
        lines.push_back(line);
    }
    return lines;
}

bool Differ(const std::vector<glrec::Primitive>& a, const std::vector<glrec::Primitive>& b) {
    if (a.size() != b.size()) return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].vertices != b[i].vertices || !(a[i].colour == b[i].colour)) return true;
    }
    return false;
}

class MarkKeysTest : public StarTest {
protected:
    void SetUp() override {
        StarTest::SetUp();
        WriteFile(1, Lines());
    }

    void Start(const std::string& options) {
        ResetProgramForTests();
        StartFromCommandLine((folder / "star").string() + options);
    }

    // The zoomed range of a start without options.
    UnitRect ZoomedRange() {
        Start("");
        HandleTypedChar('z');
        return plotState.dataRange;
    }

    // The scene a start with `options` gives in `range`, committed to as F5 keeps a range.
    std::vector<glrec::Primitive> SceneWith(const std::string& options, const UnitRect& range) {
        Start(options);
        ShowDataRange(plotState, range);
        return glrec::Flatten(SceneList);
    }
};

TEST_F(MarkKeysTest, EachPressDrawsWhatItsOptionDrawsInTheSameView) {
    struct Case {
        char key;
        std::vector<std::string> steps;  // the options each press gives, the last none
    };
    const Case cases[] = {
        {'f', {" Fainter=mark", " Fainter=hide", ""}},
        {'D', {" Discrepant=grey", " Discrepant=hide", ""}},
        {'e', {" Errors=on", ""}},
    };
    for (const Case& c : cases) {
        const UnitRect range = ZoomedRange();
        std::vector<std::vector<glrec::Primitive>> expected;
        for (const std::string& options : c.steps) expected.push_back(SceneWith(options, range));
        ASSERT_EQ(plotState.dataRange.left, range.left);

        ZoomedRange();
        const std::vector<glrec::Primitive> first = glrec::Flatten(SceneList);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(std::string("key ") + c.key + ", press " + std::to_string(i + 1) + ":" + c.steps[i]);
            HandleTypedChar(c.key);
            ExpectSameRange(plotState.dataRange, range);
            const std::vector<glrec::Primitive> scene = glrec::Flatten(SceneList);
            ExpectSameScene(scene, expected[i]);
            if (i + 1 < c.steps.size()) {
                EXPECT_TRUE(Differ(scene, first)) << "the press changed nothing";
            }
        }
        ExpectSameScene(glrec::Flatten(SceneList), first);
        EXPECT_FALSE(CurrentViewOptions().errorBars);
        EXPECT_EQ(CurrentViewOptions().fainter, FainterShown::AsDetections);
        EXPECT_EQ(CurrentViewOptions().discrepant, DiscrepantShown::AsOthers);
    }
}

// Open triangles below a value (closed polylines of four vertices, the third below the first
// two), or vertical bars (polylines of two vertices one above the other) in the scene.
int CountPolylines(const std::vector<glrec::Primitive>& scene, std::size_t vertices) {
    int count = 0;
    for (const glrec::Primitive& p : scene) {
        if (p.mode != GL_LINE_STRIP || p.vertices.size() != vertices) continue;
        const auto& v = p.vertices;
        const bool triangle = vertices == 4 && v[3] == v[0] && v[0][1] == v[1][1] && v[2][1] < v[0][1];
        const bool bar = vertices == 2 && v[0][0] == v[1][0];
        count += triangle || bar ? 1 : 0;
    }
    return count;
}

TEST_F(MarkKeysTest, DuringTheSweepTheKeysActAndTheSweepGoesOn) {
    Start("");
    HandleTypedChar('k');
    ASSERT_NE(plotState.animationState, AnimOff);
    const int barsBefore = CountPolylines(glrec::Flatten(SceneList), 2);
    ASSERT_EQ(CountPolylines(glrec::Flatten(SceneList), 4), 0);
    HandleTypedChar('f');
    EXPECT_GT(CountPolylines(glrec::Flatten(SceneList), 4), 0) << "the limit marks at once";
    HandleTypedChar('e');
    EXPECT_GT(CountPolylines(glrec::Flatten(SceneList), 2), barsBefore) << "the bars at once";
    HandleTypedChar('f');
    EXPECT_EQ(CurrentViewOptions().fainter, FainterShown::Hidden);
    EXPECT_EQ(plotState.pointCount, 48);
    HandleTimerTick();
    EXPECT_NE(plotState.animationState, AnimOff);
    EXPECT_EQ(CountPolylines(glrec::Flatten(SceneList), 4), 0) << "the next tick draws them hidden";
    ExpectPlotStateInvariants("a tick after F");
}

// While the right button pans, F and D do nothing, as T: the pan goes on from its own anchor. E,
// which hides nothing, acts.
TEST_F(MarkKeysTest, WhileTheRightButtonPansFAndDDoNothing) {
    Start("");
    HandleButton(ButtonRightDown, 300, 200);
    HandlePointerMove(320, 210);
    ASSERT_EQ(plotState.panIdle, 0);
    HandleTypedChar('f');
    HandleTypedChar('d');
    EXPECT_EQ(CurrentViewOptions().fainter, FainterShown::AsDetections);
    EXPECT_EQ(CurrentViewOptions().discrepant, DiscrepantShown::AsOthers);
    EXPECT_EQ(plotState.pointCount, 60);
    HandleTypedChar('e');
    EXPECT_TRUE(CurrentViewOptions().errorBars);
    HandleButton(ButtonRightUp, 340, 220);
    EXPECT_EQ(plotState.panIdle, 1);
    HandleTypedChar('f');
    EXPECT_EQ(CurrentViewOptions().fainter, FainterShown::Marked);
}

}  // namespace
