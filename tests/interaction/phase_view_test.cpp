// T between the phase view and the time view, each with its own view and its own views before;
// the keys, the wheel and the buttons in the phase view, and what it leaves alone (the sweep, the
// timer), through the handlers the backends call on a star started from its command line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "draw/journal.h"
#include "interaction/view_commands.h"
#include "plot/phase_fold.h"
#include "support/platform_double.h"
#include "support/scene_digest.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/window_core.h"

namespace {

constexpr int ClientWidth = 788, ClientHeight = 546;

bool SameRange(const UnitRect& a, const UnitRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class PhaseViewTest : public StarTest {
protected:
    // Fifty days of observations, four a day, folded on 2.5 days unless told otherwise.
    void Open(const std::string& options = "Period=2.5") {
        WriteSeries(1, EvenSeries(100.0, 0.25, 200));
        WriteSeries(2, EvenSeries(98.0, 5.0, 12));
        StartFromCommandLine((folder / "star").string() + " " + options, ClientWidth, ClientHeight);
        ASSERT_EQ(plotState.pointCount, 200);
    }

    void Key(int virtualKey) {
        HandleKeyDown(virtualKey);
        HandleKeyUp(virtualKey);
    }
    void Drag(unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
        HandleButton(ButtonRightDown, x0, y0);
        HandlePointerMove(x1, y1);
        HandleButton(ButtonRightUp, x1, y1);
    }

    struct Shown {
        uint64_t scene;
        UnitRect range;
        bool phase;
    };
    Shown Now() { return Shown{SceneDigest(), plotState.dataRange, PhaseViewShown()}; }
    void ExpectShown(const Shown& expected, const std::string& what) {
        EXPECT_EQ(DigestText(SceneDigest()), DigestText(expected.scene)) << what;
        EXPECT_TRUE(SameRange(plotState.dataRange, expected.range)) << what;
        EXPECT_EQ(PhaseViewShown(), expected.phase) << what;
    }

    // Everything an input that does nothing leaves as it was, but the character typed last.
    struct Untouched {
        std::vector<unsigned char> state;
        int repaints;
        int timerStarts;
        int32_t timeViews, phaseViews;
        bool phase;
    };
    Untouched Take() {
        PlotState state = plotState;
        state.typedChar = 0;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&state);
        return Untouched{std::vector<unsigned char>(bytes, bytes + sizeof state),
                         platformRecord.repaintRequests,
                         static_cast<int>(platformRecord.timerStarts.size()),
                         TimeViewHistory().count,
                         PhaseViewHistory().count,
                         PhaseViewShown()};
    }
    void ExpectUntouched(const Untouched& before, const std::string& what) {
        const Untouched now = Take();
        EXPECT_TRUE(now.state == before.state) << what << " changed the plot state";
        EXPECT_EQ(now.repaints, before.repaints) << what;
        EXPECT_EQ(now.timerStarts, before.timerStarts) << what << " started the timer";
        EXPECT_EQ(now.timeViews, before.timeViews) << what;
        EXPECT_EQ(now.phaseViews, before.phaseViews) << what;
        EXPECT_EQ(now.phase, before.phase) << what;
    }
};

// T shows the time view exactly as a start without a period shows it, and T again the first
// phase view; neither is a view Backspace steps back to.
TEST_F(PhaseViewTest, TAndTAgainGiveTheFirstPictureBack) {
    Open("");
    ASSERT_FALSE(PhaseViewShown());
    const Shown plain = Now();
    ResetProgramForTests();
    Open();
    ASSERT_TRUE(PhaseViewShown());
    const Shown first = Now();
    EXPECT_NE(DigestText(first.scene), DigestText(plain.scene));

    HandleTypedChar('t');
    ExpectShown(plain, "T");
    HandleTypedChar('T');
    ExpectShown(first, "T again");
    EXPECT_EQ(TimeViewHistory().count, 0);
    EXPECT_EQ(PhaseViewHistory().count, 0);
    ExpectPlotStateInvariants("after T twice");
}

// Each view comes back as T left it, and Backspace steps back through its own views only; Home
// shows the first view of the view shown.
TEST_F(PhaseViewTest, EachViewKeepsItsOwnViewAndItsOwnViewsBefore) {
    Open();
    const Shown phaseFirst = Now();
    HandleTypedChar('z');
    const Shown phaseZoomed = Now();
    Key(KeyRight);
    const Shown phaseMoved = Now();
    EXPECT_EQ(PhaseViewHistory().count, 2);

    HandleTypedChar('t');
    const Shown timeFirst = Now();
    EXPECT_FALSE(timeFirst.phase);
    HandleWheel(WheelNotch, 300, 200);
    const Shown timeWheeled = Now();
    Drag(400, 300, 350, 280);
    EXPECT_EQ(TimeViewHistory().count, 2);
    EXPECT_EQ(PhaseViewHistory().count, 2);

    HandleTypedChar('t');
    ExpectShown(phaseMoved, "back in the phase view");
    Key(KeyBackspace);
    ExpectShown(phaseZoomed, "Backspace in the phase view");
    Key(KeyBackspace);
    ExpectShown(phaseFirst, "Backspace twice in the phase view");
    const Untouched atFirst = Take();
    Key(KeyBackspace);
    ExpectUntouched(atFirst, "Backspace at the first phase view, with time views remembered");
    HandleTypedChar('z');
    Key(KeyHome);
    ExpectShown(phaseFirst, "Home in the phase view");

    HandleTypedChar('t');
    EXPECT_FALSE(PhaseViewShown());
    Key(KeyBackspace);
    ExpectShown(timeWheeled, "Backspace in the time view");
    Key(KeyBackspace);
    ExpectShown(timeFirst, "Backspace twice in the time view");
    ExpectPlotStateInvariants("after the views");
}

// Zoom, pan, two clicks and the arrows act in the phase view on phases as on times.
TEST_F(PhaseViewTest, TheViewCommandsActOnPhases) {
    Open();
    const UnitRect first = plotState.dataRange;
    const double width = first.right - first.left;
    // A quarter of the window in pointer pixels, and its share of the window.
    const unsigned quarter = (ClientWidth - 1) / 4;
    const double share = quarter / (ClientWidth - 1.0);
    const struct {
        const char* what;
        std::function<void()> input;
        double left, right;  // shares of the first view's width
    } cases[] = {
        {"Z", [] { HandleTypedChar('z'); }, 0.1, 0.9},
        {"R", [] { HandleTypedChar('r'); }, -0.125, 1.125},
        {"Right", [this] { Key(KeyRight); }, 0.1, 1.1},
        {"a drag a quarter of the window to the left", [&] { Drag(400, 300, 400 - quarter, 300); }, share, 1 + share},
        {"two clicks around the middle half", [&] {
             HandleButton(ButtonLeftUp, quarter, 100);
             HandleButton(ButtonLeftUp, 3 * quarter, 400);
         }, share, 3 * share},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Key(KeyHome);
        c.input();
        EXPECT_TRUE(PhaseViewShown());
        EXPECT_NEAR(plotState.dataRange.left, first.left + c.left * width, 0.002);
        EXPECT_NEAR(plotState.dataRange.right, first.left + c.right * width, 0.002);
        EXPECT_EQ(plotState.visibleFirst, 0) << "every observation of every cycle is drawn";
        EXPECT_EQ(plotState.visibleCount, plotState.pointCount);
    }
}

// Without a period there is one view: T does nothing at all.
TEST_F(PhaseViewTest, WithoutAPeriodTChangesNothing) {
    Open("Epoch=2459945.5");
    HandleTypedChar('z');
    const Untouched before = Take();
    HandleTypedChar('t');
    HandleTypedChar('T');
    ExpectUntouched(before, "T without a period");
}

// The sweep runs in the time view only: K and the timer's ticks do nothing in the phase view, and
// T does nothing while the sweep runs, as the keys that move the view; nor during a pan.
TEST_F(PhaseViewTest, TheSweepRunsInTheTimeViewOnly) {
    Open();
    const Untouched phase = Take();
    HandleTypedChar('k');
    HandleTimerTick();
    ExpectUntouched(phase, "K and a tick in the phase view");

    HandleTypedChar('t');
    HandleTypedChar('k');
    ASSERT_EQ(plotState.animationState, AnimRunning);
    for (int i = 0; i < 20; ++i) HandleTimerTick();
    HandleTypedChar('t');
    EXPECT_FALSE(PhaseViewShown()) << "T while the sweep runs";
    EXPECT_EQ(plotState.animationState, AnimRunning);
    HandleTypedChar('s');
    HandleTypedChar('t');
    EXPECT_TRUE(PhaseViewShown()) << "T once the sweep has stopped";

    HandleButton(ButtonRightDown, 300, 300);
    HandlePointerMove(340, 320);
    const Untouched panning = Take();
    HandleTypedChar('t');
    ExpectUntouched(panning, "T during a pan");
    HandleButton(ButtonRightUp, 340, 320);
}

// T is a change of view: it discards a pending corner and its cross, as R and Z do.
TEST_F(PhaseViewTest, TDiscardsAPendingCorner) {
    Open();
    HandleButton(ButtonLeftUp, 500, 300);
    ASSERT_EQ(plotState.cornerPending, 1);
    HandleTypedChar('t');
    EXPECT_EQ(plotState.cornerPending, 0);
    PaintWindow();
    EXPECT_EQ(Journal().journalLength, Journal().sceneJournalLength);
}

// A new size shows the first phase view at that size; F5 keeps the phase view and its range, and
// folds the observations read again, with phase 0 at the brightest of them.
TEST_F(PhaseViewTest, AResizeAndF5KeepThePhaseView) {
    Open();
    HandleTypedChar('z');
    HandleSize(false, 600, 400);
    EXPECT_TRUE(PhaseViewShown());
    EXPECT_DOUBLE_EQ(plotState.dataRange.left, -0.7);
    EXPECT_DOUBLE_EQ(plotState.dataRange.right, 1.7);

    HandleTypedChar('z');
    const UnitRect zoomed = plotState.dataRange;
    std::vector<Observation> brighter = EvenSeries(100.0, 0.25, 200);
    brighter[37].magnitude = 5.0;
    WriteSeries(1, brighter);
    HandleKeyDown(KeyF5);
    EXPECT_TRUE(PhaseViewShown());
    EXPECT_TRUE(SameRange(plotState.dataRange, zoomed));
    EXPECT_EQ(CurrentFold().epoch, Times()[37]);
    ExpectPlotStateInvariants("after F5");
}

// F5 with the first file gone shows what a fresh start shows, the phase view, whichever view was
// shown; once the file is back, the first phase view.
TEST_F(PhaseViewTest, F5WithTheFileGoneShowsTheFreshStartsView) {
    Open();
    HandleTypedChar('t');
    ASSERT_FALSE(PhaseViewShown());
    std::filesystem::rename(folder / "star_1", folder / "kept");
    HandleKeyDown(KeyF5);
    EXPECT_EQ(plotState.pointCount, 0);
    EXPECT_TRUE(PhaseViewShown());
    std::filesystem::rename(folder / "kept", folder / "star_1");
    HandleKeyDown(KeyF5);
    EXPECT_TRUE(PhaseViewShown());
    EXPECT_DOUBLE_EQ(plotState.dataRange.left, -0.7);
    EXPECT_DOUBLE_EQ(plotState.dataRange.right, 1.7);
}

// A refused value draws nothing, and folds nothing either: T does nothing.
TEST_F(PhaseViewTest, ARefusedCommandLineFoldsNothing) {
    WriteSeries(1, EvenSeries(100.0, 0.25, 200));
    StartFromCommandLine((folder / "star").string() + " Period=2.5 Fainter=maybe", ClientWidth, ClientHeight);
    EXPECT_EQ(plotState.pointCount, 0);
    EXPECT_FALSE(CurrentFold().folded);
    EXPECT_FALSE(PhaseViewShown());
}

}  // namespace
