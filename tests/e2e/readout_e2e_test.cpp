// The middle button in the real program: held over an observation of the test star, the title
// shows that observation's date, Julian Date and magnitude as the file gives them, and what the
// file says of it (a fainter-than, the band, the observer, the uncertainty, discrepant), and a
// square marks it; moving follows, release restores the title and the picture, and it works while
// the sweep runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "draw/font_palette.h"
#include "expected_plot.h"
#include "harness.h"
#include "interaction/readout.h"

namespace {

using e2e::PixelPoint;
using e2e::ProgramRun;

const char CommandLine[] = "Filter=V alfOri";
constexpr unsigned MiddleButton = 2;

// The title's plus-minus sign: the Windows programs write it in their code page, which wine gives
// the X server as UTF-8, as the Linux program writes it.
#define PLUS_MINUS "\xC2\xB1"

// Two V lines of alfOri_1, and the title each must give.
struct KnownObservation {
    double julianDate;
    const char* title;
};
const KnownObservation MidJanuary = {
    2459959.5322,
    "alfOri, series 1: 15/ 1/2023 00:46 UT, JD 2459959.53220, magnitude 0.471, V, observer DFR, " PLUS_MINUS "0.004"};
const KnownObservation LateJanuary = {
    2459964.7510,
    "alfOri, series 1: 20/ 1/2023 06:01 UT, JD 2459964.75100, magnitude 0.531, V, observer CTOA, " PLUS_MINUS "0.011"};

// A fainter-than and a discrepant visual estimate of TUMi_1, a cut of the T UMi export of 1996.
const char TUMiCommandLine[] = "Filter=Vis. TUMi";
const KnownObservation FainterThan = {
    2450363.5, "TUMi, series 1:  7/10/1996 00:00 UT, JD 2450363.50000, magnitude <12.900, Vis., observer SHS"};
const KnownObservation DiscrepantOne = {
    2450368.5972,
    "TUMi, series 1: 12/10/1996 02:20 UT, JD 2450368.59720, magnitude 13.200, Vis., observer HK, discrepant"};

// The middle of each side of the square drawn 6 pixels around a point.
std::vector<PixelPoint> SquareSides(const ScreenPoint& centre) {
    const int x = static_cast<int>(std::floor(centre.x)), y = static_cast<int>(std::floor(centre.y));
    return {{x - 6, y}, {x + 6, y}, {x, y - 6}, {x, y + 6}};
}

class ReadoutStar : public ::testing::Test {
protected:
    void Open(const std::string& name, const std::vector<std::string>& files = {"alfOri_1", "alfOri_2"},
              const std::string& commandLine = CommandLine) {
        std::vector<e2e::FixtureFile> fixtures;
        for (const std::string& file : files) fixtures.push_back({file, e2e::DataFolder() + "/" + file});
        run_ = std::make_unique<ProgramRun>("readout-" + name, fixtures, commandLine);
        ASSERT_TRUE(run_->WaitForWindow());
        first_ = run_->WaitForPaint("first-paint");
        usualTitle_ = run_->Title();
        auto [width, height] = run_->ClientSize();
        e2e::LoadStar(run_->folder(), commandLine);
        e2e::LayOut(width, height);
    }

    // The pixel of a known observation in the test's own copy of the program state, where the
    // search must find it and nothing else.
    ScreenPoint Locate(const KnownObservation& known, unsigned& x, unsigned& y) {
        const double* times = PoolDouble(plotState.timeBase);
        const double* magnitudes = PoolDouble(plotState.magnitudeBase);
        int32_t index = -1;
        for (int32_t j = 0; j < plotState.pointCount; ++j)
            if (std::fabs(times[j] + 2415019.5 - known.julianDate) < 1e-6) index = j;
        EXPECT_GE(index, 0) << "no observation at JD " << known.julianDate;
        if (index < 0) return ScreenPoint{0, 0};
        ScreenPoint at = ScreenPosition(plotState, times[index], magnitudes[index]);
        x = static_cast<unsigned>(std::floor(at.x));
        y = static_cast<unsigned>(std::floor(at.y));
        ObservationHit hit = FindNearestObservation(plotState, times, magnitudes, x, y);
        EXPECT_EQ(hit.series, 1);
        EXPECT_EQ(hit.index, index) << "another observation is nearer to the pixel of JD " << known.julianDate;
        return at;
    }

    bool WaitForTitle(const std::function<bool(const std::string&)>& wanted, double seconds = 20.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (wanted(run_->Title())) return true;
            usleep(50000);
        }
        return wanted(run_->Title());
    }
    bool WaitForTitle(const std::string& title) {
        return WaitForTitle([&](const std::string& t) { return t == title; });
    }

    // The first screenshot that differs from `before`: the sweep never settles.
    Picture ChangedFrom(const Picture& before, const std::string& label) {
        Picture latest = run_->Screenshot();
        for (int i = 0; i < 100 && latest == before; ++i) {
            usleep(100000);
            latest = run_->Screenshot();
        }
        run_->Save(latest, label);
        return latest;
    }

    std::unique_ptr<ProgramRun> run_;
    Picture first_;
    std::string usualTitle_;
};

TEST_F(ReadoutStar, HeldOverAnObservationShowsItAndReleaseRestores) {
    ASSERT_NO_FATAL_FAILURE(Open("observation"));
    const Rgb white = FromFloats(Palette[1]);
    unsigned x = 0, y = 0;
    const ScreenPoint mid = Locate(MidJanuary, x, y);
    for (PixelPoint side : SquareSides(mid))
        ASSERT_FALSE(ColourAround(first_, side, white, 1)) << "white at " << side.x << "," << side.y << " already";

    run_->MovePointer(static_cast<int>(x), static_cast<int>(y));
    run_->PressButton(MiddleButton);
    EXPECT_TRUE(WaitForTitle(MidJanuary.title)) << "title: " << run_->Title();
    Picture marked = run_->WaitForChange(first_, "marked");
    for (PixelPoint side : SquareSides(mid))
        EXPECT_TRUE(ColourAround(marked, side, white, 1)) << "no side of the square at " << side.x << "," << side.y;

    // Moving with the button held follows the pointer.
    const ScreenPoint late = Locate(LateJanuary, x, y);
    run_->MovePointer(static_cast<int>(x), static_cast<int>(y));
    EXPECT_TRUE(WaitForTitle(LateJanuary.title)) << "title: " << run_->Title();
    Picture followed = run_->WaitForChange(marked, "followed");
    for (PixelPoint side : SquareSides(late))
        EXPECT_TRUE(ColourAround(followed, side, white, 1)) << "no side of the square at " << side.x << "," << side.y;

    run_->ReleaseButton(MiddleButton);
    EXPECT_TRUE(WaitForTitle(usualTitle_)) << "title: " << run_->Title();
    Picture restored = run_->WaitForChange(followed, "released");
    EXPECT_TRUE(restored == first_) << "the picture after the release is not the first one";
}

// With Julian Dates on the time axis (J) the title gives the observation's Julian Date alone.
TEST_F(ReadoutStar, AfterJTheTitleSaysTheJulianDateAlone) {
    ASSERT_NO_FATAL_FAILURE(Open("julian-dates"));
    run_->Focus();
    run_->Type("j");
    run_->WaitForChange(first_, "julian-dates");
    unsigned x = 0, y = 0;
    Locate(MidJanuary, x, y);
    run_->MovePointer(static_cast<int>(x), static_cast<int>(y));
    run_->PressButton(MiddleButton);
    EXPECT_TRUE(WaitForTitle("alfOri, series 1: JD 2459959.53220, magnitude 0.471, V, observer DFR, " PLUS_MINUS "0.004"))
        << "title: " << run_->Title();
    run_->ReleaseButton(MiddleButton);
    EXPECT_TRUE(WaitForTitle(usualTitle_)) << "title: " << run_->Title();
}

TEST_F(ReadoutStar, ReadsOffAFainterThanAndADiscrepantObservation) {
    ASSERT_NO_FATAL_FAILURE(Open("marks", {"TUMi_1"}, TUMiCommandLine));
    for (const KnownObservation& known : {FainterThan, DiscrepantOne}) {
        unsigned x = 0, y = 0;
        Locate(known, x, y);
        run_->MovePointer(static_cast<int>(x), static_cast<int>(y));
        run_->PressButton(MiddleButton);
        EXPECT_TRUE(WaitForTitle(known.title)) << "title: " << run_->Title();
        run_->ReleaseButton(MiddleButton);
        EXPECT_TRUE(WaitForTitle(usualTitle_)) << "title: " << run_->Title();
    }
}

TEST_F(ReadoutStar, WorksWhileTheSweepRuns) {
    ASSERT_NO_FATAL_FAILURE(Open("sweep"));
    run_->Focus();
    run_->Type("k");
    Picture sweeping = ChangedFrom(first_, "sweeping");
    ASSERT_FALSE(sweeping == first_) << "the sweep did not start";

    auto [width, height] = run_->ClientSize();
    run_->MovePointer(width / 2, height / 2);
    run_->PressButton(MiddleButton);
    const std::string readout = "alfOri, series ";
    EXPECT_TRUE(WaitForTitle([&](const std::string& t) { return t.rfind(readout, 0) == 0; }))
        << "title: " << run_->Title();
    // The sweep goes on under the held button.
    Picture later = ChangedFrom(sweeping, "sweeping-held");
    EXPECT_FALSE(later == sweeping);
    run_->ReleaseButton(MiddleButton);
    EXPECT_TRUE(WaitForTitle(usualTitle_)) << "title: " << run_->Title();
    run_->Type("s");
}

}  // namespace
