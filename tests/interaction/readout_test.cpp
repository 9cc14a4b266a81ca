// The middle button's readout: the search for the observation drawn nearest to the pointer, its
// title, the mark in the overlay and the held button through the input calls, on stars loaded by
// the real loader with the recording GL and the platform double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/array_pool.h"
#include "data/observation_loader.h"
#include "draw/font_palette.h"
#include "draw/literal_painter.h"
#include "draw/primitives.h"
#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "interaction/readout.h"
#include "plot/phase_fold.h"
#include "plot/plot_composition.h"
#include "plot/view_options.h"
#include "startup/command_line.h"
#include "support/gl_recorder.h"
#include "support/platform_double.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/window_core.h"

namespace {

constexpr int ClientWidth = 788;
constexpr int ClientHeight = 546;

// Where the recording GL says a point of the scene lands: the last glOrtho and glViewport, rows
// counted from the top as the pointer counts them.
ScreenPoint PixelOfScenePoint(double x, double y) {
    const glrec::State& gl = glrec::Current();
    const auto& o = gl.ortho;
    double px = (x - o[0]) / (o[1] - o[0]) * gl.viewport[2];
    double rowFromBottom = (y - o[2]) / (o[3] - o[2]) * gl.viewport[3];
    return ScreenPoint{px, gl.viewport[3] - rowFromBottom};
}

// The centres of the diamonds of the scene list on screen, in drawing order. The stars below keep
// their observations further apart than the join gaps, so every drawn observation is a diamond.
std::vector<ScreenPoint> DrawnDiamonds() {
    std::vector<ScreenPoint> centres;
    for (const glrec::Primitive& p : glrec::List(SceneList).primitives) {
        if (p.mode != GL_POLYGON || p.vertices.size() != 4) continue;
        double x = 0.0, y = 0.0;
        for (const auto& v : p.vertices) {
            x += v[0] / 4.0;
            y += v[1] / 4.0;
        }
        centres.push_back(PixelOfScenePoint(x, y));
    }
    return centres;
}

double Distance(const ScreenPoint& a, double x, double y) { return std::hypot(a.x - x, a.y - y); }

bool Inside(const ScreenPoint& p) { return p.x >= 0 && p.x < ClientWidth && p.y >= 0 && p.y < ClientHeight; }

// The whole plot state, the gesture points and the button state, byte for byte; the pool indices
// are left out, as they differ between two loads of one star.
struct Snapshot {
    unsigned char state[sizeof(PlotState)];
    unsigned char points[sizeof(Gesture)];
    int32_t buttons;
};

Snapshot Take() {
    Snapshot s;
    std::memcpy(s.state, &plotState, sizeof s.state);
    for (std::size_t offset : {offsetof(PlotState, timeBase), offsetof(PlotState, magnitudeBase),
                               offsetof(PlotState, marksBase), offsetof(PlotState, vertexBase)})
        std::memset(s.state + offset, 0, sizeof(PoolIndex));
    std::memcpy(s.points, &CurrentGesture(), sizeof s.points);
    s.buttons = CurrentButtonState();
    return s;
}

void ExpectSame(const Snapshot& a, const Snapshot& b, const std::string& what) {
    EXPECT_EQ(std::memcmp(a.state, b.state, sizeof a.state), 0) << what << " changed the plot state";
    EXPECT_EQ(std::memcmp(a.points, b.points, sizeof a.points), 0) << what << " moved a gesture point";
    EXPECT_EQ(a.buttons, b.buttons) << what << " changed the button state";
}

class ReadoutTest : public StarTest {
protected:
    void SetUp() override {
        HandleMiddleButton(false, 0, 0);  // a readout left by an earlier test
        StarTest::SetUp();
    }
    void TearDown() override {
        HandleMiddleButton(false, 0, 0);
        StarTest::TearDown();
    }

    // Series 1: 41 observations a quarter of a day apart; series 2: 9, five days apart, over the
    // same months.
    void OpenTwoSeries() {
        WriteSeries(2, EvenSeries(98.0, 5.0, 9));
        LoadAndOpen(EvenSeries(100.0, 0.25, 41), ClientWidth, ClientHeight);
    }

    ScreenPoint At(int32_t index) const { return ScreenPosition(plotState, Times()[index], Magnitudes()[index]); }
    // Where the mark a hit names is drawn: the observation, or in the phase view one of its two marks.
    ScreenPoint MarkAt(const ObservationHit& hit) const {
        return ScreenPosition(plotState, DrawnAbscissa(Times()[hit.index], hit.cycle), Magnitudes()[hit.index]);
    }

    // The pixel under which observation `index` is drawn.
    void PixelOf(int32_t index, unsigned& x, unsigned& y) const {
        ScreenPoint p = At(index);
        x = static_cast<unsigned>(std::floor(p.x));
        y = static_cast<unsigned>(std::floor(p.y));
    }

    ObservationHit Nearest(unsigned x, unsigned y) const {
        return FindNearestObservation(plotState, Times(), Magnitudes(), x, y);
    }

    std::string TitleOf(const ObservationHit& hit) const {
        char text[400];
        FormatReadout(plotState, Times(), Magnitudes(), hit, text, sizeof text);
        return text;
    }

    // The hit's distance is the least of the drawn diamonds inside the client area, at pointer
    // pixels all over the window.
    void ExpectNearestOfTheDrawnPicture(const std::string& what) {
        std::vector<ScreenPoint> drawn = DrawnDiamonds();
        ASSERT_FALSE(drawn.empty()) << what;
        int compared = 0;
        for (unsigned y = 3; y < ClientHeight; y += 29) {
            for (unsigned x = 5; x < ClientWidth; x += 31) {
                double cx = x + 0.5, cy = y + 0.5;
                double least = -1.0;
                for (const ScreenPoint& d : drawn)
                    if (Inside(d) && (least < 0.0 || Distance(d, cx, cy) < least)) least = Distance(d, cx, cy);
                ObservationHit hit = Nearest(x, y);
                if (least < 0.0) {
                    EXPECT_EQ(hit.series, 0) << what << " at " << x << "," << y;
                    continue;
                }
                ASSERT_NE(hit.series, 0) << what << " at " << x << "," << y;
                EXPECT_NEAR(Distance(MarkAt(hit), cx, cy), least, 1e-3) << what << " at " << x << "," << y;
                ++compared;
            }
        }
        EXPECT_GT(compared, 100) << what;
    }

    // The overlay's primitives of one paint.
    std::vector<glrec::Primitive> PaintOverlay() {
        std::size_t before = glrec::Immediate().primitives.size();
        PaintWindow();
        const auto& all = glrec::Immediate().primitives;
        return std::vector<glrec::Primitive>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }
};

// --- where the observations are on screen, and the nearest of them -------------------------------

TEST_F(ReadoutTest, ScreenPositionIsWhereTheSceneDrawsEachObservation) {
    OpenTwoSeries();
    auto expectDrawnAtScreenPosition = [&](const std::string& what) {
        std::vector<ScreenPoint> drawn = DrawnDiamonds();
        ASSERT_EQ(drawn.size(), 50u) << what;  // drawing order: series 1, then series 2
        for (int32_t j = 0; j < 50; ++j) {
            EXPECT_NEAR(At(j).x, drawn[j].x, 1e-3) << what << " observation " << j;
            EXPECT_NEAR(At(j).y, drawn[j].y, 1e-3) << what << " observation " << j;
        }
    };
    expectDrawnAtScreenPosition("first view");
    // A right drag moves the projection only, without a new scene.
    HandleButton(ButtonRightDown, 300, 200);
    HandlePointerMove(420, 150);
    expectDrawnAtScreenPosition("during a drag");
    HandleButton(ButtonRightUp, 420, 150);
    expectDrawnAtScreenPosition("after the drag");
}

TEST_F(ReadoutTest, TheHitIsTheNearestDrawnObservationInTheWindow) {
    OpenTwoSeries();
    ExpectNearestOfTheDrawnPicture("first view");
    // Zoomed in, most of both series lie outside the window.
    for (int i = 0; i < 6; ++i) HandleTypedChar('Z');
    ExpectNearestOfTheDrawnPicture("zoomed in");
    // Dragged, so that the curve leaves part of the window empty.
    HandleButton(ButtonRightDown, 100, 100);
    HandlePointerMove(500, 300);
    ExpectNearestOfTheDrawnPicture("during a drag");
    HandleButton(ButtonRightUp, 500, 300);
}

// The search through the column summary finds what a look at every drawn observation finds, the
// lower series and index of equal distances included: a dense first series of 3,000 in time order
// (most blocks far from the pointer), and a second of 2,000 in no order whose every fifth
// observation repeats one of the first series and every seventh one of its own.
TEST_F(ReadoutTest, TheHitIsTheOneALookAtEveryObservationFinds) {
    std::mt19937 random(7u);
    std::vector<Observation> first;
    for (int i = 0; i < 3000; ++i) first.push_back({40000.0 + i * 0.01, 8.0 + std::sin(i * 0.003) + 0.001 * (random() % 500)});
    std::vector<Observation> second;
    for (int i = 0; i < 2000; ++i) {
        if (i % 5 == 0) {
            second.push_back(first[random() % first.size()]);
        } else if (i % 7 == 0) {
            second.push_back(second[random() % second.size()]);
        } else {
            second.push_back({40000.0 + 0.01 * (random() % 3000), 7.5 + 0.002 * (random() % 1000)});
        }
    }
    WriteSeries(2, second);
    LoadAndOpen(first, ClientWidth, ClientHeight);
    auto everyObservation = [&](unsigned x, unsigned y) {
        ObservationHit best{0, 0};
        double bestDistance = 0.0;
        for (int32_t k = 1; k <= plotState.seriesCount; ++k) {
            const IndexRange drawn = DrawnRange(plotState, k);
            for (int32_t j = drawn.first; j < drawn.end; ++j) {
                const ScreenPoint at = At(j);
                if (!Inside(at)) continue;
                const double dx = at.x - (x + 0.5), dy = at.y - (y + 0.5);
                if (best.series == 0 || dx * dx + dy * dy < bestDistance) {
                    best = ObservationHit{k, j};
                    bestDistance = dx * dx + dy * dy;
                }
            }
        }
        return best;
    };
    auto compare = [&](const std::string& what) {
        for (unsigned y = 1; y < ClientHeight; y += 23) {
            for (unsigned x = 2; x < ClientWidth; x += 19) {
                const ObservationHit expected = everyObservation(x, y);
                const ObservationHit hit = Nearest(x, y);
                EXPECT_EQ(hit.series, expected.series) << what << " at " << x << "," << y;
                EXPECT_EQ(hit.index, expected.index) << what << " at " << x << "," << y;
            }
        }
    };
    compare("first view");
    for (int i = 0; i < 8; ++i) HandleTypedChar('Z');
    compare("zoomed in");
    for (int i = 0; i < 14; ++i) HandleTypedChar('R');
    compare("zoomed out");
}

TEST_F(ReadoutTest, TheHitDuringTheSweepIsAmongTheSweepsDrawnRange) {
    OpenTwoSeries();
    HandleTypedChar('K');
    for (int i = 0; i < 300; ++i) HandleTimerTick();
    ASSERT_EQ(plotState.animationState, AnimRunning);
    ASSERT_GT(plotState.visibleFirst, 0);
    ExpectNearestOfTheDrawnPicture("during the sweep");
}

TEST_F(ReadoutTest, TiesGoToTheFirstDrawnAndEmptySeriesAreSkipped) {
    // Series 1: observation 1 twice (indices 1 and 2); series 2 empty; series 3 repeats series 1's
    // observation 3 (index 5) and has one of its own (index 6).
    const std::vector<Observation> first = {{100.0, 8.0}, {101.0, 9.0}, {101.0, 9.0}, {102.0, 8.5}, {103.0, 9.5}};
    WriteSeries(2, {});
    WriteSeries(3, {{102.0, 8.5}, {102.5, 8.2}});
    LoadAndOpen(first, ClientWidth, ClientHeight);
    ASSERT_EQ(plotState.seriesCount, 3);
    ASSERT_EQ(plotState.seriesStart[2], plotState.seriesStart[3]);

    struct Case {
        int32_t pointerOver;  // the observation the pointer is put on
        ObservationHit expected;
    } const cases[] = {
        {0, {1, 0}},
        {2, {1, 1}},  // the same place twice in one series: the lower index
        {5, {1, 3}},  // the same place in two series: series 1
        {6, {3, 6}},  // the empty series 2 before it changes nothing
    };
    for (const Case& c : cases) {
        unsigned x = 0, y = 0;
        PixelOf(c.pointerOver, x, y);
        ObservationHit hit = Nearest(x, y);
        EXPECT_EQ(hit.series, c.expected.series) << "pointer over " << c.pointerOver;
        EXPECT_EQ(hit.index, c.expected.index) << "pointer over " << c.pointerOver;
    }
}

TEST_F(ReadoutTest, ANearerObservationOutsideTheWindowIsPassedOver) {
    // Series 2 stands just beyond the right edge of the first view, at the height of series 1's
    // last observation.
    const std::vector<Observation> first = {{100.0, 8.0}, {103.0, 9.0}, {106.0, 8.6}, {110.0, 9.0}};
    WriteSeries(2, {{111.4, 9.0}});
    LoadAndOpen(first, ClientWidth, ClientHeight);
    ScreenPoint last = At(3), outside = At(4);
    ASSERT_GE(outside.x, ClientWidth);
    const unsigned x = ClientWidth - 1, y = static_cast<unsigned>(last.y);
    ASSERT_LT(Distance(outside, x + 0.5, y + 0.5), Distance(last, x + 0.5, y + 0.5));

    ObservationHit hit = Nearest(x, y);
    EXPECT_EQ(hit.series, 1);
    EXPECT_EQ(hit.index, 3);
}

TEST_F(ReadoutTest, NoHitWithoutAnObservationInTheWindow) {
    // A first series without an observation of the band: the scene draws no series at all, so
    // series 2 is not drawn either, although it lies in the middle of the window (whose range is
    // then 0 to 0.000001 on both axes).
    WriteFile(1, {"JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code", ObservationLine(100.0, 8.0, "B")});
    WriteFile(2, {"2415019.5000005,0.0000005,0.01,,V,OBS"});
    OpenProgram(ClientWidth, ClientHeight);
    ASSERT_EQ(plotState.pointCount, 0);
    ASSERT_TRUE(Inside(At(0)));
    EXPECT_EQ(Nearest(400, 300).series, 0) << "empty first series";

    // Every observation dragged out of the window.
    ResetProgramForTests();
    std::filesystem::remove(folder / "star_2");
    LoadAndOpen(EvenSeries(100.0, 0.25, 41), ClientWidth, ClientHeight);
    HandleButton(ButtonRightDown, 10, 10);
    HandlePointerMove(780, 540);
    HandleButton(ButtonRightUp, 780, 540);
    ASSERT_GT(At(0).x, ClientWidth);
    EXPECT_EQ(Nearest(787, 545).series, 0) << "curve dragged away";
}

// A star of one observation, or with every observation at one Julian Date: the first view centres
// the date (and the one magnitude), so the observations are drawn inside the window, where the
// readout finds them.
TEST_F(ReadoutTest, AStarWithoutATimeSpanIsDrawnInTheMiddleAndReadOffThere) {
    struct Case {
        const char* what;
        std::vector<Observation> observations;
    } const cases[] = {
        {"one observation", {{100.0, 8.0}}},
        {"three at one date", {{100.0, 8.0}, {100.0, 8.4}, {100.0, 8.2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        LoadAndOpen(c.observations, ClientWidth, ClientHeight);
        const double middleX = ClientWidth / 2.0, middleY = ClientHeight / 2.0;
        for (std::size_t j = 0; j < c.observations.size(); ++j) {
            EXPECT_NEAR(At(static_cast<int32_t>(j)).x, middleX, 1.0) << "observation " << j;
            EXPECT_TRUE(Inside(At(static_cast<int32_t>(j)))) << "observation " << j;
        }
        if (c.observations.size() == 1) {
            EXPECT_NEAR(At(0).y, middleY, 1.0);
        }
        HandleMiddleButton(true, static_cast<unsigned>(middleX), static_cast<unsigned>(middleY));
        EXPECT_EQ(MarkedObservation().series, 1);
        EXPECT_EQ(platformRecord.lastTitle, TitleOf(MarkedObservation()));
        HandleMiddleButton(false, 0, 0);
        TearDown();
    }
}

// --- the title -----------------------------------------------------------------------------------

TEST(ReadoutTitleTest, DateTimeJulianDateAndMagnitudeAsTheFilesWriteThem) {
    PlotState state{};
    std::strcpy(state.filePrefix, "SS_Cyg_3");
    struct Case {
        double time;  // stored: the Julian Date less 2415019.5
        double magnitude;
        ObservationHit hit;
        const char* expected;
    } const cases[] = {
        {41500.13502, 0.52, {1, 0}, "SS_Cyg, series 1: 15/ 8/2013 03:14 UT, JD 2456519.63502, magnitude 0.520"},
        {41500.0, 12.25, {4, 0}, "SS_Cyg, series 4: 15/ 8/2013 00:00 UT, JD 2456519.50000, magnitude 12.250"},
        // The time is rounded to the minute, also across midnight and the end of a year.
        {41500.00034, 8.0, {1, 0}, "SS_Cyg, series 1: 15/ 8/2013 00:00 UT, JD 2456519.50034, magnitude 8.000"},
        {41500.00035, 8.0, {1, 0}, "SS_Cyg, series 1: 15/ 8/2013 00:01 UT, JD 2456519.50035, magnitude 8.000"},
        {41500.99970, 8.0, {1, 0}, "SS_Cyg, series 1: 16/ 8/2013 00:00 UT, JD 2456520.49970, magnitude 8.000"},
        {41638.99980, -1.25, {2, 0}, "SS_Cyg, series 2:  1/ 1/2014 00:00 UT, JD 2456658.49980, magnitude -1.250"},
        // The year of an early date whole, as the axis, which cuts its labels, would not write it.
        {2451.5 - 2415019.5, 3.0, {1, 0}, "SS_Cyg, series 1: 11/ 8/-4706 00:00 UT, JD 2451.50000, magnitude 3.000"},
        // A time whose day is no day number: no date.
        {1e12, 3.0, {1, 0}, "SS_Cyg, series 1: JD 1000002415019.50000, magnitude 3.000"},
        {0.0, 0.0, {0, 0}, "SS_Cyg, no observation in the window"},
    };
    for (const Case& c : cases) {
        char text[400];
        FormatReadout(state, &c.time, &c.magnitude, c.hit, text, sizeof text);
        EXPECT_STREQ(text, c.expected);
    }
}

// With Julian Dates on the time axis (Labels=jd, key J) the Julian Date alone says when.
TEST(ReadoutTitleTest, WithJulianDatesOnTheAxisTheJulianDateAloneSaysWhen) {
    PlotState state{};
    std::strcpy(state.filePrefix, "SS_Cyg_3");
    const double time = 41500.13502, magnitude = 0.52;
    char text[400];
    SetTimeLabels(TimeLabels::JulianDate);
    FormatReadout(state, &time, &magnitude, ObservationHit{1, 0}, text, sizeof text);
    ResetViewOptionsForTests();
    EXPECT_STREQ(text, "SS_Cyg, series 1: JD 2456519.63502, magnitude 0.520");
}

// The phase view adds the phase, rounded to three decimals: one that rounds to 1 is phase 0.
TEST(ReadoutTitleTest, ThePhaseViewAddsThePhase) {
    PlotState state{};
    std::strcpy(state.filePrefix, "SS_Cyg_3");
    ViewOptions options;
    options.periodGiven = true;
    options.period = 2.0;
    options.epochGiven = true;
    options.epoch = 41500.0;
    FoldStar(state, options);
    ShowPhaseView(true);
    struct Case {
        double time;
        const char* expected;
    } const cases[] = {
        {41501.468, "SS_Cyg, series 1: 16/ 8/2013 11:14 UT, JD 2456520.96800, phase 0.734, magnitude 8.000"},
        {41500.0, "SS_Cyg, series 1: 15/ 8/2013 00:00 UT, JD 2456519.50000, phase 0.000, magnitude 8.000"},
        {41499.0, "SS_Cyg, series 1: 14/ 8/2013 00:00 UT, JD 2456518.50000, phase 0.500, magnitude 8.000"},
        {41501.9988, "SS_Cyg, series 1: 16/ 8/2013 23:58 UT, JD 2456521.49880, phase 0.999, magnitude 8.000"},
        {41501.9992, "SS_Cyg, series 1: 16/ 8/2013 23:59 UT, JD 2456521.49920, phase 0.000, magnitude 8.000"},
        {41499.9992, "SS_Cyg, series 1: 14/ 8/2013 23:59 UT, JD 2456519.49920, phase 0.000, magnitude 8.000"},
    };
    for (const Case& c : cases) {
        const double magnitude = 8.0;
        char text[400];
        FormatReadout(state, &c.time, &magnitude, ObservationHit{1, 0}, text, sizeof text);
        EXPECT_STREQ(text, c.expected);
    }
    ResetPhaseFoldForTests();
}

// What the file says of an observation follows its magnitude, each only when said, in the title's
// encoding: a fainter-than's "<", an uncertain value's ":", the band, the observer, the
// uncertainty and whether it is discrepant.
TEST_F(ReadoutTest, TheTitleSaysWhatTheFileSaysOfTheObservation) {
    WriteFile(1, {"2456519.63502,<12.5,,,Vis.,ABC,,,,,,,,Z",
                  "2456520.63502,10.5:,0.01,,V,XYZ,,,,,,,,T",
                  "2456521.63502,9.25,,0.125,B,,,,,,,,,D",
                  "2456522.63502 8.5",
                  "2456523.63502,<7.5:,None,,Visual,Q,,,,,,,,V"});
    band = "";
    OpenProgram();
    const std::string plusMinus = TitleIsUtf8 ? "\xC2\xB1" : "\xB1";
    const std::string star = (folder / "star").string();
    const std::string expected[] = {
        star + ", series 1: 15/ 8/2013 03:14 UT, JD 2456519.63502, magnitude <12.500, Vis., observer ABC",
        star + ", series 1: 16/ 8/2013 03:14 UT, JD 2456520.63502, magnitude 10.500:, V, observer XYZ, " + plusMinus +
            "0.010, discrepant",
        star + ", series 1: 17/ 8/2013 03:14 UT, JD 2456521.63502, magnitude 9.250, B, " + plusMinus +
            "0.125, discrepant",
        star + ", series 1: 18/ 8/2013 03:14 UT, JD 2456522.63502, magnitude 8.500",
        star + ", series 1: 19/ 8/2013 03:14 UT, JD 2456523.63502, magnitude <7.500:, Visual, observer Q",
    };
    ASSERT_EQ(plotState.pointCount, 5);
    for (int32_t k = 0; k < 5; ++k) {
        // Lumicurve32 reverses the first file without a band.
        const int32_t index = BuildFirstSeriesOrder == FirstSeriesOrder::ReverseWithoutBand ? 4 - k : k;
        EXPECT_EQ(TitleOf({1, index}), expected[k]);
    }
}

// --- the held button -----------------------------------------------------------------------------

TEST_F(ReadoutTest, HeldButtonMarksAndTitlesTheObservationAndReleaseRestores) {
    OpenTwoSeries();
    PaintWindow();  // the overlay sets the corner colour at every paint
    const Snapshot before = Take();

    unsigned x = 0, y = 0;
    PixelOf(20, x, y);
    HandleMiddleButton(true, x, y);
    EXPECT_EQ(MarkedObservation().index, 20);
    EXPECT_EQ(platformRecord.lastTitle, TitleOf({1, 20}));
    EXPECT_EQ(platformRecord.lastTitle.rfind((folder / "star").string() + ", series 1: ", 0), 0u) << platformRecord.lastTitle;

    // The mark: a white square 12 pixels wide around the observation, over the scene.
    std::vector<glrec::Primitive> overlay = PaintOverlay();
    ASSERT_EQ(overlay.size(), 1u);
    const glrec::Primitive& square = overlay[0];
    EXPECT_EQ(square.mode, static_cast<GLenum>(GL_LINE_STRIP));
    ASSERT_EQ(square.vertices.size(), 5u);
    EXPECT_EQ(square.colour, glrec::ColourOf(Palette[1]));
    ScreenPoint low = PixelOfScenePoint(square.vertices[0][0], square.vertices[0][1]);
    ScreenPoint high = PixelOfScenePoint(square.vertices[2][0], square.vertices[2][1]);
    EXPECT_NEAR(high.x - low.x, 12.0, 1e-3);
    EXPECT_NEAR(low.y - high.y, 12.0, 1e-3);
    EXPECT_NEAR((low.x + high.x) / 2, At(20).x, 1e-3);
    EXPECT_NEAR((low.y + high.y) / 2, At(20).y, 1e-3);
    EXPECT_EQ(square.vertices[4], square.vertices[0]);

    // Moving with the button held follows the pointer, to a series 2 observation too.
    const int32_t otherSeries = plotState.seriesStart[2] + 2;  // time 108
    for (int32_t target : {21, otherSeries, 5}) {
        PixelOf(target, x, y);
        HandleMiddleButton(true, x, y);
        ObservationHit expected{target < plotState.seriesStart[2] ? 1 : 2, target};
        EXPECT_EQ(MarkedObservation().index, target);
        EXPECT_EQ(platformRecord.lastTitle, TitleOf(expected));
    }
    // A move within the same pixel writes no new title.
    int titles = platformRecord.titlesShown;
    HandleMiddleButton(true, x, y);
    EXPECT_EQ(platformRecord.titlesShown, titles);

    HandleMiddleButton(false, x, y);
    EXPECT_EQ(MarkedObservation().series, 0);
    EXPECT_EQ(platformRecord.lastTitle, titleText);
    EXPECT_TRUE(PaintOverlay().empty());
    ExpectSame(before, Take(), "the readout");

    // Moves and releases without the button show nothing.
    titles = platformRecord.titlesShown;
    HandleMiddleButton(false, 100, 100);
    HandlePointerMove(120, 100);
    HandleMiddleButton(false, 120, 100);
    EXPECT_EQ(platformRecord.titlesShown, titles);
}

// In the phase view every observation is drawn twice, at its phase and a cycle later: the nearer
// of its two marks is the one read off and marked, and the title gives its phase.
TEST_F(ReadoutTest, InThePhaseViewTheNearerMarkIsReadOffWithItsPhase) {
    WriteSeries(1, EvenSeries(100.0, 0.25, 41));
    WriteSeries(2, EvenSeries(98.0, 5.0, 9));
    // Phase 0 at stored time 100, the first observation: 2415119.5 is its Julian Date.
    StartFromCommandLine((folder / "star").string() + " Period=1.3 Epoch=2415119.5", ClientWidth, ClientHeight);
    ASSERT_TRUE(PhaseViewShown());
    ASSERT_EQ(DrawnDiamonds().size(), 100u);
    ExpectNearestOfTheDrawnPicture("the phase view");
    HandleTypedChar('z');
    ExpectNearestOfTheDrawnPicture("the phase view zoomed in");
    HandleKeyDown(KeyHome);

    // Observation 20, 5 days after the epoch, is at phase 5 / 1.3 - 3 = 0.846: its first mark at
    // -0.154, its second at 0.846.
    const struct {
        int32_t cycle;
        double phase;
    } marks[] = {{1, 0.846}, {0, -0.154}};
    for (const auto& m : marks) {
        SCOPED_TRACE(testing::Message() << "mark " << m.cycle);
        const ObservationHit wanted{1, 20, m.cycle};
        const ScreenPoint at = MarkAt(wanted);
        EXPECT_NEAR(DrawnAbscissa(Times()[20], m.cycle), m.phase, 1e-3);
        const int repaints = platformRecord.repaintRequests;
        HandleMiddleButton(true, static_cast<unsigned>(at.x), static_cast<unsigned>(at.y));
        EXPECT_TRUE(MarkedObservation() == wanted);
        EXPECT_GT(platformRecord.repaintRequests, repaints) << "the mark moved";
        EXPECT_NE(platformRecord.lastTitle.find(", phase 0.846, magnitude "), std::string::npos) << platformRecord.lastTitle;
        std::vector<glrec::Primitive> overlay = PaintOverlay();
        ASSERT_EQ(overlay.size(), 1u);
        const ScreenPoint low = PixelOfScenePoint(overlay[0].vertices[0][0], overlay[0].vertices[0][1]);
        const ScreenPoint high = PixelOfScenePoint(overlay[0].vertices[2][0], overlay[0].vertices[2][1]);
        EXPECT_NEAR((low.x + high.x) / 2, at.x, 1e-3) << "the square around that mark";
        EXPECT_NEAR((low.y + high.y) / 2, at.y, 1e-3);
    }
    HandleMiddleButton(false, 0, 0);
}

TEST_F(ReadoutTest, TheTitleSaysSoWhenTheWindowShowsNoObservation) {
    WriteFile(1, {"JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code", ObservationLine(100.0, 8.0, "B")});
    OpenProgram(ClientWidth, ClientHeight);
    HandleMiddleButton(true, 400, 300);
    EXPECT_EQ(platformRecord.lastTitle, (folder / "star").string() + ", no observation in the window");
    EXPECT_TRUE(PaintOverlay().empty());
    HandleMiddleButton(false, 400, 300);
    EXPECT_EQ(platformRecord.lastTitle, titleText);
}

TEST_F(ReadoutTest, TheReadoutFollowsTheSweepAndLeavesItAsItWouldRun) {
    // The same sweep twice, the second time with the button held over the window throughout.
    OpenTwoSeries();
    HandleTypedChar('K');
    for (int i = 0; i < 600; ++i) HandleTimerTick();
    const Snapshot alone = Take();

    ResetProgramForTests();
    OpenProgram(ClientWidth, ClientHeight);
    HandleTypedChar('K');
    const unsigned x = 394, y = 273;
    HandleMiddleButton(true, x, y);
    ASSERT_NE(MarkedObservation().series, 0);
    std::vector<int32_t> marks;
    for (int i = 0; i < 600; ++i) {
        HandleTimerTick();
        if (marks.empty() || marks.back() != MarkedObservation().index) marks.push_back(MarkedObservation().index);
    }
    // The window slid over several observations, and the mark went along.
    EXPECT_GE(marks.size(), 4u);
    ExpectSame(alone, Take(), "the readout during the sweep");

    ObservationHit mark = MarkedObservation();
    EXPECT_EQ(platformRecord.lastTitle, TitleOf(mark));
    double least = -1.0;
    for (const ScreenPoint& d : DrawnDiamonds())
        if (Inside(d) && (least < 0.0 || Distance(d, x + 0.5, y + 0.5) < least)) least = Distance(d, x + 0.5, y + 0.5);
    EXPECT_NEAR(Distance(At(mark.index), x + 0.5, y + 0.5), least, 1e-3);
}

TEST_F(ReadoutTest, OtherInputWhileHeldKeepsTheReadoutInTheTitle) {
    OpenTwoSeries();
    unsigned x = 0, y = 0;
    PixelOf(20, x, y);
    HandleMiddleButton(true, x, y);
    // A key and a button press each put the usual title back; the readout writes itself again,
    // for the view as the input left it.
    struct Step {
        const char* what;
        void (*apply)();
    } const steps[] = {
        {"Z", [] {
             HandleKeyDown('Z');
             HandleTypedChar('z');
         }},
        {"right drag", [] {
             HandleButton(ButtonRightDown, 200, 200);
             HandleButton(ButtonRightUp, 260, 230);
         }},
        {"left click", [] { HandleButton(ButtonLeftDown, 200, 200); }},
    };
    for (const Step& step : steps) {
        step.apply();
        ObservationHit mark = MarkedObservation();
        ObservationHit nearest = Nearest(x, y);
        EXPECT_EQ(mark.series, nearest.series) << step.what;
        EXPECT_EQ(mark.index, nearest.index) << step.what;
        EXPECT_EQ(platformRecord.lastTitle, TitleOf(mark)) << step.what;
    }
}

// F5 with the button held over an observation of series 2, whose index into the columns a new
// first file moves. The reload itself drops the mark of the load before, whose index the columns
// read now may not have; the input that read the star again then searches it anew.
TEST_F(ReadoutTest, F5WhileHeldDropsTheOldMarkAndSearchesTheStarAsReadAgain) {
    struct Case {
        const char* name;
        int firstFileObservations;  // 0: the first file is gone
        ObservationHit expected;    // after F5, at the same pointer position
    } const cases[] = {
        {"three observations more", 44, {2, 44 + 2}},
        {"cut to five observations", 5, {2, 5 + 2}},
        // A fresh start's view without a first series: nothing is drawn, nothing is found.
        {"the first file gone", 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        WriteSeries(1, EvenSeries(100.0, 0.25, 41));
        WriteSeries(2, EvenSeries(98.0, 5.0, 9));
        StartFromCommandLine("", ClientWidth, ClientHeight);
        const int32_t target = plotState.seriesStart[2] + 2;  // series 2 at time 108
        unsigned x = 0, y = 0;
        PixelOf(target, x, y);
        HandleMiddleButton(true, x, y);
        ASSERT_EQ(MarkedObservation().index, target);

        std::filesystem::remove(folder / "star_1");
        if (c.firstFileObservations > 0) WriteSeries(1, EvenSeries(100.0, 0.25, c.firstFileObservations));
        ReloadStar();
        EXPECT_EQ(MarkedObservation().series, 0) << "the mark of the load before is kept";

        HandleKeyDown(KeyF5);
        EXPECT_EQ(plotState.pointCount, c.firstFileObservations);
        EXPECT_EQ(MarkedObservation().series, c.expected.series);
        if (c.expected.series != 0) {
            EXPECT_EQ(MarkedObservation().index, c.expected.index);
        }
        EXPECT_EQ(platformRecord.lastTitle, TitleOf(MarkedObservation()));
        HandleMiddleButton(false, x, y);
        TearDown();
    }
}

}  // namespace
