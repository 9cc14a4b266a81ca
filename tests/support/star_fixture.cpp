/*
 * Takes a test from made-up observations to an open window. WriteSeries turns observations into
 * lines and files, OpenProgram points plotState at them, loads them and then creates and sizes the
 * window, and StartFromCommandLine goes through StartProgram instead. SetUp has to run first,
 * since the folder and the reset globals come from it, and the files must be written before the
 * program is opened on them. The free functions convert between data and scene and compare
 * results.
 */
#include "support/star_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "data/array_pool.h"
#include "data/observation_loader.h"
#include "draw/primitives.h"
#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "plot/plot_mapping.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "support/gl_recorder.h"
#include "support/platform_double.h"
#include "support/plot_rules.h"
#include "window/backend.h"
#include "window/status_title.h"
#include "window/view.h"
#include "window/window_core.h"

namespace {

// A file field f is stored as f - 15019.5 (the day count since 31/12/1899).
constexpr double StoredTimeShift = 15019.5;

}  // namespace

// Time 1000.5 becomes 16020.000000 and is written as 2416020.000000. The "24" is plain text put
// before the number, so time + 15019.5 must have five digits before the point: -6000 would give
// 249019.500000, a different date.
std::string ObservationLine(double time, double magnitude, const char* band) {
    char line[128];
    std::snprintf(line, sizeof line, "24%.6f,%.4f,0.01,,%s,OBS", time + StoredTimeShift, magnitude, band);
    return line;
}

std::vector<Observation> EvenSeries(double firstTime, double step, int count) {
    std::vector<Observation> series;
    // Magnitudes are multiples of 1/8 from 8.0 to 9.75, which four decimals write exactly; i = 8
    // gives 8.0 + 0.25 + 0.25 = 8.5. The pattern repeats after 21 observations, and a count of
    // zero gives an empty series.
    for (int i = 0; i < count; ++i)
        series.push_back({firstTime + step * i, 8.0 + 0.25 * (i % 7) + 0.125 * (i % 3)});
    return series;
}

void StarTest::SetUp() {
    ResetProgramForTests();
    scratch.emplace();
    folder = scratch->path();
}

void StarTest::TearDown() { scratch.reset(); }

// Replaces an earlier file n. The stream closes on return, so the lines are on disk before a load
// reads them.
void StarTest::WriteFile(int n, const std::vector<std::string>& lines) {
    std::ofstream file(folder / ("star_" + std::to_string(n)), std::ios::binary);
    for (const std::string& line : lines) file << line << '\n';
}

// The band column comes from the fixture's band, so a test that wants another one sets it before
// writing as well as before opening.
void StarTest::WriteSeries(int n, const std::vector<Observation>& observations) {
    std::vector<std::string> lines{"JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code"};
    for (const Observation& o : observations) lines.push_back(ObservationLine(o.time, o.magnitude, band.c_str()));
    WriteFile(n, lines);
}

void StarTest::OpenProgram(int width, int height) {
    std::string prefix = (folder / "star_").string();
    // Leaves room for the terminator and at least five characters more. A failed ASSERT returns
    // from this function only; the calling test carries on unless it checks for a fatal failure.
    ASSERT_LT(prefix.size() + 5, sizeof plotState.filePrefix);
    std::strcpy(plotState.filePrefix, prefix.c_str());
    std::strcpy(plotState.bandName, band.c_str());
    // Loading comes before the size event, so the first layout is made with the observations
    // already in place.
    LoadObservations(plotState);
    HandleCreate();
    HandleSize(false, width, height);
}

void StarTest::LoadAndOpen(const std::vector<Observation>& firstSeries, int width, int height) {
    WriteSeries(1, firstSeries);
    OpenProgram(width, height);
    // Fails when the loader kept fewer or more observations than were written, so that later
    // checks do not run on the wrong data unnoticed.
    ASSERT_EQ(plotState.pointCount, static_cast<int32_t>(firstSeries.size()));
}

void StarTest::StartFromCommandLine(const std::string& starName, int width, int height) {
    std::snprintf(titleText, sizeof titleText, "%s", "Quillstar88");
    // The star is named without the underscore that WriteFile puts before the file number.
    std::string commandLine = "Filter=" + band + " " + (starName.empty() ? (folder / "star").string() : starName);
    StartProgram(commandLine.data());
    HandleCreate();
    HandleSize(false, width, height);
}

// Points into the pool, index for index with Magnitudes(); the next load takes the pool again, so
// fetch the pointer anew after one.
const double* StarTest::Times() const { return PoolDouble(plotState.timeBase); }
const double* StarTest::Magnitudes() const { return PoolDouble(plotState.magnitudeBase); }

double DataToScene(int axis, double value) { return DataToPlotUnits(plotState, axis, value); }

double SceneToData(int axis, double scene) { return PlotUnitsToData(plotState, axis, scene); }

// axisScale is PlotUnits per data unit, so a scale of 200 gives 0.005.
double DataPerPlotUnit(int axis) { return 1.0 / std::fabs(plotState.axisScale[axis]); }

// Compares exactly, without tolerance; a NaN side fails even against itself.
void ExpectSameRange(const UnitRect& a, const UnitRect& b) {
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.bottom, b.bottom);
    EXPECT_EQ(a.top, b.top);
}

void ExpectSameScene(const std::vector<glrec::Primitive>& scene, const std::vector<glrec::Primitive>& expected) {
    // Must be fatal, because the loop indexes both lists by the first one's size.
    ASSERT_EQ(scene.size(), expected.size());
    for (std::size_t i = 0; i < scene.size(); ++i) {
        EXPECT_EQ(scene[i].mode, expected[i].mode) << "primitive " << i;
        EXPECT_EQ(scene[i].vertices, expected[i].vertices) << "primitive " << i;
        EXPECT_EQ(scene[i].colour, expected[i].colour) << "primitive " << i;
    }
}

void ExpectPlotStateInvariants(const char* context) {
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // wording of the broken rules.
    EXPECT_EQ(BrokenPlotRules(), std::vector<std::string>{}) << context;
}
