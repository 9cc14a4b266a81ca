// The batched scene against the literal list, on real Mesa: the same gestures go through the
// programs' own input handling twice, once drawing the literal list and once the batches (culled
// at paint, the picture kept between unchanged paints, a running sweep's scenes composed only for
// what its view shows, and a scene of more marks and joins than ReducedAbove reduced for the
// pixels of the view it is shown through), and the picture after every step must be byte-equal.
// Run for every real export and for a generated star of 1,000,000 observations in three series,
// the third out of time order. The script sweeps near the first series' end, inside the last
// series, and into a gap of the first series where the sweep ends itself; each sweep is followed
// by what may show its scene otherwise (S, drags, resizes, exposes, K, F5); F5 also reads a
// shorter first file, and the whole one again, with the middle button held.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "data/array_pool.h"
#include "draw/journal.h"
#include "draw/primitives.h"
#include "draw/scene.h"
#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "pixels/offscreen.h"
#include "pixels/typed_keys.h"
#include "plot/pixel_reduction.h"
#include "plot/plot_mapping.h"
#include "plot/scene_rebuild.h"
#include "startup/startup.h"
#include "support/platform_double.h"
#include "support/program_reset.h"
#include "window/backend.h"
#include "window/status_title.h"
#include "window/view.h"
#include "window/window_core.h"

namespace {

namespace fs = std::filesystem;

constexpr int Width = 788;
constexpr int Height = 546;

struct Star {
    const char* name;
    std::vector<std::string> exports;  // fixture files as STAR_1, STAR_2, ...; empty: generated
    const char* band;
};

void PrintTo(const Star& star, std::ostream* out) { *out << star.name; }

// A file field f is stored as f - 15019.5, the day count since 31/12/1899.
void WriteObservation(std::ofstream& out, double day, double magnitude) {
    char line[96];
    std::snprintf(line, sizeof line, "24%.6f,%.4f,0.01,,V,OBS\n", day + 15019.5, magnitude);
    out << line;
}

// Under the address sanitizer, whose realloc always moves and clears, Mesa's compile of a literal
// list grows its store by realloc at every text: a list of 100,000 primitives takes minutes. The
// sanitized build checks a hundredth of the star.
#if defined(__SANITIZE_ADDRESS__)
constexpr int StarScale = 1;
#else
constexpr int StarScale = 100;
#endif
// The generated star's scenes are reduced for their view, in the sanitized build too.
constexpr int64_t GeneratedReducedAbove = ReducedAbove * StarScale / 100;

// 1,000,000 observations: a dense first series of 400,000 in runs of 500 over 78 days (so that a
// few pixels of zoom hold under a day, and the sweep reaches the end in a few ticks) with a gap of
// ten days after its first 17, a second of 300,000 in time order with a five-day break every
// 1,000, and a third of 300,000 at random times over the first 40 days and random magnitudes, out
// of order, whose joins cross the whole plot and the first series' gap.
void WriteGeneratedStar(const fs::path& folder) {
    std::mt19937 random(20261222u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double start = 44000.0;
    {
        std::ofstream out(folder / "gen_1", std::ios::binary);
        out << "JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code\n";
        double t = start;
        for (int i = 0; i < 4000 * StarScale; ++i) {
            t += i == 1000 * StarScale ? 10.0 : i % 500 == 0 ? 0.05 : 0.00007;
            WriteObservation(out, t, 8.0 + 1.5 * std::sin(t * 2.1) + 0.2 * unit(random));
        }
    }
    {
        std::ofstream out(folder / "gen_2", std::ios::binary);
        out << "JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code\n";
        double t = start - 3.0;
        for (int i = 0; i < 3000 * StarScale; ++i) {
            t += i % 1000 == 0 ? 5.0 : 0.00002;
            WriteObservation(out, t, 9.0 + std::cos(t * 0.9) + 0.3 * unit(random));
        }
    }
    {
        std::ofstream out(folder / "gen_3", std::ios::binary);
        out << "JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code\n";
        for (int i = 0; i < 3000 * StarScale; ++i) WriteObservation(out, start - 5.0 + 40.0 * unit(random), 6.0 + 6.0 * unit(random));
    }
}

const double* Times() { return PoolDouble(plotState.timeBase); }

// The pixel column of a time in the view now shown (the projection is the window after a rebuild).
unsigned ColumnOf(double time) {
    return static_cast<unsigned>(std::lround(DataToPlotUnits(plotState, 0, time) / CurrentView().unitsPerPixelX));
}

// The pixel column of the first series' last observation in the view now shown.
unsigned LastObservationColumn() { return ColumnOf(Times()[plotState.pointCount - 1]); }

// What the batched scene must hold after a step: anything, all of it, or (for the generated star,
// whose other series lie partly outside every sweep's view) less than it journals. The generated
// star's scenes are reduced for their view: they never hold all of it.
enum class Holds { Any, Whole, PartOfLargeSeries };

struct Step {
    std::string name;
    std::function<void()> act;
    Holds holds = Holds::Any;
};

// Marks and joins the scene journals but does not hold: a whole batched scene holds a segment for
// each of its two-point polylines and two triangles for each of its diamonds.
int64_t LinesLeftOut() {
    std::vector<Vertex> segments;
    std::vector<Vertex> triangles;
    CollectBatchedGeometry(segments, triangles);
    int64_t journalled = 0;
    for (int32_t i = 0; i < Journal().sceneJournalLength; ++i) journalled += JournalCodeAt(i) == JournalLines;
    return journalled - static_cast<int64_t>(segments.size() / 2 + triangles.size() / 6);
}

// The middle of the observations of the last series (the first, for a star of one series); other
// series need not be in time order, so this is the time of their middle index.
double MiddleOfLastSeries() {
    const PlotState& s = plotState;
    const int32_t k = s.seriesCount;
    return Times()[(s.seriesStart[k] + s.seriesStart[k + 1]) / 2];
}

// A time from which a sweep, window and widening together six half-widths wide, runs for about
// eight ticks and then finds no observation of the first series in reach, and ends itself: eight
// steps short of the first gap wide enough. NaN when the first series has none.
double BeforeTheFirstWideGap() {
    const PlotState& s = plotState;
    // The half-width K takes: the one chosen, or 1 day (F5 forgets the choice).
    const double w = s.animationHalfWidth < 0 ? 1.0 : s.animationHalfWidth;
    for (int32_t i = 0; i + 1 < s.pointCount; ++i) {
        if (Times()[i + 1] - Times()[i] > 6 * w + 1.0) return Times()[i] + 3 * w - 8 * s.animationStep;
    }
    return std::nan("");
}

// Two zoom rectangles six pixels wide about the time `where()` gives, the second in the view the
// first made: a view about a tenth of a day wide for a star of years, centred on that time.
void AddZoomTo(std::vector<Step>& steps, const std::string& name, double (*where)()) {
    for (int level = 1; level <= 2; ++level) {
        const std::string tag = name + ", level " + std::to_string(level);
        steps.push_back({"first corner about " + tag, [where] {
                             if (!std::isnan(where())) HandleButton(ButtonLeftUp, ColumnOf(where()) - 3, 120);
                         }});
        steps.push_back({"second corner about " + tag, [where] {
                             if (plotState.cornerPending) HandleButton(ButtonLeftUp, ColumnOf(where()) + 3, 430);
                         }});
    }
}

// A drag that moves the view shows the whole scene, whatever the last rebuild held.
void AddDrag(std::vector<Step>& steps, const std::string& name, unsigned fromX, unsigned fromY, unsigned toX,
             unsigned toY, Holds whileMoved = Holds::Whole) {
    steps.push_back({name + " pressed", [=] { HandleButton(ButtonRightDown, fromX, fromY); }});
    steps.push_back({name + " in progress", [=] { HandlePointerMove(toX, toY); }, whileMoved});
    steps.push_back({name + " released", [=] { HandleButton(ButtonRightUp, toX + 20, toY - 10); }});
}

void Tick() { HandleTimerTick(); }

// The star's first file, and a copy of it as the start-up read it.
fs::path firstFile;
fs::path keptFirstFile;

// F5 with the first file cut to its first six lines: the columns read then are shorter than any
// index the readout's mark held before.
void ReloadACutFirstFile() {
    std::ifstream in(keptFirstFile, std::ios::binary);
    std::ofstream out(firstFile, std::ios::binary | std::ios::trunc);
    std::string line;
    for (int i = 0; i < 6 && std::getline(in, line); ++i) out << line << "\n";
    out.close();
    PressKey(KeyF5);
}

void ReloadTheWholeFirstFile() {
    fs::copy_file(keptFirstFile, firstFile, fs::copy_options::overwrite_existing);
    PressKey(KeyF5);
}

std::vector<Step> Gestures() {
    std::vector<Step> steps;
    auto add = [&](std::string name, std::function<void()> act, Holds holds = Holds::Any) {
        steps.push_back({std::move(name), std::move(act), holds});
    };
    add("first frame", [] {
        HandleCreate();
        HandleSize(false, Width, Height);
    });
    add("expose", [] {});
    add("Z", [] { TypeKey('Z'); });
    add("R", [] { TypeKey('R'); });
    add("drag pressed", [] { HandleButton(ButtonRightDown, 400, 270); });
    add("drag in progress", [] { HandlePointerMove(330, 240); });
    add("drag released", [] { HandleButton(ButtonRightUp, 300, 250); });
    // Two clicks a few pixels either side of the first series' end: the sweep then starts near it.
    add("first corner", [] { HandleButton(ButtonLeftUp, LastObservationColumn() - 3, 120); });
    add("second corner", [] { HandleButton(ButtonLeftUp, LastObservationColumn() + 3, 430); });
    for (int i = 0; i < 5; ++i) add("+ before the sweep", [] { TypeKey('+'); });
    add("K", [] { TypeKey('K'); });
    // The sweep starts at the end here, or reaches it within a few ticks.
    add("to the end pause", [] {
        for (int i = 0; i < 400 && plotState.animationState == AnimRunning; ++i) Tick();
        ASSERT_EQ(plotState.animationState, AnimEndPause);
    });
    // The mouse is ignored in the pause, and its picture is kept.
    AddDrag(steps, "drag in the end pause", 200, 300, 520, 180, Holds::Any);
    add("expose in the end pause", [] {});
    add("tick after the pause", Tick);
    for (int i = 0; i < 3; ++i) add("tick", Tick);
    add("resize during the sweep", [] { HandleSize(false, Width - 60, Height - 40); });
    add("expose during the sweep", [] {});
    add("tick after the resize", Tick);
    add("K again", [] { TypeKey('K'); });
    add("tick after K again", Tick);
    add("resize back during the sweep", [] { HandleSize(false, Width, Height); });
    add("tick after resizing back", Tick);
    add("S", [] { TypeKey('S'); }, Holds::Whole);
    AddDrag(steps, "drag after S", 200, 300, 520, 180);
    add("C", [] { TypeKey('C'); });
    add("B", [] { TypeKey('B'); });
    add("Shift+B", [] {
        HandleKeyDown(KeyShift);
        HandleTypedChar('B');
        HandleKeyUp(KeyShift);
    });
    add("+", [] { TypeKey('+'); });
    add("-", [] { TypeKey('-'); });
    add("resize", [] { HandleSize(false, Width - 120, Height - 90); });
    add("R after resize", [] { TypeKey('R'); });

    // A sweep inside the last series, whose observations reach beyond its view on both sides.
    AddZoomTo(steps, "the last series' middle", MiddleOfLastSeries);
    add("K in the last series", [] { TypeKey('K'); });
    for (int i = 0; i < 5; ++i) add("tick in the last series", Tick, Holds::PartOfLargeSeries);
    add("readout held during the sweep", [] { HandleMiddleButton(true, 330, 250); });
    add("tick with the readout held", Tick, Holds::PartOfLargeSeries);
    add("readout released", [] { HandleMiddleButton(false, 330, 250); });
    add("resize during the sweep in the last series", [] { HandleSize(false, Width - 90, Height - 70); });
    add("expose during the sweep in the last series", [] {});
    add("tick after the resize in the last series", Tick, Holds::PartOfLargeSeries);
    add("K again in the last series", [] { TypeKey('K'); });
    add("tick after K in the last series", Tick, Holds::PartOfLargeSeries);
    add("resize back during the sweep in the last series", [] { HandleSize(false, Width, Height); });
    add("tick after resizing back in the last series", Tick, Holds::PartOfLargeSeries);
    add("S in the last series", [] { TypeKey('S'); }, Holds::Whole);
    AddDrag(steps, "drag after S in the last series", 420, 200, 300, 330);
    add("K once more in the last series", [] { TypeKey('K'); });
    add("tick before F5", Tick);
    add("F5 during the sweep", [] { PressKey(KeyF5); }, Holds::Whole);
    AddDrag(steps, "drag after F5", 300, 330, 470, 260);
    add("readout held before F5", [] { HandleMiddleButton(true, Width / 2, Height / 2); });
    add("F5 of a shorter first file with the readout held", ReloadACutFirstFile);
    add("F5 of the whole first file again with the readout held", ReloadTheWholeFirstFile);
    add("readout released after F5", [] { HandleMiddleButton(false, Width / 2, Height / 2); });

    // A sweep that runs into a gap of the first series ends itself and leaves its last scene up,
    // where the mouse works again.
    add("size message: the whole first series", [] { HandleSize(false, Width, Height); });
    AddZoomTo(steps, "a wide gap", BeforeTheFirstWideGap);
    add("K before the gap", [] {
        if (std::isnan(BeforeTheFirstWideGap())) return;
        TypeKey('K');
        ASSERT_EQ(plotState.animationState, AnimRunning) << "the sweep ended at once";
    });
    add("ticks until the sweep ends itself", [] {
        if (std::isnan(BeforeTheFirstWideGap())) return;
        for (int i = 0; i < 50 && plotState.animationState == AnimRunning; ++i) Tick();
        ASSERT_EQ(plotState.animationState, AnimOff);
    });
    add("expose after the sweep ended", [] {});
    add("corner after the sweep ended", [] { HandleButton(ButtonLeftUp, 350, 200); });
    AddDrag(steps, "drag after the sweep ended", 380, 220, 250, 300);
    return steps;
}

class BatchedScene : public ::testing::TestWithParam<Star> {
protected:
    fs::path folder;
    std::string prefix;

    void SetUp() override {
        ASSERT_TRUE(OpenOffscreen(Width, Height)) << "no offscreen Mesa context";
        const Star& star = GetParam();
        // The process number keeps two builds' runs at the same time out of each other's files.
        folder = fs::path(::testing::TempDir()) /
                 ("lumicurve_batched_" + std::string(star.name) + "_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (star.exports.empty()) {
            WriteGeneratedStar(folder);
            prefix = (folder / "gen_").string();
        } else {
            for (std::size_t i = 0; i < star.exports.size(); ++i) {
                fs::copy_file(fs::path(LUMICURVE_FIXTURES) / star.exports[i], folder / ("star_" + std::to_string(i + 1)));
            }
            prefix = (folder / "star_").string();
        }
        firstFile = prefix + "1";
        keptFirstFile = folder / "kept_first_file";
        fs::copy_file(firstFile, keptFirstFile);
    }

    void TearDown() override {
        UseScenePainter(ScenePainter::Literal);
        CloseOffscreen();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The picture after each gesture, drawn one way; for the batched scene also how many of its
    // marks and joins it left out.
    std::vector<Picture> Pictures(bool batched, std::vector<int64_t>* leftOut = nullptr) {
        ResetProgramForTests();
        if (GetParam().exports.empty()) ReduceScenesAboveForTests(GeneratedReducedAbove);
        UseScenePainter(batched ? ScenePainter::Batched : ScenePainter::Literal);
        // Started as the programs start, so that F5 reads the same files again.
        const std::string band = GetParam().band;
        std::string commandLine = (band.empty() ? "" : "Filter=" + band + " ") + prefix.substr(0, prefix.size() - 1);
        StartProgram(commandLine.data());
        EXPECT_GT(plotState.pointCount, 0) << commandLine;
        std::vector<Picture> pictures;
        for (const Step& step : Gestures()) {
            step.act();
            PaintWindow();
            pictures.push_back(ReadOffscreenPixels());
            if (leftOut != nullptr) leftOut->push_back(LinesLeftOut());
        }
        return pictures;
    }
};

TEST_P(BatchedScene, DrawsTheLiteralPictureAfterEveryGesture) {
    const std::vector<Picture> literal = Pictures(false);
    std::vector<int64_t> leftOut;
    const std::vector<Picture> batched = Pictures(true, &leftOut);
    const std::vector<Step> steps = Gestures();
    ASSERT_EQ(literal.size(), steps.size());
    ASSERT_EQ(batched.size(), steps.size());
    const bool generated = GetParam().exports.empty();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].name);
        ASSERT_EQ(literal[i].rgb.size(), batched[i].rgb.size());
        const int differing = DifferingPixels(literal[i], batched[i]);
        EXPECT_EQ(differing, 0);
        if (differing != 0) {
            std::string tag = std::string(GetParam().name) + "_step" + std::to_string(i);
            WritePng(literal[i], tag + "_literal.png");
            WritePng(batched[i], tag + "_batched.png");
        }
        EXPECT_GE(leftOut[i], 0);
        if (steps[i].holds == Holds::Whole && !generated) {
            EXPECT_EQ(leftOut[i], 0) << "a part of the scene was shown";
        }
        if (steps[i].holds == Holds::PartOfLargeSeries && generated) {
            EXPECT_GT(leftOut[i], 0) << "nothing culled";
        }
    }
    // The steps show different pictures: the comparison is not between blank buffers.
    EXPECT_NE(DifferingPixels(literal.front(), literal[2]), 0) << "Z changed nothing";
    EXPECT_NE(DifferingPixels(literal[6], literal[7]), 0) << "the drag moved nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Stars, BatchedScene,
    ::testing::Values(Star{"alfOri_with_2023", {"alfOri_2010-2026.csv", "alfOri_2023.csv"}, "Vis."},
                      Star{"alfOri_no_band", {"alfOri_2010-2026.csv"}, ""},
                      Star{"TUMi", {"TUMi_1995-2017.csv"}, ""}, Star{"SSCyg", {"SSCyg_1963-1981_headerless.csv"}, ""},
                      Star{"alfOri_cut", {"alfOri_cut.csv", "alfOri_2023.csv"}, "V"},
                      Star{"generated_million", {}, "V"}),
    [](const ::testing::TestParamInfo<Star>& star) { return std::string(star.param.name); });

}  // namespace
