// Moving around the plot: the wheel's zoom about the pointer, the arrows, Home, Backspace through
// the views before, and J's Julian Dates on the time axis, through the handlers the backends call,
// on a star loaded by the real loader and drawn through the recording GL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "draw/font_palette.h"
#include "draw/journal.h"
#include "draw/literal_painter.h"
#include "interaction/input_messages.h"
#include "interaction/readout.h"
#include "interaction/view_commands.h"
#include "interaction/view_history.h"
#include "plot/view_options.h"
#include "support/gl_recorder.h"
#include "support/platform_double.h"
#include "support/scene_digest.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/window_core.h"

namespace {

constexpr int ClientWidth = 788, ClientHeight = 546;

// Bit for bit: a view shown again is the same numbers, not only equal ones.
bool SameRange(const UnitRect& a, const UnitRect& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class NavigationTest : public StarTest {
protected:
    // A hundred days of observations, four a day.
    void OpenLongStar() { LoadAndOpen(EvenSeries(100.0, 0.25, 400), ClientWidth, ClientHeight); }
    void FirstView() { HandleSize(false, ClientWidth, ClientHeight); }

    ScreenPoint At(int32_t j) { return ScreenPosition(plotState, Times()[j], Magnitudes()[j]); }
    bool Inside(const ScreenPoint& p) { return p.x >= 0 && p.y >= 0 && p.x < ClientWidth && p.y < ClientHeight; }

    // Where the pointer's pixel lies on screen: the pointer maps pixel p of a window `size` pixels
    // across to p * 4095 / (size - 1) of the 4095 PlotUnits the window spans.
    ScreenPoint PointerOnScreen(unsigned x, unsigned y) {
        return ScreenPoint{x * ClientWidth / (ClientWidth - 1.0), y * ClientHeight / (ClientHeight - 1.0)};
    }

    void Key(int virtualKey, bool shift = false) {
        if (shift) HandleKeyDown(KeyShift);
        HandleKeyDown(virtualKey);
        HandleKeyUp(virtualKey);
        if (shift) HandleKeyUp(KeyShift);
    }
    void Drag(unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
        HandleButton(ButtonRightDown, x0, y0);
        HandlePointerMove(x1, y1);
        HandleButton(ButtonRightUp, x1, y1);
    }
    void TwoClicks(unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
        HandleButton(ButtonLeftUp, x0, y0);
        HandleButton(ButtonLeftUp, x1, y1);
    }

    // The view a paint would show, and the range it shows.
    struct Shown {
        uint64_t scene;
        UnitRect range;
    };
    Shown Now() { return Shown{SceneDigest(), plotState.dataRange}; }
    void ExpectShown(const Shown& expected, const std::string& what) {
        EXPECT_EQ(DigestText(SceneDigest()), DigestText(expected.scene)) << what;
        EXPECT_TRUE(SameRange(plotState.dataRange, expected.range)) << what;
    }

    // The whole plot state and the platform's record: an input that does nothing changes neither.
    struct Untouched {
        std::vector<unsigned char> state;
        int repaints;
        int32_t remembered;
    };
    Untouched Take() {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&plotState);
        return Untouched{std::vector<unsigned char>(bytes, bytes + sizeof plotState), platformRecord.repaintRequests,
                         TimeViewHistory().count};
    }
    void ExpectUntouched(const Untouched& before, const std::string& what) {
        Untouched now = Take();
        EXPECT_TRUE(now.state == before.state) << what << " changed the plot state";
        EXPECT_EQ(now.repaints, before.repaints) << what;
        EXPECT_EQ(now.remembered, before.remembered) << what;
    }
};

// --- the wheel -----------------------------------------------------------------------------------

// A notch up scales the plot x 1.25 about the pointer (the range x 0.8, as Z), a notch down x 0.8
// (as R): the observation under the pointer stays there and every other one moves along its line
// from the pointer.
TEST_F(NavigationTest, AWheelNotchScalesThePlotAboutThePointer) {
    OpenLongStar();
    const struct {
        int delta;
        double scale;
    } cases[] = {{WheelNotch, 1.25}, {-WheelNotch, 0.8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delta " << c.delta);
        FirstView();
        for (int32_t under : {150, 200, 333}) {
            SCOPED_TRACE(testing::Message() << "pointer on observation " << under);
            const ScreenPoint target = At(under);
            const unsigned px = static_cast<unsigned>(target.x), py = static_cast<unsigned>(target.y);
            const ScreenPoint pointer = PointerOnScreen(px, py);
            std::vector<ScreenPoint> before;
            for (int32_t j = 0; j < plotState.pointCount; ++j) before.push_back(At(j));
            const double width = plotState.dataRange.right - plotState.dataRange.left;

            HandleWheel(c.delta, px, py);
            EXPECT_NEAR(plotState.dataRange.right - plotState.dataRange.left, width / c.scale, 2 * DataPerPlotUnit(0));
            EXPECT_NEAR(At(under).x, px + 0.5, 1.0);
            EXPECT_NEAR(At(under).y, py + 0.5, 1.0);
            int checked = 0;
            for (int32_t j = 0; j < plotState.pointCount; ++j) {
                const ScreenPoint expected{pointer.x + c.scale * (before[j].x - pointer.x),
                                           pointer.y + c.scale * (before[j].y - pointer.y)};
                if (!Inside(expected)) continue;
                // The whole-number axis offsets place the scene within a PlotUnit, a fifth of a pixel.
                EXPECT_NEAR(At(j).x, expected.x, 0.25) << "observation " << j;
                EXPECT_NEAR(At(j).y, expected.y, 0.25) << "observation " << j;
                ++checked;
            }
            EXPECT_GT(checked, 50);
        }
    }
}

// A finer wheel sends parts of a notch: they are summed, and each whole notch zooms once.
TEST_F(NavigationTest, PartsOfANotchAreSummedUntilTheyMakeOne) {
    OpenLongStar();
    const struct {
        const char* what;
        std::vector<int> deltas;
        std::vector<int> notchesAfter;  // zooms in (less zooms out) after each message
    } cases[] = {
        {"four quarters", {30, 30, 30, 30}, {0, 0, 0, 1}},
        {"two notches at once", {240}, {2}},
        {"parts back and forth", {60, -60, 60, 60}, {0, 0, 0, 1}},
        {"towards the user", {-40, -40, -40}, {0, 0, -1}},
        {"the remainder kept", {150, 90}, {1, 2}},
        {"the low 16 bits, as WM_MOUSEWHEEL's", {0x10000 + WheelNotch, 0xFFFF88}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetInputMessagesForTests();
        FirstView();
        const double width = plotState.dataRange.right - plotState.dataRange.left;
        for (std::size_t i = 0; i < c.deltas.size(); ++i) {
            HandleWheel(c.deltas[i], 400, 300);
            const double notches = std::log((plotState.dataRange.right - plotState.dataRange.left) / width) / std::log(0.8);
            EXPECT_NEAR(notches, c.notchesAfter[i], 1e-3) << "after message " << i;
        }
    }
}

// While the sweep runs the wheel is Z (up) and R (down), with their limits: the sweep window is
// scaled about its centre wherever the pointer is, and no view is remembered.
TEST_F(NavigationTest, DuringTheSweepTheWheelActsAsZAndR) {
    OpenLongStar();
    HandleTypedChar('k');
    ASSERT_EQ(plotState.animationState, AnimRunning);
    ASSERT_EQ(TimeViewHistory().count, 1) << "the view before the sweep";
    const double centre = (plotState.dataRange.left + plotState.dataRange.right) * 0.5;

    HandleWheel(-WheelNotch, 30, 40);  // R: two days is narrow beside a hundred
    EXPECT_DOUBLE_EQ(plotState.animationHalfWidth, 1.25);
    EXPECT_NEAR((plotState.dataRange.left + plotState.dataRange.right) * 0.5, centre, 2 * DataPerPlotUnit(0));
    EXPECT_NEAR(plotState.dataRange.right - plotState.dataRange.left, 2.5, 2 * DataPerPlotUnit(0));

    // Z is refused on a sweep narrower than 2.6 days.
    const Untouched before = Take();
    HandleWheel(WheelNotch, 700, 500);
    ExpectUntouched(before, "the wheel up on a narrow sweep");
    EXPECT_EQ(TimeViewHistory().count, 1);
}

// During a pan the wheel and the keys that move the view do nothing, so the drag goes on as it began.
TEST_F(NavigationTest, WhileTheRightButtonPansTheWheelAndTheViewKeysDoNothing) {
    OpenLongStar();
    HandleTypedChar('z');  // a view to step back to
    HandleButton(ButtonRightDown, 300, 300);
    HandlePointerMove(350, 320);
    const Untouched before = Take();
    HandleWheel(WheelNotch, 350, 320);
    for (int key : {KeyLeft, KeyRight, KeyUp, KeyDown, KeyHome, KeyBackspace}) HandleKeyDown(key);
    ExpectUntouched(before, "the wheel and the keys during a pan");
}

// --- the arrows ----------------------------------------------------------------------------------

// Each arrow moves the view a tenth of its width or height, half with Shift held; Up shows brighter
// (smaller) magnitudes, so the curve moves down. Caps Lock, which B and H take as Shift, does not
// count.
TEST_F(NavigationTest, ArrowsMoveTheViewByATenthOrWithShiftByHalf) {
    OpenLongStar();
    const struct {
        const char* what;
        int key;
        bool shift;
        double timeShare, magnitudeShare;
    } cases[] = {
        {"Right", KeyRight, false, 0.1, 0.0},       {"Left", KeyLeft, false, -0.1, 0.0},
        {"Up", KeyUp, false, 0.0, -0.1},            {"Down", KeyDown, false, 0.0, 0.1},
        {"Shift+Right", KeyRight, true, 0.5, 0.0},  {"Shift+Left", KeyLeft, true, -0.5, 0.0},
        {"Shift+Up", KeyUp, true, 0.0, -0.5},       {"Shift+Down", KeyDown, true, 0.0, 0.5},
    };
    for (bool capsLock : {false, true}) {
        if (capsLock) Key(KeyCapsLock);
        ASSERT_EQ(plotState.shiftSelect, capsLock ? 1 : 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (capsLock ? " with Caps Lock on" : ""));
            FirstView();
            const UnitRect r = plotState.dataRange;
            const double width = r.right - r.left, height = r.top - r.bottom;
            const ScreenPoint probe = At(200);
            Key(c.key, c.shift);
            EXPECT_NEAR(plotState.dataRange.left, r.left + c.timeShare * width, 2 * DataPerPlotUnit(0));
            EXPECT_NEAR(plotState.dataRange.right, r.right + c.timeShare * width, 2 * DataPerPlotUnit(0));
            EXPECT_NEAR(plotState.dataRange.bottom, r.bottom + c.magnitudeShare * height, 2 * DataPerPlotUnit(1));
            EXPECT_NEAR(plotState.dataRange.top, r.top + c.magnitudeShare * height, 2 * DataPerPlotUnit(1));
            EXPECT_NEAR(At(200).x, probe.x - c.timeShare * ClientWidth, 0.5);
            EXPECT_NEAR(At(200).y, probe.y - c.magnitudeShare * ClientHeight, 0.5);
        }
    }
}

// --- Home and Backspace ----------------------------------------------------------------------------

TEST_F(NavigationTest, HomeShowsTheFirstViewAtTheWindowsSize) {
    OpenLongStar();
    const Shown first = Now();
    HandleTypedChar('z');
    Drag(300, 300, 380, 250);
    HandleWheel(WheelNotch, 500, 100);
    Key(KeyLeft, true);
    Key(KeyHome);
    ExpectShown(first, "Home");

    // A larger window shows the first view at its own size.
    HandleSize(false, 900, 600);
    const Shown larger = Now();
    HandleTypedChar('r');
    Key(KeyDown);
    Key(KeyHome);
    ExpectShown(larger, "Home in the larger window");

    // Home at the first view remembers nothing.
    const int32_t remembered = TimeViewHistory().count;
    Key(KeyHome);
    EXPECT_EQ(TimeViewHistory().count, remembered);
}

// Every change of view is remembered, and Backspace steps back through them, each view shown again
// exactly as it was; at the first view it does nothing.
TEST_F(NavigationTest, BackspaceStepsBackThroughEveryChangeOfView) {
    OpenLongStar();
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"Z", [] { HandleTypedChar('z'); }},
        {"R", [] { HandleTypedChar('R'); }},
        {"two clicks", [this] { TwoClicks(200, 100, 600, 400); }},
        {"a drag", [this] { Drag(400, 300, 330, 340); }},
        {"the wheel", [] { HandleWheel(-WheelNotch, 100, 500); }},
        {"an arrow", [this] { Key(KeyUp, true); }},
        {"Home", [this] { Key(KeyHome); }},
        {"a sweep, stopped with S", [] {
             HandleTypedChar('k');
             HandleTimerTick();
             HandleTypedChar('s');
         }},
        {"the wheel after the sweep", [] { HandleWheel(WheelNotch, 700, 50); }},
    };
    std::vector<Shown> before;
    for (const auto& c : changes) {
        before.push_back(Now());
        c.change();
        EXPECT_FALSE(SameRange(plotState.dataRange, before.back().range)) << c.what << " changed no view";
    }
    ASSERT_EQ(TimeViewHistory().count, static_cast<int32_t>(before.size()));
    for (std::size_t i = before.size(); i-- > 0;) {
        Key(KeyBackspace);
        ExpectShown(before[i], std::string("back before ") + changes[i].what);
    }
    const Untouched atFirst = Take();
    Key(KeyBackspace);
    ExpectUntouched(atFirst, "Backspace at the first view");
}

// What changes no view is not remembered; the sweep remembers the view before it, and neither its
// ticks nor R and Z while it runs add another.
TEST_F(NavigationTest, WhatChangesNoViewIsNotRemembered) {
    WriteSeries(1, EvenSeries(100.0, 0.25, 400));
    StartFromCommandLine("", ClientWidth, ClientHeight);  // so that F5 reads the star again
    ASSERT_EQ(plotState.pointCount, 400);
    const struct {
        const char* what;
        std::function<void()> input;
        int32_t remembered;
    } inputs[] = {
        {"a right click without a move", [this] { Drag(400, 300, 400, 300); }, 0},
        {"C, B, H and J", [] { for (char key : {'c', 'b', 'h', 'j', 'j'}) HandleTypedChar(static_cast<unsigned char>(key)); }, 0},
        {"S without a sweep", [] { HandleTypedChar('s'); }, 0},
        {"a resize", [] { HandleSize(false, 700, 500); }, 0},
        {"F5", [] { HandleKeyDown(KeyF5); }, 0},
        {"a first corner", [] { HandleButton(ButtonLeftUp, 100, 100); }, 0},
        {"the sweep, its ticks, R and Z, K again and S", [] {
             for (char key : {'k', 't', 'r', 't', 'z', 'k', 's'}) {
                 if (key == 't') HandleTimerTick();
                 else HandleTypedChar(static_cast<unsigned char>(key));
             }
         }, 1},
    };
    for (const auto& c : inputs) {
        const int32_t before = TimeViewHistory().count;
        c.input();
        EXPECT_EQ(TimeViewHistory().count, before + c.remembered) << c.what;
        EXPECT_EQ(plotState.pointCount, 400) << c.what;
    }
}

// The newest 64 views are kept; the 65th Backspace finds none left.
TEST_F(NavigationTest, SixtyFourViewsAreKept) {
    OpenLongStar();
    std::vector<UnitRect> views{plotState.dataRange};
    for (int press = 0; press < 70; ++press) {
        Key(KeyRight);
        views.push_back(plotState.dataRange);
    }
    ASSERT_EQ(TimeViewHistory().count, ViewHistoryLength);
    for (int back = 1; back <= ViewHistoryLength; ++back) {
        Key(KeyBackspace);
        EXPECT_TRUE(SameRange(plotState.dataRange, views[views.size() - 1 - back])) << "Backspace " << back;
    }
    const Untouched oldest = Take();
    Key(KeyBackspace);
    ExpectUntouched(oldest, "a 65th Backspace");
}

// Windows sends Backspace as a key down and as the typed character 8, X11 as the key and its
// string "\b": it steps back once.
TEST_F(NavigationTest, BackspaceTypedAsWellStepsBackOnce) {
    OpenLongStar();
    HandleTypedChar('z');
    const Shown afterFirstZoom = Now();
    HandleTypedChar('z');
    HandleKeyDown(KeyBackspace);
    HandleTypedChar(0x08);
    HandleKeyUp(KeyBackspace);
    ExpectShown(afterFirstZoom, "one Backspace");
}

// Each input that changes the view discards a pending corner and its cross, as R and Z do; a
// Backspace with no view to go back to leaves it.
TEST_F(NavigationTest, ChangesOfViewDiscardAPendingCorner) {
    OpenLongStar();
    const struct {
        const char* what;
        std::function<void()> input;
        bool discards;
    } cases[] = {
        {"Backspace at the first view", [this] { Key(KeyBackspace); }, false},
        {"the wheel", [] { HandleWheel(WheelNotch, 300, 300); }, true},
        {"an arrow", [this] { Key(KeyRight); }, true},
        {"Home", [this] { Key(KeyHome); }, true},
        {"Backspace", [this] { Key(KeyBackspace); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HandleButton(ButtonLeftUp, 500, 500);
        ASSERT_EQ(plotState.cornerPending, 1);
        PaintWindow();
        ASSERT_EQ(Journal().journalLength, Journal().sceneJournalLength + 1) << "the cross";
        c.input();
        EXPECT_EQ(plotState.cornerPending, c.discards ? 0 : 1);
        PaintWindow();
        EXPECT_EQ(Journal().journalLength, Journal().sceneJournalLength + (c.discards ? 0 : 1));
        if (!c.discards) Drag(500, 500, 500, 500);  // the right press discards it
    }
}

// --- J -------------------------------------------------------------------------------------------

// The Julian Date of 0 h UT of the day a date label names: stored day d is JD d + 2415019.5.
std::string JulianDateLabel(const std::string& date) {
    int day = 0, month = 0, year = 0;
    std::sscanf(date.c_str(), "%d/%d/%d", &day, &month, &year);
    // Days from the civil date (the inverse of the civil-from-days rule), counted from 31/12/1899.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days = static_cast<long>(era) * 146097 + doe - 693900;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", days + 2415019.5);
    return text;
}

// J labels the same grid lines with their Julian Dates and changes nothing else in the scene; J
// again gives the scene back. The readout follows.
TEST_F(NavigationTest, JLabelsTheSameLinesWithJulianDatesAndAgainWithDates) {
    OpenLongStar();
    const Shown dates = Now();
    const glrec::ListRecord before = glrec::List(SceneList);
    ASSERT_GT(before.texts.size(), 10u);

    HandleTypedChar('j');
    EXPECT_EQ(CurrentViewOptions().timeLabels, TimeLabels::JulianDate);
    const glrec::ListRecord after = glrec::List(SceneList);
    EXPECT_TRUE(SameRange(plotState.dataRange, dates.range));
    ASSERT_EQ(after.primitives.size(), before.primitives.size());
    for (std::size_t i = 0; i < before.primitives.size(); ++i) {
        EXPECT_EQ(after.primitives[i].vertices, before.primitives[i].vertices) << "primitive " << i;
        EXPECT_EQ(after.primitives[i].colour, before.primitives[i].colour) << "primitive " << i;
    }
    ASSERT_EQ(after.texts.size(), before.texts.size());
    int julianDates = 0;
    for (std::size_t i = 0; i < before.texts.size(); ++i) {
        EXPECT_EQ(after.texts[i].translate, before.texts[i].translate) << "text " << i;
        if (before.texts[i].listBase != VerticalListOffset) {
            EXPECT_EQ(after.texts[i].bytes, before.texts[i].bytes);
            continue;
        }
        EXPECT_EQ(after.texts[i].bytes, JulianDateLabel(before.texts[i].bytes)) << "date " << before.texts[i].bytes;
        ++julianDates;
    }
    EXPECT_GT(julianDates, 10);

    const unsigned x = static_cast<unsigned>(At(120).x), y = static_cast<unsigned>(At(120).y);
    HandleMiddleButton(true, x, y);
    char expected[600];
    std::snprintf(expected, sizeof expected, "%s, series 1: JD %.5f, magnitude %.3f, ", (folder / "star").string().c_str(),
                  Times()[120] + 2415019.5, Magnitudes()[120]);
    // The date and the time of day are left out; the marks the file gives follow as ever.
    EXPECT_EQ(platformRecord.lastTitle.substr(0, std::strlen(expected)), expected);
    HandleMiddleButton(false, x, y);

    HandleTypedChar('J');
    EXPECT_EQ(CurrentViewOptions().timeLabels, TimeLabels::Calendar);
    ExpectShown(dates, "J twice");
    EXPECT_EQ(TimeViewHistory().count, 0) << "J changes no view";
}

// The views are kept in the order they came, also across the end of the record's storage.
TEST(ViewHistoryTest, GivesTheNewestBackFirstAndForgetsTheOldestWhenFull) {
    ViewHistory history;
    UnitRect view{};
    EXPECT_FALSE(TakeNewestView(history, view));
    for (int i = 0; i < 3 * ViewHistoryLength + 5; ++i) {
        RememberView(history, UnitRect{double(i), i + 1.0, 0.0, 1.0});
        if (i % 7 == 0) {
            ASSERT_TRUE(TakeNewestView(history, view));
            EXPECT_EQ(view.left, i);
            RememberView(history, view);
        }
    }
    for (int i = 3 * ViewHistoryLength + 4; i >= 2 * ViewHistoryLength + 5; --i) {
        ASSERT_TRUE(TakeNewestView(history, view)) << i;
        EXPECT_EQ(view.left, i);
    }
    EXPECT_FALSE(TakeNewestView(history, view));
}

}  // namespace
