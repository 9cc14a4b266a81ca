// The same gestures on every real star with a band, each picture kept as
// screenshots/<program>-gestures-<star>-<step>.png, so that the pictures of two programs can be
// compared file by file (tests/e2e/compare-windows-programs.sh does so for the two Windows
// programs). The gestures (the mouse, the wheel and the keys) are those whose picture does not
// depend on timing: the sweep is left out, since where it stands when a screenshot is taken
// depends on the ticks so far. On its own a
// run checks that every gesture whose scene changes (in the test's own copy of the program state)
// changes the picture: on these stars each such gesture changes something in view. A star with a
// period goes through them in the phase view, then through T into the time view and back.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "draw/primitives.h"
#include "expected_plot.h"
#include "harness.h"
#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "support/scene_digest.h"
#include "window/backend.h"
#include "window/window_core.h"

namespace {

using e2e::FixtureFile;
using e2e::ProgramRun;

struct StarCase {
    const char* name;
    std::vector<const char*> files;  // fixtures that become files 1, 2, ... of the star
    const char* band;
    const char* period = "";         // the words of a period after the star name
};

// Named in the messages of GoogleTest, instead of its bytes.
void PrintTo(const StarCase& c, std::ostream* out) { *out << c.name; }

std::string FixturePath(const char* name) { return e2e::DataFolder() + "/../../fixtures/" + name; }

class SameGestures : public ::testing::TestWithParam<StarCase> {
protected:
    void Open() {
        const StarCase& c = GetParam();
        std::vector<FixtureFile> files;
        for (std::size_t i = 0; i < c.files.size(); ++i)
            files.push_back({std::string("star_") + std::to_string(i + 1), FixturePath(c.files[i])});
        const std::string commandLine = std::string("Filter=") + c.band + " star " + c.period;
        run_ = std::make_unique<ProgramRun>(std::string("gestures-") + c.name, files, commandLine);
        ASSERT_TRUE(run_->WaitForWindow());
        shown_ = run_->WaitForPaint("00-first-frame");
        auto [width, height] = run_->ClientSize();
        e2e::LoadStar(run_->folder(), commandLine);
        e2e::LayOut(width, height);
        ASSERT_GT(plotState.pointCount, 0) << "the band keeps no observation";
        RestoreButtonStateForTests(0);
        scene_ = SceneDigest();
        run_->Focus();
    }

    // After input sent to the program and to the test's own state: waits for the new picture when
    // the test's own scene changed (or `changes` says the picture does), else for a settled one.
    void Settle(const std::string& step, bool changes = false) {
        const uint64_t scene = SceneDigest();
        const std::string label = std::to_string(++steps_ + 100).substr(1) + "-" + step;
        if (changes || scene != scene_) {
            Picture next = run_->WaitForChange(shown_, label);
            EXPECT_FALSE(next == shown_) << step << " did not change the picture";
            shown_ = next;
        } else {
            usleep(500000);
            shown_ = run_->WaitForPaint(label);
        }
        scene_ = scene;
    }

    void Type(char key, const std::string& step) {
        run_->Type(std::string(1, key));
        HandleTypedChar(static_cast<unsigned char>(key));
        Settle(step);
    }

    void Press(unsigned button, int x, int y) {
        run_->MovePointer(x, y);
        run_->PressButton(button);
        HandleButton(button == 3 ? ButtonRightDown : ButtonLeftDown, x, y);
    }
    void Release(unsigned button, int x, int y) {
        run_->MovePointer(x, y);
        run_->ReleaseButton(button);
        HandleButton(button == 3 ? ButtonRightUp : ButtonLeftUp, x, y);
    }
    void Move(int x, int y) {
        run_->MovePointer(x, y);
        HandlePointerMove(x, y);
    }
    // A notch of the wheel, up (button 4) or down (button 5).
    void Wheel(unsigned button, int x, int y, const std::string& step) {
        Move(x, y);
        run_->PressButton(button);
        run_->ReleaseButton(button);
        HandleWheel(button == 4 ? WheelNotch : -WheelNotch, x, y);
        Settle(step);
    }
    // A key read by its virtual key; Backspace also arrives as the typed character 8.
    void ViewKey(unsigned long keysym, int virtualKey, const std::string& step) {
        run_->PressKey(keysym);
        run_->ReleaseKey(keysym);
        HandleKeyDown(virtualKey);
        if (virtualKey == KeyBackspace) HandleTypedChar(0x08);
        HandleKeyUp(virtualKey);
        Settle(step);
    }

    std::unique_ptr<ProgramRun> run_;
    Picture shown_;
    uint64_t scene_ = 0;
    int steps_ = 0;
};

TEST_P(SameGestures, KeepEveryPicture) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Type('z', "Z");
    Type('r', "R");
    Press(1, 190, 140);
    Release(1, 190, 140);
    Settle("corner", true);  // the cross is drawn over the scene
    Press(1, 560, 410);
    Release(1, 560, 410);
    Settle("two-click-zoom", true);
    Press(3, 400, 300);
    for (int step = 1; step <= 4; ++step) Move(400 - 70 * step / 4, 300 - 45 * step / 4);
    Settle("drag-in-progress");
    Release(3, 330, 255);
    Settle("drag-released");
    Type('c', "C");
    Type('b', "B");
    run_->PressKey(XK_Shift_L);
    HandleKeyDown(KeyShift);
    Type('b', "Shift-B");
    run_->ReleaseKey(XK_Shift_L);
    HandleKeyUp(KeyShift);
    Type('h', "H");
    ASSERT_TRUE(run_->Resize(900, 600));
    HandleSize(false, 900, 600);
    Settle("resized", true);
    Wheel(4, 300, 200, "wheel-up");
    Wheel(5, 600, 450, "wheel-down");
    ViewKey(XK_Right, KeyRight, "Right");
    run_->PressKey(XK_Shift_L);
    HandleKeyDown(KeyShift);
    ViewKey(XK_Up, KeyUp, "Shift-Up");
    run_->ReleaseKey(XK_Shift_L);
    HandleKeyUp(KeyShift);
    Type('j', "J");
    ViewKey(XK_BackSpace, KeyBackspace, "Backspace");
    ViewKey(XK_Home, KeyHome, "Home");
    Type('j', "J-again");
    // A folded star went through the gestures in the phase view: T and the time view's own.
    if (std::string(GetParam().period).empty()) return;
    Type('t', "T");
    Wheel(4, 450, 300, "T-wheel-up");
    Type('t', "T-again");
}

INSTANTIATE_TEST_SUITE_P(
    WithABand, SameGestures,
    ::testing::Values(StarCase{"alfOri_V_with_2023", {"alfOri_2010-2026.csv", "alfOri_2023.csv"}, "V"},
                      StarCase{"alfOri_Visual", {"alfOri_2010-2026.csv"}, "Visual"},
                      StarCase{"alfOri_2023_V", {"alfOri_2023.csv", "alfOri_2023.csv"}, "V"},
                      StarCase{"TUMi_V", {"TUMi_1995-2017.csv"}, "V"},
                      StarCase{"TUMi_Visual_with_itself", {"TUMi_1995-2017.csv", "TUMi_1995-2017.csv"}, "Visual"},
                      StarCase{"SSCyg_B", {"SSCyg_1963-1981_headerless.csv"}, "B"},
                      StarCase{"SSCyg_Visual", {"SSCyg_1963-1981_headerless.csv"}, "Visual"},
                      StarCase{"alfOri_Visual_folded", {"alfOri_2010-2026.csv"}, "Visual",
                               "Period=400 Epoch=2458890.5"}),
    [](const ::testing::TestParamInfo<StarCase>& param) { return std::string(param.param.name); });

}  // namespace
