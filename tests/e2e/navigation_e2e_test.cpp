// Moving around the plot in the real program: the wheel, the arrows, Home, Backspace and J, sent
// as a person sends them. Where the observations must be afterwards is worked out from where the
// first screenshot shows them, by the geometry of the move alone: the isolated diamonds of the
// test's own layout are found in the screenshot (each the mean of its pixels), and a zoom about
// the pointer or a move of a tenth of the width must put each at its point of that geometry.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "draw/font_palette.h"
#include "expected_plot.h"
#include "harness.h"

namespace {

using e2e::PixelPoint;
using e2e::ProgramRun;

const char CommandLine[] = "Filter=V alfOri";
constexpr unsigned WheelUp = 4, WheelDown = 5;

// A place on screen, in pixels from the client area's top left corner (pixel p covers p to p + 1).
struct Place {
    double x = 0, y = 0;
};

// The mean of the pixels of `colour` within `reach` of `around`; false when there is none.
bool FindMark(const Picture& image, Place around, const Rgb& colour, int reach, Place& found) {
    double sumX = 0, sumY = 0;
    int count = 0;
    const int cx = static_cast<int>(std::floor(around.x)), cy = static_cast<int>(std::floor(around.y));
    for (int y = cy - reach; y <= cy + reach; ++y)
        for (int x = cx - reach; x <= cx + reach; ++x)
            if (image.Contains(x, y) && Near(image.At(x, y), colour)) {
                sumX += x + 0.5;
                sumY += y + 0.5;
                ++count;
            }
    if (count == 0) return false;
    found = Place{sumX / count, sumY / count};
    return true;
}

// Another diamond is at least 6 pixels away (expected_plot.cpp): a reach of 4 sees this one alone.
constexpr int DiamondReach = 4;

class NavigatedStar : public ::testing::Test {
protected:
    void Open(const std::string& name) {
        run_ = std::make_unique<ProgramRun>("navigation-" + name,
                                            std::vector<e2e::FixtureFile>{{"alfOri_1", e2e::DataFolder() + "/alfOri_1"},
                                                                          {"alfOri_2", e2e::DataFolder() + "/alfOri_2"}},
                                            CommandLine);
        ASSERT_TRUE(run_->WaitForWindow());
        first_ = run_->WaitForPaint("first-paint");
        auto [width, height] = run_->ClientSize();
        width_ = width;
        height_ = height;
        e2e::LoadStar(run_->folder(), CommandLine);
        const e2e::ExpectedPlot plot = e2e::LayOut(width, height);
        for (std::size_t k = 0; k < plot.isolatedDiamonds.size(); ++k)
            for (const PixelPoint& p : plot.isolatedDiamonds[k]) {
                Place found;
                if (FindMark(first_, Place{p.x + 0.5, p.y + 0.5}, plot.seriesColour[k], DiamondReach, found))
                    diamonds_.push_back(Diamond{found, plot.seriesColour[k]});
            }
        ASSERT_GE(diamonds_.size(), 8u) << "the fixture should show isolated diamonds";
        run_->Focus();
    }

    void Key(unsigned long keysym) {
        run_->PressKey(keysym);
        run_->ReleaseKey(keysym);
    }
    void Turn(unsigned button, int x, int y) {
        run_->MovePointer(x, y);
        run_->PressButton(button);
        run_->ReleaseButton(button);
    }

    // The diamond nearest to the middle of the window.
    std::size_t MiddleDiamond() const {
        std::size_t best = 0;
        for (std::size_t i = 0; i < diamonds_.size(); ++i)
            if (DistanceToMiddle(diamonds_[i].at) < DistanceToMiddle(diamonds_[best].at)) best = i;
        return best;
    }
    double DistanceToMiddle(const Place& p) const { return std::hypot(p.x - width_ / 2.0, p.y - height_ / 2.0); }

    // Every diamond whose place `moved` gives well inside the window is shown there, to a pixel.
    void ExpectDiamondsMoved(const Picture& image, Place (*moved)(const Place&, const NavigatedStar&), int atLeast) {
        int checked = 0;
        for (const Diamond& d : diamonds_) {
            const Place expected = moved(d.at, *this);
            if (expected.x < 8 || expected.y < 8 || expected.x > width_ - 8 || expected.y > height_ - 8) continue;
            Place found;
            ASSERT_TRUE(FindMark(image, expected, d.colour, DiamondReach, found))
                << "no diamond near " << expected.x << "," << expected.y;
            EXPECT_NEAR(found.x, expected.x, 1.0) << "the diamond first at " << d.at.x << "," << d.at.y;
            EXPECT_NEAR(found.y, expected.y, 1.0) << "the diamond first at " << d.at.x << "," << d.at.y;
            ++checked;
        }
        EXPECT_GE(checked, atLeast);
    }

public:
    // What the moves' geometry reads.
    struct Diamond {
        Place at;  // as the first screenshot shows it
        Rgb colour;
    };
    std::unique_ptr<ProgramRun> run_;
    Picture first_;
    int width_ = 0, height_ = 0;
    std::vector<Diamond> diamonds_;
    Place pointer_;  // the centre of the pointer's pixel
};

// A notch up over an observation keeps it under the pointer and scales the plot x 1.25 about it;
// a notch down there scales it back.
TEST_F(NavigatedStar, AWheelNotchScalesThePlotAboutThePointer) {
    ASSERT_NO_FATAL_FAILURE(Open("wheel"));
    const Diamond target = diamonds_[MiddleDiamond()];
    const int px = static_cast<int>(std::floor(target.at.x)), py = static_cast<int>(std::floor(target.at.y));
    pointer_ = Place{px + 0.5, py + 0.5};

    Turn(WheelUp, px, py);
    const Picture zoomed = run_->WaitForChange(first_, "notch-up");
    Place found;
    ASSERT_TRUE(FindMark(zoomed, pointer_, target.colour, DiamondReach, found)) << "the observation left the pointer";
    EXPECT_NEAR(found.x, pointer_.x, 1.0);
    EXPECT_NEAR(found.y, pointer_.y, 1.0);
    ExpectDiamondsMoved(zoomed, [](const Place& p, const NavigatedStar& t) {
        return Place{t.pointer_.x + 1.25 * (p.x - t.pointer_.x), t.pointer_.y + 1.25 * (p.y - t.pointer_.y)};
    }, 4);

    Turn(WheelDown, px, py);
    const Picture back = run_->WaitForChange(zoomed, "notch-down");
    ExpectDiamondsMoved(back, [](const Place& p, const NavigatedStar&) { return p; }, 8);
}

// Right shows later times: the plot moves left by a tenth of the window's width.
TEST_F(NavigatedStar, RightMovesThePlotByATenthOfTheWidth) {
    ASSERT_NO_FATAL_FAILURE(Open("right"));
    Key(XK_Right);
    const Picture moved = run_->WaitForChange(first_, "right");
    ExpectDiamondsMoved(moved, [](const Place& p, const NavigatedStar& t) { return Place{p.x - t.width_ / 10.0, p.y}; },
                        6);
}

// Backspace shows the views before again, exactly; Home shows the first view.
TEST_F(NavigatedStar, BackspaceAndHomeGiveTheEarlierScreenshotsBack) {
    ASSERT_NO_FATAL_FAILURE(Open("back"));
    run_->Type("z");
    const Picture zoomed = run_->WaitForChange(first_, "zoomed");
    run_->MovePointer(width_ / 2, height_ / 2);
    run_->PressButton(3);
    run_->MovePointer(width_ / 2 + 70, height_ / 2 + 30);
    run_->ReleaseButton(3);
    const Picture panned = run_->WaitForChange(zoomed, "panned");

    Key(XK_BackSpace);
    const Picture back = run_->WaitForChange(panned, "back-once");
    EXPECT_TRUE(back == zoomed) << DifferingPixels(back, zoomed) << " pixels differ from the zoomed view";
    Key(XK_BackSpace);
    const Picture backTwice = run_->WaitForChange(back, "back-twice");
    EXPECT_TRUE(backTwice == first_) << DifferingPixels(backTwice, first_) << " pixels differ from the first view";

    Turn(WheelUp, width_ / 3, height_ / 3);
    const Picture wheeled = run_->WaitForChange(first_, "wheeled");
    Key(XK_Right);
    const Picture right = run_->WaitForChange(wheeled, "wheeled-right");
    run_->PressKey(XK_Shift_L);
    Key(XK_Up);
    run_->ReleaseKey(XK_Shift_L);
    const Picture up = run_->WaitForChange(right, "wheeled-right-up");
    Key(XK_Home);
    const Picture home = run_->WaitForChange(up, "home");
    EXPECT_TRUE(home == first_) << DifferingPixels(home, first_) << " pixels differ from the first view";
}

// J writes each time label as a Julian Date: only the labels along the top change, and J again
// gives the first picture back.
TEST_F(NavigatedStar, JChangesOnlyTheTimeLabels) {
    ASSERT_NO_FATAL_FAILURE(Open("j"));
    run_->Type("j");
    const Picture julian = run_->WaitForChange(first_, "julian-dates");
    const Rgb white = FromFloats(Palette[2]);
    int changed = 0, outsideLabels = 0;
    for (int y = 0; y < julian.height; ++y)
        for (int x = 0; x < julian.width; ++x) {
            if (julian.At(x, y) == first_.At(x, y)) continue;
            ++changed;
            const bool label = Near(julian.At(x, y), white) || Near(first_.At(x, y), white);
            if (y >= height_ / 6 || !label) ++outsideLabels;
        }
    EXPECT_GT(changed, 200);
    EXPECT_EQ(outsideLabels, 0) << "of " << changed << " changed pixels";

    run_->Type("j");
    const Picture dates = run_->WaitForChange(julian, "dates-again");
    EXPECT_TRUE(dates == first_) << DifferingPixels(dates, first_) << " pixels differ from the first picture";
}

}  // namespace
