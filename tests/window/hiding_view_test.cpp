// Switching the hidden observations in the running program, as the keys will: the view keeps its
// range, and the scene is the one the star without those lines gives in that range; shown again,
// the scene is the first one. During the sweep the next tick draws the change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/literal_painter.h"
#include "interaction/input_messages.h"
#include "support/gl_recorder.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/view.h"
#include "window/window_core.h"

namespace {

// A V star of 60 nightly observations whose every fifth is a fainter-than and every seventh flagged
// discrepant; `withHidden` false leaves the lines of `hidden` out of the file.
std::vector<std::string> Lines(HiddenKinds hidden, bool withHidden) {
    std::vector<std::string> lines{"JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code,Comment Code(s),"
                                   "Comp Star 1,Comp Star 2,Charts,Comments,Transfomed,Airmass,Validation Flag"};
    for (int k = 0; k < 60; ++k) {
        const bool fainter = k % 5 == 2;
        const bool discrepant = k % 7 == 3;
        if (!withHidden && ((hidden.fainter && fainter) || (hidden.discrepant && discrepant))) continue;
        char line[160];
        std::snprintf(line, sizeof line, "24%.4f,%s%.2f,,,V,ABC,,,,,,,,%s", 56500.5 + k, fainter ? "<" : "",
                      8.0 + 0.03 * (k % 11) + (fainter ? 1.5 : 0.0), discrepant ? "T" : "Z");
        lines.push_back(line);
    }
    return lines;
}

void ExpectSameRange(const UnitRect& a, const UnitRect& b, const std::string& what) {
    EXPECT_EQ(a.left, b.left) << what;
    EXPECT_EQ(a.right, b.right) << what;
    EXPECT_EQ(a.bottom, b.bottom) << what;
    EXPECT_EQ(a.top, b.top) << what;
}

void ExpectSameScene(const std::vector<glrec::Primitive>& scene, const std::vector<glrec::Primitive>& expected,
                     const std::string& what) {
    ASSERT_EQ(scene.size(), expected.size()) << what;
    for (std::size_t i = 0; i < scene.size(); ++i) {
        EXPECT_EQ(scene[i].mode, expected[i].mode) << what << ", primitive " << i;
        EXPECT_EQ(scene[i].vertices, expected[i].vertices) << what << ", primitive " << i;
        EXPECT_EQ(scene[i].colour, expected[i].colour) << what << ", primitive " << i;
    }
}

class HidingViewTest : public StarTest {
protected:
    // The scene the star without the lines of `hidden` gives in `range`, committed to as F5 keeps a
    // range.
    std::vector<glrec::Primitive> SceneWithout(HiddenKinds hidden, const UnitRect& range) {
        WriteFile(1, Lines(hidden, false));
        ResetProgramForTests();
        StartFromCommandLine();
        ShowDataRange(plotState, range);
        return glrec::Flatten(SceneList);
    }
};

TEST_F(HidingViewTest, KeepsTheRangeAndDrawsTheStarWithoutThoseLines) {
    const HiddenKinds choices[] = {{true, false}, {false, true}, {true, true}};
    for (const HiddenKinds hidden : choices) {
        const std::string what = std::string(hidden.fainter ? "fainter " : "") + (hidden.discrepant ? "discrepant" : "");
        WriteFile(1, Lines(hidden, true));
        ResetProgramForTests();
        StartFromCommandLine();
        HandleTypedChar('z');
        const UnitRect zoomed = plotState.dataRange;
        const std::vector<glrec::Primitive> first = glrec::Flatten(SceneList);

        ShowObservationsKeepingView(hidden);
        ExpectSameRange(plotState.dataRange, zoomed, what);
        const std::vector<glrec::Primitive> hiddenScene = glrec::Flatten(SceneList);
        EXPECT_LT(hiddenScene.size(), first.size()) << what << ": a diamond fewer for each line left out";
        ShowObservationsKeepingView(HiddenKinds{});
        ExpectSameRange(plotState.dataRange, zoomed, what + ", shown again");
        ExpectSameScene(glrec::Flatten(SceneList), first, what + ", shown again");

        ExpectSameScene(hiddenScene, SceneWithout(hidden, zoomed), what);
    }
}

// While the sweep runs the view is the sweep's: the change waits for its next tick, and the sweep
// goes on over the observations shown.
TEST_F(HidingViewTest, DuringTheSweepTheNextTickDrawsTheChange) {
    WriteFile(1, Lines(HiddenKinds{}, true));
    StartFromCommandLine();
    HandleTypedChar('k');
    ASSERT_NE(plotState.animationState, AnimOff);
    ShowObservationsKeepingView(HiddenKinds{true, true});
    EXPECT_NE(plotState.animationState, AnimOff);
    EXPECT_EQ(plotState.pointCount, 60 - 12 - 9 + 2) << "12 fainter-thans, 9 discrepant, 2 both";
    HandleTimerTick();
    EXPECT_NE(plotState.animationState, AnimOff);
    EXPECT_LE(plotState.visibleFirst + plotState.visibleCount, plotState.pointCount);
    ExpectPlotStateInvariants("a tick after hiding");
}

}  // namespace
