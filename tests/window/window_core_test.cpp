// The platform-neutral share of the window procedure, against the recording GL and the platform
// double: the size change with its first-size rule and degenerate sizes, the scene refresh and the
// paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/array_pool.h"
#include "draw/journal.h"
#include "draw/literal_painter.h"
#include "draw/primitives.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "support/gl_recorder.h"
#include "support/platform_double.h"
#include "support/program_reset.h"
#include "support/scratch_folder.h"
#include "window/backend.h"
#include "window/view.h"
#include "window/window_core.h"

namespace {

namespace fs = std::filesystem;

// A star of three V observations, the second series of two.
void WriteStar(const fs::path& folder) {
    // The first file has a header row, the second starts straight with an observation and uses the
    // band Vis. instead of V. With the filter V the start-up test still expects both series, but a
    // pointCount of 3, the observations of the first file alone.
    std::ofstream(folder / "Star_1") << "JD,Magnitude,Uncertainty,HQuncertainty,Band\n"
                                        "2459945.82,0.42,,,V\n2459952.36,0.46,,,V\n2459969.74,0.53,,,V\n";
    std::ofstream(folder / "Star_2") << "2459950.04,0.50,,,Vis.\n2459954.44,0.45,,,Vis.\n";
}

// Each test starts with the star loaded and the window created but not yet sized, so the first
// HandleSize that is neither empty nor minimised is the one that fixes the reference.
class WindowCore : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramForTests();
        WriteStar(scratch_.path());
        fs::path back = fs::current_path();
        // The command line names the star without a folder, so it is found only while the scratch
        // folder is the current one. The former folder is put back right after loading.
        fs::current_path(scratch_.path());
        char commandLine[] = "Filter=V Star";
        StartProgram(commandLine);
        fs::current_path(back);
        HandleCreate();
        // Drops what loading and creation recorded, so the repaint and frame counts in the tests
        // start from zero.
        ResetPlatformRecord();
    }

    ScratchFolder scratch_;
};

TEST_F(WindowCore, StartProgramLoadsTheStarBeforeAnyWindow) {
    EXPECT_EQ(plotState.pointCount, 3);
    EXPECT_EQ(plotState.seriesCount, 2);
    EXPECT_STREQ(titleText,
                 "Star _ AAVSO data processed by TGAQ [Tolvan GASKE] _ X axis in UniversalTime _ Filter = V");
    EXPECT_EQ(plotState.rangeMode, 0) << "no scene before the first size";
}

// One call of ResizeView: its arguments, the reference size before and after it, and the upper
// corner of the unit window it must leave.
struct ResizeCase {
    int first;
    int32_t width, height;
    int32_t refWidth, refHeight;  // on entry
    int32_t expectRefWidth, expectRefHeight;
    // The unit window's edges: 4095 units span the reference size, and other sizes scale from
    // there. A width of 888 against a reference of 788 gives 888 * 4095 / 788, about 4614.67;
    // twice the reference height gives 8190.
    double right, top;
    float aspect;  // expected; 0 where the call must leave it alone
};

TEST_F(WindowCore, ResizeViewFixesTheReferenceOnlyAtTheFirstSize) {
    const ResizeCase cases[] = {
        {1, 788, 547, 0, 0, 788, 547, 4095.0, 4095.0, 788.0f / 547.0f},
        {0, 888, 547, 788, 547, 788, 547, 888.0 * 4095.0 / 788.0, 4095.0, 0.0f},
        {0, 394, 1094, 788, 547, 788, 547, 394.0 * 4095.0 / 788.0, 1094.0 * 4095.0 / 547.0, 0.0f},
        {1, 1, 300, 0, 0, 1, 300, 4095.0, 4095.0, 1.0f / 300.0f},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // An impossible ratio marks the field, so a later size that wrote it would be noticed. The
        // visible count and range mode are likewise set to values the call has to replace, with 3
        // points and mode 2.
        plotState.aspectRatio = -1.0f;
        plotState.visibleCount = 1;
        plotState.rangeMode = 3;
        // ResizeView takes the reference size by reference and fills it in at the first size, so
        // it works on copies and the table stays constant.
        int32_t refWidth = c.refWidth, refHeight = c.refHeight;
        ResizeView(plotState, c.first, c.width, c.height, refWidth, refHeight);
        EXPECT_EQ(refWidth, c.expectRefWidth);
        EXPECT_EQ(refHeight, c.expectRefHeight);
        EXPECT_EQ(plotState.aspectRatio, c.first ? c.aspect : -1.0f);
        EXPECT_EQ(plotState.unitWindow.left, 0.0);
        EXPECT_EQ(plotState.unitWindow.bottom, 0.0);
        EXPECT_DOUBLE_EQ(plotState.unitWindow.right, c.right);
        EXPECT_DOUBLE_EQ(plotState.unitWindow.top, c.top);
        EXPECT_EQ(plotState.viewport.x, 0);
        EXPECT_EQ(plotState.viewport.y, 0);
        EXPECT_EQ(plotState.viewport.width, c.width);
        EXPECT_EQ(plotState.viewport.height, c.height);
        EXPECT_EQ(plotState.visibleCount, plotState.pointCount);
        EXPECT_EQ(plotState.rangeMode, 2);
    }
}

TEST_F(WindowCore, FirstSizeSetsThePointerFactorsOnce) {
    HandleSize(false, 788, 547);
    EXPECT_EQ(CurrentView().firstSize, 0);
    EXPECT_EQ(CurrentView().referenceWidth, 788);
    EXPECT_EQ(CurrentView().referenceHeight, 547);
    // The divisor is one less than the width: pixels 0 to 787 then span 0 to 4095 exactly.
    EXPECT_DOUBLE_EQ(CurrentView().unitsPerPixelX, 4095.0 / 787.0);
    EXPECT_DOUBLE_EQ(CurrentView().unitsPerPixelY, 4095.0 / 546.0);
    HandleSize(false, 1000, 700);
    EXPECT_EQ(CurrentView().clientWidth, 1000);
    EXPECT_EQ(CurrentView().clientHeight, 700);
    EXPECT_EQ(CurrentView().referenceWidth, 788);
    // The factors can stay because the unit window grows in step with the client area, which
    // leaves the units per pixel unchanged.
    EXPECT_DOUBLE_EQ(CurrentView().unitsPerPixelX, 4095.0 / 787.0);
    EXPECT_DOUBLE_EQ(CurrentView().unitsPerPixelY, 4095.0 / 546.0);
    EXPECT_FLOAT_EQ(plotState.aspectRatio, 788.0f / 547.0f);
    EXPECT_DOUBLE_EQ(plotState.unitWindow.right, 1000.0 * 4095.0 / 788.0);
    EXPECT_EQ(platformRecord.repaintRequests, 2);
}

// Empty sizes are tried twice: before any real size, where they must not use up the first-size
// rule, and after one, where the view must stay as it was.
TEST_F(WindowCore, EmptyClientAreaSkipsTheSizeUpdate) {
    const int sizes[][2] = {{0, 547}, {788, 0}, {0, 0}};
    for (const auto& size : sizes) {
        HandleSize(false, size[0], size[1]);
        EXPECT_EQ(CurrentView().firstSize, 1) << "an empty area must not become the reference";
        EXPECT_EQ(CurrentView().clientWidth, 0);
        EXPECT_EQ(plotState.rangeMode, 0);
    }
    EXPECT_EQ(platformRecord.repaintRequests, 0);
    EXPECT_FALSE(glrec::ListExists(SceneList));

    HandleSize(false, 788, 547);
    const UnitRect window = plotState.unitWindow;
    for (const auto& size : sizes) HandleSize(false, size[0], size[1]);
    EXPECT_EQ(CurrentView().clientWidth, 788);
    EXPECT_EQ(plotState.unitWindow.right, window.right);
    EXPECT_EQ(plotState.unitWindow.top, window.top);
    EXPECT_EQ(plotState.viewport.width, 788);
    // Only the real size asked for a repaint; the three empty ones after it added none.
    EXPECT_EQ(platformRecord.repaintRequests, 1);
}

TEST_F(WindowCore, OnePixelFirstSizeKeepsTheFactorsFinite) {
    const int sizes[][2] = {{1, 547}, {788, 1}, {1, 1}};
    for (const auto& size : sizes) {
        // The reference is fixed once per start, so every size needs a program started afresh.
        // Writing the star again just replaces the files in the same scratch folder.
        SetUp();
        HandleSize(false, size[0], size[1]);
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        EXPECT_TRUE(std::isfinite(CurrentView().unitsPerPixelX));
        EXPECT_TRUE(std::isfinite(CurrentView().unitsPerPixelY));
        // One pixel is drawn 4095 PlotUnits wide: the factor follows that scale.
        EXPECT_DOUBLE_EQ(CurrentView().unitsPerPixelX, size[0] == 1 ? 4095.0 : 4095.0 / (size[0] - 1));
        // With one pixel the usual divisor would be zero. For 1 x 547 the factors are 4095 across
        // and 4095 / 546 = 7.5 upwards.
        EXPECT_DOUBLE_EQ(CurrentView().unitsPerPixelY, size[1] == 1 ? 4095.0 : 4095.0 / (size[1] - 1));
        TearDown();
    }
}

TEST_F(WindowCore, MinimisingSetsRangeModeThreeAndNothingElse) {
    HandleSize(false, 788, 547);
    // A projection unlike the full unit window, so that a reset while minimising could not pass
    // unseen.
    plotState.projection = UnitRect{100.0, 900.0, 50.0, 700.0};  // a pan
    const PlotState before = plotState;
    const int repaints = platformRecord.repaintRequests;
    const int lists = glrec::CountCalls(glrec::Immediate(), "glNewList");
    HandleSize(true, 0, 0);
    EXPECT_EQ(plotState.rangeMode, 3);
    EXPECT_EQ(plotState.projection.left, before.projection.left);
    EXPECT_EQ(plotState.projection.right, before.projection.right);
    EXPECT_EQ(plotState.unitWindow.right, before.unitWindow.right);
    EXPECT_EQ(plotState.viewport.width, before.viewport.width);
    EXPECT_EQ(plotState.visibleCount, before.visibleCount);
    EXPECT_EQ(CurrentView().clientWidth, 788);
    EXPECT_EQ(platformRecord.repaintRequests, repaints);
    EXPECT_EQ(glrec::CountCalls(glrec::Immediate(), "glNewList"), lists) << "no rebuild while minimised";

    // Restoring is a size change like any other: the view is reset.
    HandleSize(false, 788, 547);
    EXPECT_EQ(plotState.rangeMode, 2);
    // The pan's left edge of 100 is gone and the projection covers the whole unit window again.
    EXPECT_EQ(plotState.projection.left, 0.0);
    EXPECT_EQ(plotState.projection.right, plotState.unitWindow.right);
}

// Index of the first call named `name` at or after `from`, or the size when there is none.
std::size_t FindCall(const std::vector<glrec::Call>& calls, const std::string& name, std::size_t from = 0) {
    // A search starting at the end finds nothing and returns the size again. In a chain of
    // searches, each starting from the last result, one miss therefore carries through to the
    // final index, and checking that index proves the whole order.
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i].name == name) return i;
    return calls.size();
}

TEST_F(WindowCore, RefreshSceneRebuildsThenSetsTheProjectionThenAsksForAPaint) {
    HandleSize(false, 788, 547);
    // Forgets the list compiled by HandleSize, so the glEndList found below belongs to
    // RefreshScene.
    glrec::Reset();
    ResetPlatformRecord();
    plotState.rangeMode = 2;
    RefreshScene(plotState);
    const auto& calls = glrec::Immediate().calls;
    std::size_t endList = FindCall(calls, "glEndList");
    std::size_t viewport = FindCall(calls, "glViewport", endList);
    std::size_t projection = FindCall(calls, "glMatrixMode", viewport);
    std::size_t identity = FindCall(calls, "glLoadIdentity", projection);
    std::size_t ortho = FindCall(calls, "glOrtho", identity);
    std::size_t modelView = FindCall(calls, "glMatrixMode", ortho);
    ASSERT_LT(endList, calls.size()) << "no scene list compiled";
    ASSERT_LT(modelView, calls.size()) << "the projection calls do not follow the rebuild in order";
    EXPECT_EQ(calls[projection].args.at(0), GL_PROJECTION);
    EXPECT_EQ(calls[modelView].args.at(0), GL_MODELVIEW);
    // The model-view matrix must be left selected, or later matrix calls would change the
    // projection.
    EXPECT_EQ(glrec::Current().matrixMode, static_cast<GLenum>(GL_MODELVIEW));
    const auto& state = glrec::Current();
    EXPECT_EQ(state.viewport, (std::array<GLint, 4>{0, 0, 788, 547}));
    EXPECT_EQ(state.ortho, (std::array<double, 6>{plotState.projection.left, plotState.projection.right,
                                                  plotState.projection.bottom, plotState.projection.top, -1.0, 1.0}));
    EXPECT_EQ(plotState.projection.right, plotState.unitWindow.right);
    EXPECT_EQ(platformRecord.repaintRequests, 1);
}

TEST_F(WindowCore, SetProjectionUsesTheRectangleAndViewportGiven) {
    // All the numbers differ and the origin is not zero, so swapped edges or an ignored viewport
    // offset would show.
    SetProjection(UnitRect{-10.0, 500.0, 20.0, 3000.0}, Viewport{1, 2, 300, 400});
    const auto& state = glrec::Current();
    EXPECT_EQ(state.viewport, (std::array<GLint, 4>{1, 2, 300, 400}));
    EXPECT_EQ(state.ortho, (std::array<double, 6>{-10.0, 500.0, 20.0, 3000.0, -1.0, 1.0}));
    EXPECT_EQ(state.matrixMode, static_cast<GLenum>(GL_MODELVIEW));
}

TEST_F(WindowCore, PaintReplaysTheSceneAndDropsTheLastOverlayFromTheJournal) {
    HandleSize(false, 788, 547);
    const int32_t sceneLength = Journal().sceneJournalLength;
    ASSERT_GT(sceneLength, 0);
    for (int pending : {0, 1}) {
        SCOPED_TRACE(pending ? "corner pending" : "no corner");
        plotState.cornerPending = pending;
        // Makes the journal seven entries longer than the scene; painting must cut those off
        // before it adds the entry of a pending corner.
        RestoreJournalForTests(JournalState{sceneLength + 7, sceneLength, 0});  // what earlier overlays left
        glrec::Reset();
        ResetPlatformRecord();
        PaintWindow();
        EXPECT_EQ(Journal().journalLength, sceneLength + pending) << "the journal returns to the scene's length";
        const auto& calls = glrec::Immediate().calls;
        std::size_t clear = FindCall(calls, "glClear");
        std::size_t replay = FindCall(calls, "glCallList", clear);
        std::size_t finish = FindCall(calls, "glFinish", replay);
        ASSERT_LT(finish, calls.size()) << "clear, scene list, finish: not in this order";
        EXPECT_EQ(calls[clear].args.at(0), GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(calls[replay].args.at(0), SceneList);
        // Only primitives drawn outside a display list are counted here, and without a pending
        // corner there must be none. Either kind of line is accepted for the cross.
        EXPECT_EQ(glrec::CountPrimitives(glrec::Immediate().primitives, GL_LINES) +
                      glrec::CountPrimitives(glrec::Immediate().primitives, GL_LINE_STRIP) > 0,
                  pending == 1)
            << "the corner cross is drawn after the scene exactly when it is pending";
        EXPECT_EQ(platformRecord.framesPresented, 1);
    }
}

}  // namespace
