// A long random sequence of what a user and the window system send (clicks, drags, keys, Shift
// and Caps Lock, timer ticks, resizes, minimising, paints, the wheel, the arrows, Home, Backspace
// and J), on a real star and on stars whose
// first series is empty, with the rules of the plot state checked after every step. Built with
// AddressSanitizer this also shows that no step reads or writes outside the pool.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "interaction/view_commands.h"
#include "support/platform_double.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/view.h"
#include "window/window_core.h"

namespace {

constexpr int Steps = 3000;

class RandomSequenceTest : public StarTest {
protected:
    void CopyFixture(const char* name, int n) {
        std::filesystem::copy_file(std::filesystem::path(LUMICURVE_FIXTURES) / name, folder / ("star_" + std::to_string(n)));
    }

    unsigned Pixel(int extent) { return std::uniform_int_distribution<unsigned>(0, static_cast<unsigned>(extent - 1))(random); }

    // One random input; returns what it was, for the failure message.
    std::string Step() {
        const int kind = std::uniform_int_distribution<int>(0, 111)(random);
        const unsigned x = Pixel(CurrentView().clientWidth), y = Pixel(CurrentView().clientHeight);
        const std::string at = " at " + std::to_string(x) + "," + std::to_string(y);
        if (kind < 8) {
            HandleButton(ButtonRightDown, x, y);
            return "right press" + at;
        }
        if (kind < 26) {
            HandlePointerMove(x, y);
            return "move" + at;
        }
        if (kind < 32) {
            HandleButton(ButtonRightUp, x, y);
            return "right release" + at;
        }
        if (kind < 36) {
            HandleButton(ButtonLeftDown, x, y);
            return "left press" + at;
        }
        if (kind < 44) {
            HandleButton(ButtonLeftUp, x, y);
            return "left release" + at;
        }
        if (kind < 64) {
            static const char keys[] = "+-BCHKRSZbchkrsz+-RRZZSSq 7";
            const char key = keys[std::uniform_int_distribution<int>(0, sizeof keys - 2)(random)];
            HandleTypedChar(static_cast<unsigned char>(key));
            return std::string("key ") + key;
        }
        if (kind < 84) {
            HandleTimerTick();
            return "tick";
        }
        if (kind < 90) {
            const int key = kind % 2 ? KeyShift : KeyCapsLock;
            if (kind % 3)
                HandleKeyDown(key);
            else
                HandleKeyUp(key);
            return (kind % 3 ? "down " : "up ") + std::to_string(key);
        }
        if (kind < 94) {
            const int width = std::uniform_int_distribution<int>(0, 1600)(random);
            const int height = std::uniform_int_distribution<int>(0, 1200)(random);
            HandleSize(false, width, height);
            return "size " + std::to_string(width) + "x" + std::to_string(height);
        }
        if (kind < 96) {
            HandleSize(true, 0, 0);
            return "minimise";
        }
        if (kind < 100) {
            PaintWindow();
            return "paint";
        }
        return Navigate(kind, x, y, at);
    }

    // The wheel (parts of a notch and whole ones), the arrows, Home, Backspace (as Windows sends it,
    // the key and the typed character) and J.
    std::string Navigate(int kind, unsigned x, unsigned y, const std::string& at) {
        if (kind < 104) {
            const int delta = std::uniform_int_distribution<int>(-12, 12)(random) * 20;
            HandleWheel(delta, x, y);
            return "wheel " + std::to_string(delta) + at;
        }
        if (kind < 110) {
            static const int keys[] = {KeyLeft, KeyUp, KeyRight, KeyDown, KeyHome, KeyBackspace};
            const int key = keys[kind - 104];
            if (TimeViewHistory().count > 0 && key == KeyBackspace) ++stepsBackWithAView;
            HandleKeyDown(key);
            if (key == KeyBackspace) HandleTypedChar(0x08);
            HandleKeyUp(key);
            return "view key " + std::to_string(key);
        }
        HandleTypedChar('j');
        return "J";
    }

    void Run(unsigned seed) {
        random.seed(seed);
        ExpectPlotStateInvariants("start");
        for (int i = 0; i < Steps && !HasFailure(); ++i) {
            const std::string what = "step " + std::to_string(i) + ": " + Step();
            ExpectPlotStateInvariants(what.c_str());
            if (plotState.animationState != AnimOff) ++stepsAnimating;
            if (plotState.animationState == AnimEndPause) ++stepsPaused;
            if (plotState.cornerPending) ++stepsWithCorner;
            if (!plotState.panIdle) ++stepsDragging;
            if (TimeViewHistory().count > 1) ++stepsWithViewsRemembered;
            EXPECT_TRUE(std::isfinite(plotState.dataRange.left) && std::isfinite(plotState.dataRange.right) &&
                        std::isfinite(plotState.dataRange.bottom) && std::isfinite(plotState.dataRange.top))
                << what;
        }
    }

    std::mt19937 random;
    int stepsAnimating = 0, stepsPaused = 0, stepsWithCorner = 0, stepsDragging = 0;
    int stepsWithViewsRemembered = 0, stepsBackWithAView = 0;
};

TEST_F(RandomSequenceTest, RealStarKeepsThePlotStateRules) {
    band = "Vis.";
    CopyFixture("alfOri_2023.csv", 1);
    CopyFixture("alfOri_cut.csv", 2);
    OpenProgram();
    ASSERT_GT(plotState.pointCount, 100);
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Run(seed);
    }
    // The sequences did reach the states that matter.
    EXPECT_GT(stepsAnimating, 100);
    EXPECT_GT(stepsPaused, 0);
    EXPECT_GT(stepsWithCorner, 100);
    EXPECT_GT(stepsDragging, 100);
    EXPECT_GT(stepsWithViewsRemembered, 100);
    EXPECT_GT(stepsBackWithAView, 20);
}

TEST_F(RandomSequenceTest, EmptyFirstSeriesKeepsThePlotStateRules) {
    band = "Vis.";
    WriteFile(1, {"JD,Magnitude,Uncertainty,HQuncertainty,Band"});
    CopyFixture("alfOri_cut.csv", 2);
    OpenProgram();
    ASSERT_EQ(plotState.pointCount, 0);
    ASSERT_EQ(plotState.seriesCount, 2);
    Run(4);
    EXPECT_TRUE(platformRecord.timerStarts.empty()) << "no sweep without observations";
}

TEST_F(RandomSequenceTest, MissingFirstFileKeepsThePlotStateRules) {
    CopyFixture("alfOri_cut.csv", 2);  // never read: file 1 is missing
    OpenProgram();
    ASSERT_EQ(plotState.seriesCount, 0);
    Run(5);
    EXPECT_TRUE(platformRecord.timerStarts.empty()) << "no sweep without observations";
}

}  // namespace
