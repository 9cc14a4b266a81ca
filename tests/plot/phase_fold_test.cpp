// The phase view's fold, started from a command line with a period as the programs start: every
// observation's two marks against an independent model of the mapping (exact integer arithmetic on
// the dates as the files write them), the default epoch, the first phase view's range, its grid and
// its labels at round phases, diamonds only; and the phase of times no fold can tell apart.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "draw/font_palette.h"
#include "draw/literal_painter.h"
#include "plot/phase_fold.h"
#include "plot/plot_mapping.h"
#include "support/gl_recorder.h"
#include "support/star_fixture.h"
#include "window/backend.h"

namespace {

// Dates, epochs and periods in hundred-thousandths of a day, the five decimals an export writes:
// a phase is then an exact ratio of two integers.
constexpr int64_t UnitsPerDay = 100000;

std::string DateText(int64_t units) {
    char text[40];
    std::snprintf(text, sizeof text, "%lld.%05lld", static_cast<long long>(units / UnitsPerDay),
                  static_cast<long long>(units % UnitsPerDay));
    return text;
}

// The model: the remainder of the whole units since the epoch, divided by the period, rounded once.
double ModelPhase(int64_t time, int64_t epoch, int64_t period) {
    int64_t remainder = (time - epoch) % period;
    if (remainder < 0) remainder += period;
    return static_cast<double>(remainder) / static_cast<double>(period);
}

struct Dated {
    int64_t time;  // units
    double magnitude;
};

// The diamonds of the scene list in drawing order, by their centres in PlotUnits.
std::vector<std::array<double, 2>> DiamondCentres() {
    std::vector<std::array<double, 2>> centres;
    for (const glrec::Primitive& p : glrec::List(SceneList).primitives) {
        if (p.mode != GL_POLYGON || p.vertices.size() != 4) continue;
        centres.push_back({(p.vertices[0][0] + p.vertices[2][0]) / 2.0, (p.vertices[1][1] + p.vertices[3][1]) / 2.0});
    }
    return centres;
}

class PhaseFoldTest : public StarTest {
protected:
    void Write(int file, const std::vector<Dated>& observations) {
        std::vector<std::string> lines{"JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code"};
        char magnitude[32];
        for (const Dated& o : observations) {
            std::snprintf(magnitude, sizeof magnitude, "%.3f", o.magnitude);
            lines.push_back(DateText(o.time) + "," + magnitude + ",0.01,,V,OBS");
        }
        WriteFile(file, lines);
    }
    // The viewer's start-up with the words after the star name, and its first size.
    void Start(const std::string& options) {
        StartFromCommandLine((folder / "star").string() + " " + options, 796, 558);
    }
    void ExpectRoundPhasesLabelled(const char* what);
};

// Random dates over eight years in two series, folded on a period whose units are odd, so that no
// phase is exactly one half, where the two marks would change places on a rounding.
TEST_F(PhaseFoldTest, EveryObservationIsDrawnAtItsPhaseAndACycleLater) {
    std::mt19937 random(2604);
    const int64_t start = 2456000 * UnitsPerDay;
    std::vector<Dated> series[2];
    for (int k = 0; k < 2; ++k) {
        int64_t time = start + k * 3 * UnitsPerDay;
        for (int j = 0; j < (k == 0 ? 400 : 60); ++j) {
            time += 1 + static_cast<int64_t>(random() % (k == 0 ? 7 : 40)) * UnitsPerDay + random() % UnitsPerDay;
            series[k].push_back({time, 6.0 + (random() % 4000) / 1000.0});
        }
        Write(k + 1, series[k]);
    }
    const int64_t period = 730001;  // 7.30001 days
    struct Case {
        const char* what;
        std::string epochWord;
        int64_t epoch;
    };
    std::size_t brightest = 0;
    for (std::size_t j = 0; j < series[0].size(); ++j)
        if (series[0][j].magnitude < series[0][brightest].magnitude) brightest = j;
    const Case cases[] = {
        {"an epoch given", "Epoch=2455000.12345", 2455000 * UnitsPerDay + 12345},
        {"an epoch after every date", "Epoch=2462000.5", 2462000 * UnitsPerDay + 50000},
        {"the default epoch, the brightest observation of series 1", "", series[0][brightest].time},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramForTests();
        Start("Period=" + DateText(period) + " " + c.epochWord);
        ASSERT_EQ(plotState.seriesCount, 2);
        ASSERT_TRUE(PhaseViewShown());
        const std::vector<std::array<double, 2>> drawn = DiamondCentres();
        ASSERT_EQ(drawn.size(), 2 * (series[0].size() + series[1].size())) << "two diamonds each, nothing joined";
        std::size_t mark = 0;
        for (const std::vector<Dated>& s : series) {
            for (const Dated& o : s) {
                const double phase = ModelPhase(o.time, c.epoch, period);
                const double first = phase < 0.5 ? phase : phase - 1.0;
                const double y = MirrorWithin(plotState.unitWindow, DataToScene(1, o.magnitude));
                for (int cycle = 0; cycle < 2; ++cycle, ++mark) {
                    SCOPED_TRACE(testing::Message() << "date " << DateText(o.time) << ", mark " << cycle);
                    // A PlotUnit is 1/1400 of a phase here; floats resolve a fortieth of one.
                    EXPECT_NEAR(drawn[mark][0], DataToScene(0, first + cycle), 0.01);
                    EXPECT_NEAR(drawn[mark][1], y, 0.01);
                }
            }
        }
    }
}

// Of equally bright observations the earliest sets phase 0, in whatever order the file holds them;
// a fainter-than value, a limit the star was not seen at, sets none unless the series holds only
// limits.
TEST_F(PhaseFoldTest, TheDefaultEpochIsTheEarliestOfTheBrightestSeen) {
    const char* header = "JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code";
    WriteFile(1, {header, "2459005.0,7.0,,,V,OBS", "2459003.25,7.0,,,V,OBS", "2459001.0,7.5,,,V,OBS",
                  "2459002.0,<6.0,,,V,OBS", "2459009.0,8.0,,,V,OBS"});
    WriteFile(2, {header, "2459002.0,5.0,,,V,OBS"});  // brighter, but not of series 1
    Start("Period=2");
    ASSERT_EQ(plotState.pointCount, 5);
    EXPECT_EQ(CurrentFold().epoch, Times()[1]);
    EXPECT_EQ(PhaseOf(CurrentFold(), Times()[1]), 0.0);
    EXPECT_DOUBLE_EQ(PhaseOf(CurrentFold(), Times()[0]), 0.875);

    ResetProgramForTests();
    WriteFile(1, {header, "2459005.0,<7.0,,,V,OBS", "2459003.25,<6.5,,,V,OBS", "2459004.0,<8.0,,,V,OBS"});
    Start("Period=2");
    ASSERT_EQ(plotState.pointCount, 3);
    EXPECT_EQ(CurrentFold().epoch, Times()[1]) << "limits alone: the brightest of them";
}

// Two cycles with the first view's margins, the magnitudes of series 1 as the time view pads them;
// grid lines at every round phase of the step rule, each with its number as the magnitudes write
// theirs, turned along the top; no date anywhere.
TEST_F(PhaseFoldTest, TheFirstPhaseViewShowsTwoCyclesWithRoundPhasesAlongTheTop) {
    const int64_t day = UnitsPerDay;
    Write(1, {{2459000 * day, 9.0}, {2459001 * day + 30000, 7.0}, {2459004 * day, 8.0}, {2459020 * day, 11.0}});
    Start("Period=3.3");
    EXPECT_DOUBLE_EQ(plotState.dataRange.left, -0.7);
    EXPECT_DOUBLE_EQ(plotState.dataRange.right, 1.7);
    EXPECT_DOUBLE_EQ(plotState.dataRange.bottom, 7.0 - 0.2);
    EXPECT_DOUBLE_EQ(plotState.dataRange.top, 11.0 + 0.2);
    EXPECT_DOUBLE_EQ(plotState.tickStep[0], 0.2);
    ExpectRoundPhasesLabelled("the first view");
    // A tenth of the view later, the sum of the steps up to phase 0 rounds below it.
    HandleKeyDown(KeyRight);
    EXPECT_NEAR(plotState.dataRange.left, -0.7 + 0.24, 1e-3);
    ExpectRoundPhasesLabelled("a tenth later");
}

void PhaseFoldTest::ExpectRoundPhasesLabelled(const char* what) {
    SCOPED_TRACE(what);
    std::vector<double> lines;
    for (const glrec::Primitive& p : glrec::List(SceneList).primitives) {
        const bool vertical = p.mode == GL_LINE_STRIP && p.vertices.size() == 2 &&
                              p.vertices[0][0] == p.vertices[1][0] &&
                              std::fabs(p.vertices[0][1] - p.vertices[1][1]) > plotState.unitWindow.top;
        if (vertical) lines.push_back(SceneToData(0, p.vertices[0][0]));
    }
    // As the magnitude labels, a label is drawn as long as the longest of its axis: the blanks
    // after a shorter one do not show.
    std::vector<std::string> labels;
    for (const glrec::TextCall& t : glrec::List(SceneList).texts)
        if (t.listBase == VerticalListOffset) labels.push_back(t.bytes.substr(0, t.bytes.find_last_not_of(' ') + 1));
    ASSERT_GE(lines.size(), 12u) << "every fifth of a cycle across the window";
    ASSERT_EQ(labels.size(), lines.size()) << "one label per line";
    bool zero = false, one = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(labels[i]);
        // The grid's spacing is its step widened by 1.0001 (plot/axis_steps.cpp), from the line at
        // phase 0 on.
        const double steps = lines[i] / 0.2;
        EXPECT_NEAR(steps, std::round(steps), 1e-4 * std::fabs(steps) + 1e-3) << "a round phase";
        char expected[16];
        std::snprintf(expected, sizeof expected, "%.1f", std::round(steps) * 0.2 + 0.0);
        EXPECT_EQ(labels[i], expected);
        EXPECT_EQ(labels[i].find('/'), std::string::npos) << "no date";
        zero = zero || labels[i] == "0.0";
        one = one || labels[i] == "1.0";
    }
    EXPECT_TRUE(zero && one) << "the maxima's phases are labelled";
}

// The phase is within [0, 1) for every time and period: times and periods far beyond what a fold
// can tell apart give phase 0, never a number outside the cycle or no number.
TEST(PhaseOfTest, StaysWithinOneCycleForEveryTime) {
    struct Case {
        const char* what;
        double time, epoch, period;
        double phase;
    };
    const Case cases[] = {
        {"a quarter after the epoch", 41501.0, 41500.0, 4.0, 0.25},
        {"before the epoch", 41499.0, 41500.0, 4.0, 0.75},
        {"whole cycles after it", 41508.0, 41500.0, 4.0, 0.0},
        {"whole cycles before it", 41492.0, 41500.0, 4.0, 0.0},
        {"just below a whole cycle, rounding to 1", -1e-17, 0.0, 1.0, 0.0},
        {"so far that the cycles are a whole number", 1e300, 0.0, 0.5, 0.0},
        {"a period below the normal doubles", 41501.0, 41500.0, 1e-310, 0.0},
        {"a quotient beyond the doubles", DBL_MAX, -DBL_MAX, 0.5, 0.0},
    };
    for (const Case& c : cases) {
        PhaseFold fold;
        fold.folded = true;
        fold.epoch = c.epoch;
        fold.period = c.period;
        EXPECT_EQ(PhaseOf(fold, c.time), c.phase) << c.what;
    }
    // The first mark stands within -0.5 to 0.5, maximum light in the middle of the first cycle.
    EXPECT_EQ(FoldedPhase(0.0), 0.0);
    EXPECT_EQ(FoldedPhase(0.25), 0.25);
    EXPECT_EQ(FoldedPhase(0.5), -0.5);
    EXPECT_EQ(FoldedPhase(0.75), -0.25);
}

// Without a period there is no fold: the first picture is the time view, with its dates.
TEST_F(PhaseFoldTest, WithoutAPeriodTheTimeViewIsShown) {
    const int64_t day = UnitsPerDay;
    Write(1, {{2459000 * day, 9.0}, {2459001 * day, 7.0}});
    Start("Epoch=2459000.5");
    EXPECT_FALSE(CurrentFold().folded);
    EXPECT_FALSE(PhaseViewShown());
    EXPECT_EQ(plotState.labelLength[0], 10);
}

}  // namespace
