// The phase view in the real program: with a period its first picture is the folded star, T shows
// the time view exactly as a start without a period shows it, and T again the first picture; without
// a period T changes nothing. Typed as a person types.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::ProgramRun;

std::vector<e2e::FixtureFile> AlphaOrionis() {
    return {{"alfOri_1", e2e::DataFolder() + "/alfOri_1"}, {"alfOri_2", e2e::DataFolder() + "/alfOri_2"}};
}

// The first picture of a run of `commandLine`, with the run kept open in `run`.
Picture FirstPicture(const std::string& name, const std::string& commandLine, std::unique_ptr<ProgramRun>& run) {
    run = std::make_unique<ProgramRun>("phase-" + name, AlphaOrionis(), commandLine);
    if (!run->WaitForWindow()) return Picture{};
    Picture first = run->WaitForPaint("first-paint");
    run->Focus();
    return first;
}

TEST(PhaseView, TAndTAgainGiveTheFirstScreenshotBack) {
    std::unique_ptr<ProgramRun> plain;
    const Picture timeView = FirstPicture("plain", "Filter=V alfOri", plain);
    ASSERT_GT(timeView.width, 0) << "no window without a period";
    plain.reset();

    std::unique_ptr<ProgramRun> run;
    const Picture folded = FirstPicture("folded", "Filter=V alfOri Period=2.7", run);
    ASSERT_GT(folded.width, 0) << "no window with a period";
    ASSERT_EQ(folded.width, timeView.width);
    EXPECT_GT(DifferingPixels(folded, timeView), 1000) << "the first picture is the phase view";

    run->Type("t");
    const Picture time = run->WaitForChange(folded, "t");
    EXPECT_TRUE(time == timeView) << DifferingPixels(time, timeView)
                                  << " pixels differ from the first picture without a period";
    run->Type("T");
    const Picture again = run->WaitForChange(time, "t-again");
    EXPECT_TRUE(again == folded) << DifferingPixels(again, folded) << " pixels differ from the first picture";
}

// T is typed before J: had it changed anything, the picture after J would not be J's alone.
TEST(PhaseView, WithoutAPeriodTChangesNothing) {
    std::unique_ptr<ProgramRun> run;
    const Picture first = FirstPicture("no-period", "Filter=V alfOri", run);
    ASSERT_GT(first.width, 0);
    const std::string title = run->Title();
    run->Type("j");
    const Picture julian = run->WaitForChange(first, "j");
    run->Type("j");
    const Picture dates = run->WaitForChange(julian, "j-again");
    ASSERT_TRUE(dates == first) << "J twice gives the first picture back";

    run->Type("tj");
    const Picture afterT = run->WaitForChange(first, "t-then-j");
    EXPECT_TRUE(afterT == julian) << DifferingPixels(afterT, julian) << " pixels differ from J's picture";
    EXPECT_EQ(run->Title(), title);
}

}  // namespace
