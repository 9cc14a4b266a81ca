// The batched scene against the literal list, on real Mesa: the same gestures go through the
// programs' own input handling twice, once drawing the literal list and once the batches (culled
// at paint, the picture kept between unchanged paints), and the picture after every step must be
// byte-equal. Run for every real export and for a generated star of 1,000,000 observations in three
// series, the third out of time order.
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
#include "data/observation_loader.h"
#include "draw/primitives.h"
#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "pixels/offscreen.h"
#include "plot/plot_mapping.h"
#include "support/platform_double.h"
#include "support/program_reset.h"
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

// 1,000,000 observations over 30 days: a dense first series of 400,000 in runs of 500 (so that a
// few pixels of zoom hold under a day, and the sweep reaches the end in a few ticks), a second of
// 300,000 in time order with a five-day break every 1,000, and a third of 300,000 at random times
// and magnitudes, out of order, whose joins cross the whole plot.
void WriteGeneratedStar(const fs::path& folder) {
    std::mt19937 random(20261222u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double start = 44000.0;
    {
        std::ofstream out(folder / "gen_1", std::ios::binary);
        out << "JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code\n";
        double t = start;
        for (int i = 0; i < 4000 * StarScale; ++i) {
            t += i % 500 == 0 ? 0.05 : 0.00007;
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

// The pixel column of the first series' last observation in the view now shown.
unsigned LastObservationColumn() {
    const PlotState& s = plotState;
    const double t = *PoolDouble(s.timeBase + s.pointCount - 1);
    const double x = DataToPlotUnits(s, 0, t);
    return static_cast<unsigned>(std::lround(x / unitsPerPixelX));
}

void TypeKey(char c) {
    HandleKeyDown(c);
    HandleTypedChar(static_cast<unsigned char>(c));
    HandleKeyUp(c);
}

struct Step {
    std::string name;
    std::function<void()> act;
};

std::vector<Step> Gestures() {
    std::vector<Step> steps;
    auto add = [&](std::string name, std::function<void()> act) { steps.push_back({std::move(name), std::move(act)}); };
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
        for (int i = 0; i < 400 && plotState.animationState == AnimRunning; ++i) HandleTimerTick();
        ASSERT_EQ(plotState.animationState, AnimEndPause);
    });
    add("tick after the pause", [] { HandleTimerTick(); });
    for (int i = 0; i < 3; ++i) add("tick", [] { HandleTimerTick(); });
    add("S", [] { TypeKey('S'); });
    add("drag after S pressed", [] { HandleButton(ButtonRightDown, 200, 300); });
    add("drag after S in progress", [] { HandlePointerMove(520, 180); });
    add("drag after S released", [] { HandleButton(ButtonRightUp, 540, 170); });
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
    }

    void TearDown() override {
        batchScene = false;
        CloseOffscreen();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The picture after each gesture, drawn one way.
    std::vector<Picture> Pictures(bool batched) {
        ResetProgramForTests();
        batchScene = batched;
        std::snprintf(plotState.filePrefix, sizeof plotState.filePrefix, "%s", prefix.c_str());
        std::snprintf(plotState.bandName, sizeof plotState.bandName, "%s", GetParam().band);
        EXPECT_EQ(LoadObservations(plotState), 1);
        std::vector<Picture> pictures;
        for (const Step& step : Gestures()) {
            step.act();
            PaintWindow();
            pictures.push_back(ReadOffscreenPixels());
        }
        return pictures;
    }
};

TEST_P(BatchedScene, DrawsTheLiteralPictureAfterEveryGesture) {
    const std::vector<Picture> literal = Pictures(false);
    const std::vector<Picture> batched = Pictures(true);
    const std::vector<Step> steps = Gestures();
    ASSERT_EQ(literal.size(), steps.size());
    ASSERT_EQ(batched.size(), steps.size());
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
