// The reduction of large scenes against the literal list, on real Mesa, for series of every
// shape the rule must hold for: dense runs inside each pixel column, runs broken every few hundred
// observations, magnitudes on a coarse step (visual estimates), the same filling every row with
// times a little out of order, every observation a run of its own, a series in falling time order
// and one in no order at all, and in the phase view (two diamonds of every observation, in no
// order of phase) a star folded on its period and one on another, and with limit marks, grey
// discrepant observations and error bars among the others, in the time and the phase view. Each
// star has more observations than a scene is drawn whole with; its first frame and two zooms are
// drawn both ways.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "draw/journal.h"
#include "draw/scene.h"
#include "pixels/offscreen.h"
#include "pixels/typed_keys.h"
#include "plot/pixel_reduction.h"
#include "plot/plot_composition.h"
#include "plot/scene_rebuild.h"
#include "startup/startup.h"
#include "support/program_reset.h"
#include "window/backend.h"

namespace {

namespace fs = std::filesystem;

constexpr int Width = 788;
constexpr int Height = 546;

// Under the address sanitizer Mesa's compile of a literal list is slow: a tenth of the stars, and
// scenes reduced above a tenth of the usual count.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Observations = 21000;
constexpr int64_t ReducedBeyond = ReducedAbove / 10;
#else
constexpr int Observations = 210000;
constexpr int64_t ReducedBeyond = ReducedAbove;
#endif

struct Shape {
    const char* name;
    // Day and magnitude of observation i of n, for the first file and, when given, the second.
    std::function<void(int i, int n, std::mt19937& random, double& day, double& magnitude)> first;
    std::function<void(int i, int n, std::mt19937& random, double& day, double& magnitude)> second;
    const char* after = "";  // the words after the star name
    // Whether the file says more of its observations: every seventh a fainter-than, every
    // eleventh discrepant, uncertainties of five sizes.
    bool marked = false;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

double Unit(std::mt19937& random) { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }

// Observations 0.0002 days apart, on a slow wave with noise.
void DenseRuns(int i, int, std::mt19937& r, double& day, double& m) {
    day = 44000.0 + i * 0.0002;
    m = 8.0 + 1.5 * std::sin(day * 0.7) + 0.3 * Unit(r);
}

// Visual estimates: magnitudes on steps of 0.1, at times a little irregular.
void VisualSteps(int i, int, std::mt19937& r, double& day, double& m) {
    day = 44000.0 + i * 0.003 + 0.002 * Unit(r);
    m = std::round((6.0 + 2.0 * std::sin(day * 0.05) + 0.6 * Unit(r)) * 10.0) / 10.0;
}

// A star of period 0.9 days.
void PeriodicOn0Point9Days(int i, int, std::mt19937& r, double& day, double& m) {
    day = 44000.0 + i * 0.013 + 0.01 * Unit(r);
    m = 8.0 + 1.5 * std::sin(day * 2.0 * M_PI / 0.9) + 0.2 * Unit(r);
}

void WriteSeries(const fs::path& file, const std::function<void(int, int, std::mt19937&, double&, double&)>& place,
                 int n, bool marked) {
    std::ofstream out(file, std::ios::binary);
    out << (marked ? "JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code,Comment Code(s),Comp Star 1,"
                     "Comp Star 2,Charts,Comments,Transfomed,Airmass,Validation Flag\n"
                   : "JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code\n");
    std::mt19937 random(417u);
    char line[128];
    for (int i = 0; i < n; ++i) {
        double day = 0.0, magnitude = 0.0;
        place(i, n, random, day, magnitude);
        if (marked) {
            std::snprintf(line, sizeof line, "24%.6f,%s%.4f,%.3f,,V,OBS,,,,,,,,%s\n", day + 15019.5,
                          i % 7 == 3 ? "<" : "", magnitude, 0.005 + 0.02 * (i % 5), i % 11 == 5 ? "T" : "Z");
        } else {
            std::snprintf(line, sizeof line, "24%.6f,%.4f,0.01,,V,OBS\n", day + 15019.5, magnitude);
        }
        out << line;
    }
}

class PixelReduction : public ::testing::TestWithParam<Shape> {
protected:
    fs::path folder;

    void SetUp() override {
        ASSERT_TRUE(OpenOffscreen(Width, Height)) << "no offscreen Mesa context";
        folder = fs::path(::testing::TempDir()) / ("lumicurve_reduction_" + std::string(GetParam().name) + "_" +
                                                   std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteSeries(folder / "star_1", GetParam().first, Observations, GetParam().marked);
        if (GetParam().second) WriteSeries(folder / "star_2", GetParam().second, Observations, GetParam().marked);
    }

    void TearDown() override {
        UseScenePainter(ScenePainter::Literal);
        CloseOffscreen();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The pictures of the first view and two zooms, and the scene's journal at each.
    struct Views {
        std::vector<Picture> pictures;
        std::vector<int32_t> journals;
    };

    Views Pictures(bool batched) {
        ResetProgramForTests();
        ReduceScenesAboveForTests(ReducedBeyond);
        UseScenePainter(batched ? ScenePainter::Batched : ScenePainter::Literal);
        std::string commandLine = (folder / "star").string() + GetParam().after;
        StartProgram(commandLine.data());
        Views views;
        HandleCreate();
        HandleSize(false, Width, Height);
        EXPECT_GT(DrawnObservations(plotState), ReducedBeyond);
        for (const char* keys : {"", "ZZZ", "ZZZZZZZZ"}) {
            TypeKeys(keys);
            PaintWindow();
            views.pictures.push_back(ReadOffscreenPixels());
            views.journals.push_back(Journal().sceneJournalLength);
        }
        return views;
    }
};

TEST_P(PixelReduction, DrawsTheLiteralPicture) {
    const Views literalViews = Pictures(false);
    const Views reducedViews = Pictures(true);
    const std::vector<Picture>& literal = literalViews.pictures;
    const std::vector<Picture>& reduced = reducedViews.pictures;
    ASSERT_EQ(literal.size(), reduced.size());
    for (std::size_t i = 0; i < literal.size(); ++i) {
        SCOPED_TRACE("view " + std::to_string(i));
        // What the reduction leaves out is journalled as the whole scene would have journalled it.
        EXPECT_EQ(reducedViews.journals[i], literalViews.journals[i]);
        const int differing = DifferingPixels(literal[i], reduced[i]);
        EXPECT_EQ(differing, 0);
        if (differing != 0) {
            const std::string tag = std::string(GetParam().name) + "_view" + std::to_string(i);
            WritePng(literal[i], tag + "_literal.png");
            WritePng(reduced[i], tag + "_reduced.png");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PixelReduction,
    ::testing::Values(
        Shape{"dense_runs",
              DenseRuns,
              nullptr},
        Shape{"runs_broken_every_500",
              [](int i, int, std::mt19937& r, double& day, double& m) {
                  day = 44000.0 + (i / 500) * 0.085 + (i % 500) * 0.00007;
                  m = 8.0 + 1.5 * std::sin(day * 2.1) + 0.2 * Unit(r);
              },
              nullptr},
        Shape{"visual_steps",
              VisualSteps,
              nullptr},
        // As the bench generator's exports: visual estimates on twelve steps in every column, and
        // times written to four decimals or to five, which puts some a little out of order.
        Shape{"visual_estimates_with_times_of_mixed_precision",
              [](int i, int, std::mt19937& r, double& day, double& m) {
                  day = 44000.0 + i * 0.005 + 0.00001 * (r() % 100);
                  if (i % 3 == 0) day = std::round(day * 1e4) / 1e4;
                  m = 0.2 + 0.1 * (r() % 12);
              },
              nullptr},
        Shape{"every_observation_a_run",
              [](int i, int, std::mt19937& r, double& day, double& m) {
                  day = 44000.0 + i * 0.05;
                  m = 9.0 + std::cos(day * 0.01) + 0.5 * Unit(r);
              },
              nullptr},
        Shape{"falling_second_series",
              [](int i, int, std::mt19937& r, double& day, double& m) {
                  day = 44000.0 + i * 0.001;
                  m = 8.0 + 0.5 * Unit(r);
              },
              [](int i, int n, std::mt19937& r, double& day, double& m) {
                  day = 44000.0 + (n - i) * 0.0012;
                  m = 9.0 + std::sin(day) + 0.4 * Unit(r);
              }},
        Shape{"second_series_in_no_order",
              [](int i, int, std::mt19937& r, double& day, double& m) {
                  day = 44000.0 + i * 0.001;
                  m = 8.0 + 0.5 * Unit(r);
              },
              [](int, int, std::mt19937& r, double& day, double& m) {
                  day = 44000.0 + 200.0 * Unit(r);
                  m = 7.0 + 4.0 * Unit(r);
              }},
        Shape{"folded_on_its_period",
              PeriodicOn0Point9Days,
              nullptr, " Period=0.9"},
        Shape{"visual_steps_folded_on_another_period",
              VisualSteps,
              [](int i, int, std::mt19937& r, double& day, double& m) {
                  day = 44100.0 + i * 0.002;
                  m = 9.0 + 0.5 * Unit(r);
              },
              " Period=12.25 Epoch=2459000.5"},
        // Limit marks, grey and bars: some observations of each series drawn unlike the others.
        Shape{"dense_runs_with_limits_grey_and_bars",
              DenseRuns,
              nullptr, " Fainter=mark Discrepant=grey Errors=on", true},
        Shape{"visual_steps_with_limits_grey_and_bars",
              VisualSteps,
              [](int i, int, std::mt19937& r, double& day, double& m) {
                  day = 44100.0 + i * 0.002;
                  m = 9.0 + 0.5 * Unit(r);
              },
              " Fainter=mark Discrepant=grey Errors=on", true},
        Shape{"folded_with_limits_grey_and_bars",
              PeriodicOn0Point9Days,
              nullptr, " Period=0.9 Fainter=mark Discrepant=grey Errors=on", true}),
    [](const ::testing::TestParamInfo<Shape>& shape) { return std::string(shape.param.name); });

}  // namespace
