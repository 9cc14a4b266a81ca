// The input share of the window procedure: Shift and Caps Lock, typed characters, F1, ticks, and
// pointer pixels mapped into PlotUnits, as both backends call it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "support/platform_double.h"
#include "support/program_reset.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/window_core.h"

namespace {

class InputTest : public StarTest {
protected:
    void OpenStar() { LoadAndOpen(EvenSeries(100.0, 0.25, 400)); }
};

// A key sequence: "d16" key down, "u16" key up, "c" a typed character; each step with the
// shiftSelect expected after it.
struct KeyStep {
    const char* message;
    int expectedSelect;
};

void Apply(const std::string& message) {
    if (message == "c") {
        HandleTypedChar('x');
        return;
    }
    int key = std::stoi(message.substr(1));
    if (message[0] == 'd')
        HandleKeyDown(key);
    else
        HandleKeyUp(key);
}

TEST_F(InputTest, ShiftActsWhileHeldAndCapsLockLatches) {
    OpenStar();
    const std::vector<std::vector<KeyStep>> sequences = {
        // Auto-repeat of Shift flips once; the release flips back.
        {{"d16", 1}, {"d16", 1}, {"d16", 1}, {"u16", 0}},
        // Caps Lock flips per press; its release flips nothing.
        {{"d20", 1}, {"d20", 1}, {"u20", 1}, {"d20", 0}, {"u20", 0}},
        // A typed character clears the last toggle key, so a repeat flips again.
        {{"d16", 1}, {"c", 1}, {"d16", 0}, {"u16", 1}},
        // So does the release of any other key.
        {{"d16", 1}, {"u65", 1}, {"d16", 0}},
        // Shift and Caps Lock alternate as toggle keys.
        {{"d20", 1}, {"d16", 0}, {"d16", 0}, {"d20", 1}, {"u16", 0}},
        // Other keys going down flip nothing.
        {{"d65", 0}, {"d17", 0}, {"u17", 0}},
    };
    for (const auto& sequence : sequences) {
        plotState.shiftSelect = 0;
        plotState.lastToggleKey = 0;
        std::string trace;
        for (const KeyStep& step : sequence) {
            trace += std::string(" ") + step.message;
            Apply(step.message);
            EXPECT_EQ(plotState.shiftSelect, step.expectedSelect) << "after" << trace;
        }
    }
}

TEST_F(InputTest, ShiftHeldMakesBChangeTheOtherSeriesGap) {
    OpenStar();
    HandleKeyDown(KeyShift);
    HandleKeyDown(KeyShift);  // auto-repeat
    HandleTypedChar('b');
    EXPECT_DOUBLE_EQ(plotState.joinGap[1], 6.0);
    HandleKeyUp(KeyShift);
    HandleTypedChar('b');
    EXPECT_DOUBLE_EQ(plotState.joinGap[0], 0.08);
    EXPECT_DOUBLE_EQ(plotState.joinGap[1], 6.0);
}

TEST_F(InputTest, TypedCharacterTakesTheLowByte) {
    OpenStar();
    plotState.lastToggleKey = KeyShift;
    HandleTypedChar(0x4100u + 'b');
    EXPECT_EQ(plotState.typedChar, 'B');
    EXPECT_EQ(plotState.lastToggleKey, 0);
    EXPECT_DOUBLE_EQ(plotState.joinGap[0], 0.08);
}

TEST_F(InputTest, F1EndsTheProcessAtOnceWithStatusZero) {
    // A child started afresh holds only this test's pool blocks, still reachable at the exit; a
    // forked one would also carry the blocks that earlier tests dropped, which a leak checker
    // reports at the exit and so changes the status.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    OpenStar();
    HandleTypedChar('k');  // from any state, here a running sweep
    ASSERT_EQ(plotState.animationState, AnimRunning);
    EXPECT_EXIT(HandleKeyDown(KeyF1), ::testing::ExitedWithCode(0), "");
}

TEST_F(InputTest, TimerMessagesMoveTheSweep) {
    OpenStar();
    HandleTypedChar('K');
    const double start = plotState.targetTimeMin;
    HandleTimerTick();
    HandleTimerTick();
    EXPECT_DOUBLE_EQ(plotState.targetTimeMin, start + 0.002 + 0.002);
}

TEST_F(InputTest, CornerPixelsMapToTheCornersOfThePlotUnits) {
    const int width = 640, height = 480;
    LoadAndOpen(EvenSeries(100.0, 0.25, 40), width, height);
    // A right press anchors the pan at the pointer's scene point, which right after a rebuild is
    // the pointer's PlotUnits point itself.
    const struct {
        unsigned px, py;
        float x, y;
    } cases[] = {
        {0, 0, 0.0f, 4095.0f},
        {width - 1, height - 1, 4095.0f, 0.0f},
        {width - 1, 0, 4095.0f, 4095.0f},
        {0, height - 1, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.px << "," << c.py);
        HandleButton(ButtonRightDown, c.px, c.py);
        EXPECT_EQ(CurrentButtonState(), ButtonRightDown);
        // Exact up to the rounding of the pixel factor (the x87 unit of the 32-bit program rounds
        // differently).
        EXPECT_NEAR(plotState.targetTimeMin, c.x, 1e-3);
        EXPECT_NEAR(plotState.targetMagMin, c.y, 1e-3);
        HandleButton(ButtonRightUp, c.px, c.py);
        EXPECT_EQ(CurrentButtonState(), 0) << "the drag was committed";
    }
}

TEST_F(InputTest, LargerWindowKeepsThePixelScaleAndMovesTheTop) {
    LoadAndOpen(EvenSeries(100.0, 0.25, 40), 640, 480);
    HandleSize(false, 740, 580);  // 100 pixels more each way
    HandleButton(ButtonRightDown, 0, 0);
    EXPECT_NEAR(plotState.targetMagMin, plotState.unitWindow.top, 1e-3);
    EXPECT_NEAR(plotState.unitWindow.top, 580.0 * 4095.0 / 480.0, 1e-9);
    HandleButton(ButtonRightUp, 0, 0);
    HandleButton(ButtonRightDown, 739, 579);
    EXPECT_FLOAT_EQ(static_cast<float>(plotState.targetTimeMin), static_cast<float>(739 * 4095.0 / 639.0));
    EXPECT_NEAR(plotState.targetMagMin, plotState.unitWindow.top - 579 * 4095.0 / 479.0, 1e-3);
}

TEST_F(InputTest, ButtonMessagesDriveTheDragAndTheZoom) {
    OpenStar();
    const UnitRect range = plotState.dataRange;
    HandleButton(ButtonRightDown, 300, 200);
    HandlePointerMove(350, 200);
    EXPECT_LT(plotState.projection.left, 0.0) << "the scene follows the pointer to the right";
    HandleButton(ButtonRightUp, 350, 200);
    EXPECT_EQ(CurrentButtonState(), 0);
    EXPECT_LT(plotState.dataRange.left, range.left);

    HandleButton(ButtonLeftDown, 100, 100);
    EXPECT_EQ(CurrentButtonState(), ButtonLeftDown);
    EXPECT_EQ(plotState.cornerPending, 0) << "only the release counts";
    HandleButton(ButtonLeftUp, 100, 100);
    EXPECT_EQ(plotState.cornerPending, 1);
    HandleButton(ButtonLeftUp, 400, 300);
    EXPECT_EQ(plotState.cornerPending, 0);
    EXPECT_EQ(plotState.rangeMode, 1);
    EXPECT_LT(plotState.dataRange.right - plotState.dataRange.left, 0.5 * (range.right - range.left));
}

// The release of a drag let go outside the window never comes: the next move over the window says
// whether the button is still held. Held, the drag goes on; let go, it ends as the release at the
// last point inside (310, 210) ends it, and the moves after it pan nothing.
TEST_F(InputTest, AMoveThatSaysTheRightButtonIsUpEndsTheDragAtTheLastPointInside) {
    OpenStar();
    HandleButton(ButtonRightDown, 300, 200);
    HandlePointerMove(310, 210);
    HandleButton(ButtonRightUp, 310, 210);
    const UnitRect releasedInside = plotState.dataRange;

    ResetProgramForTests();
    OpenStar();
    HandleButton(ButtonRightDown, 300, 200);
    HandlePointerMove(310, 210);  // and the release happens outside: no message
    HandleRightButtonHeld(true);
    HandlePointerMove(305, 205);  // still held: the drag goes on
    EXPECT_EQ(CurrentButtonState(), ButtonRightDown);
    EXPECT_EQ(plotState.panIdle, 0);
    HandlePointerMove(310, 210);
    HandleRightButtonHeld(false);  // back inside with the button up
    HandlePointerMove(420, 330);
    EXPECT_EQ(CurrentButtonState(), 0);
    EXPECT_EQ(plotState.panIdle, 1);
    EXPECT_EQ(plotState.dataRange.left, releasedInside.left);
    EXPECT_EQ(plotState.dataRange.right, releasedInside.right);
    EXPECT_EQ(plotState.dataRange.bottom, releasedInside.bottom);
    EXPECT_EQ(plotState.dataRange.top, releasedInside.top);
    // Without a drag, a move with the button up changes nothing.
    HandleRightButtonHeld(false);
    EXPECT_EQ(CurrentButtonState(), 0);
}

}  // namespace
