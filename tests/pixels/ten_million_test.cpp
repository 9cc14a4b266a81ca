// A star of 10,000,000 observations, reduced for its view, against the literal list on real Mesa:
// the first view, zooms, a drag, B and H, C and a sweep, each picture byte-equal. The star is
// placed in the observation columns as the loader leaves them (no file of a gigabyte to write and
// read): a dense first series in runs of 500, a second in time order with a break every 1,000, and
// a third of 100,000 at random times, out of order. Lean on purpose: every step draws ten million
// primitives on the literal path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/array_pool.h"
#include "data/observation_loader.h"
#include "draw/journal.h"
#include "draw/scene.h"
#include "pixels/offscreen.h"
#include "pixels/typed_keys.h"
#include "plot/pixel_reduction.h"
#include "plot/scene_rebuild.h"
#include "support/program_reset.h"
#include "window/backend.h"

namespace {

constexpr int Width = 788;
constexpr int Height = 546;

// Under the address sanitizer a hundredth of the star, reduced above a hundredth of the count.
#if defined(__SANITIZE_ADDRESS__)
constexpr int32_t Scale = 1;
#else
constexpr int32_t Scale = 100;
#endif
constexpr int32_t Counts[3] = {69000 * Scale, 30000 * Scale, 1000 * Scale};

void PlaceStar() {
    ResetProgramForTests();
    ReduceScenesAboveForTests(ReducedAbove * Scale / 100);
    PlotState& state = plotState;
    SetViewingDefaults(state);
    const int32_t total = Counts[0] + Counts[1] + Counts[2];
    PoolIndex magnitudes = 0;
    state.timeBase = RequestArray(total + 5, ObservationColumns, magnitudes);
    state.magnitudeBase = magnitudes;
    double* t = PoolDouble(state.timeBase);
    double* m = PoolDouble(state.magnitudeBase);
    std::mt19937 random(10000000u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double time = 44000.0;
    for (int32_t i = 0; i < Counts[0]; ++i) {
        time += i % 500 == 0 ? 0.05 : 0.00007 * 100 / Scale;
        t[i] = time;
        m[i] = 8.0 + 1.5 * std::sin(time * 2.1) + 0.2 * unit(random);
    }
    const double span = time - 44000.0;
    time = 44000.0 - 3.0;
    for (int32_t i = Counts[0]; i < Counts[0] + Counts[1]; ++i) {
        time += i % (1000 * Scale) == 0 ? 5.0 : span / Counts[1] * 0.8;
        t[i] = time;
        m[i] = 9.0 + std::cos(time * 0.09) + 0.3 * unit(random);
    }
    for (int32_t i = Counts[0] + Counts[1]; i < total; ++i) {
        t[i] = 44000.0 + span * unit(random);
        m[i] = 6.0 + 6.0 * unit(random);
    }
    state.seriesCount = 3;
    state.seriesStart[1] = 0;
    state.seriesStart[2] = Counts[0];
    state.seriesStart[3] = Counts[0] + Counts[1];
    state.seriesStart[4] = total;
    state.pointCount = state.visibleCount = Counts[0];
    state.visibleFirst = 0;
    PoolIndex unused = 0;
    state.vertexBase = RequestArray(3, VertexScratch, unused);
}

struct Step {
    const char* name;
    std::function<void()> act;
};

std::vector<Step> Steps() {
    return {
        {"first frame", [] {
             HandleCreate();
             HandleSize(false, Width, Height);
         }},
        {"Z", [] { TypeKey('Z'); }},
        {"drag in progress", [] {
             HandleButton(ButtonRightDown, 400, 270);
             HandlePointerMove(331, 244);
         }},
        {"drag released", [] { HandleButton(ButtonRightUp, 331, 244); }},
        {"Z again", [] { TypeKey('Z'); }},
        {"H", [] { TypeKey('H'); }},
        {"B", [] { TypeKey('B'); }},
        {"C", [] { TypeKey('C'); }},
        {"K and a tick", [] {
             TypeKey('K');
             HandleTimerTick();
         }},
        {"S", [] { TypeKey('S'); }},
        {"R", [] { TypeKey('R'); }},
    };
}

std::vector<Picture> Pictures(bool batched) {
    PlaceStar();
    UseScenePainter(batched ? ScenePainter::Batched : ScenePainter::Literal);
    std::vector<Picture> pictures;
    for (const Step& step : Steps()) {
        step.act();
        PaintWindow();
        pictures.push_back(ReadOffscreenPixels());
    }
    return pictures;
}

TEST(TenMillionObservations, ReducedForTheirViewDrawTheLiteralPicture) {
    ASSERT_TRUE(OpenOffscreen(Width, Height)) << "no offscreen Mesa context";
    const std::vector<Picture> literal = Pictures(false);
    const std::vector<Picture> reduced = Pictures(true);
    EXPECT_GT(Journal().sceneJournalLength, ReducedAbove * Scale / 100);
    const std::vector<Step> steps = Steps();
    ASSERT_EQ(literal.size(), steps.size());
    ASSERT_EQ(reduced.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].name);
        const int differing = DifferingPixels(literal[i], reduced[i]);
        EXPECT_EQ(differing, 0);
        if (differing != 0) {
            WritePng(literal[i], "ten_million_step" + std::to_string(i) + "_literal.png");
            WritePng(reduced[i], "ten_million_step" + std::to_string(i) + "_reduced.png");
        }
    }
    EXPECT_NE(DifferingPixels(literal[0], literal[1]), 0) << "Z changed nothing";
    EXPECT_NE(DifferingPixels(literal[6], literal[7]), 0) << "C changed nothing";
    UseScenePainter(ScenePainter::Literal);
    CloseOffscreen();
    ResetProgramForTests();
}

}  // namespace
