// A scene list shaped like the plot's (grid lines and labels, then series of joining segments with
// a diamond at every run start), compiled and painted with and without the repeated state calls.
// Reports microseconds per primitive. Built twice: against the recording GL, and against Mesa.
#include "draw/font_palette.h"
#include "draw/gl.h"
#include "draw/journal.h"
#include "draw/literal_painter.h"
#include "draw/primitives.h"
#include "draw/scene.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#if defined(LUMICURVE_BENCH_MESA)
#include "pixels/offscreen.h"
#endif
#include "support/program_reset.h"

namespace {

constexpr int RunLength = 8;  // joining segments per run of a series

void Prepare() {
#if defined(LUMICURVE_BENCH_MESA)
    static const bool opened = OpenOffscreen(804, 585);
    if (!opened) std::fprintf(stderr, "no offscreen Mesa context\n");
    glViewport(0, 0, 804, 585);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 4095, 0, 4095, -1, 1);
    glMatrixMode(GL_MODELVIEW);
#endif
    ResetProgramForTests();
    BuildFontAndPalette();
}

// Returns the number of primitives drawn.
int64_t ComposeScene(int64_t observations) {
    OpenSceneList();
    int64_t primitives = 0;
    DrawStyle grid{35, 2, 0, 3, 0, 0};
    for (int i = 0; i < 24; ++i) {
        const float y = 100.0f + 160.0f * i;
        const Vertex line[] = {{0, y}, {4095, y}};
        DrawPolyline(line, 2, grid);
        DrawText(Vertex{40, y}, 5, "12.50", DrawStyle{1, 1, 0, 2, 0, 1}, 1.37f);
        primitives += 2;
    }
    const int series = observations > 1000 ? 2 : 1;
    for (int s = 0; s < series; ++s) {
        const DrawStyle curve{5 + s, 1, 0, 3, 0, 1 + s};
        const int64_t count = s == 0 ? 300 : observations;
        for (int64_t i = 0; i < count; ++i) {
            const float x = static_cast<float>(i % 4000);
            const float y = 1000.0f + static_cast<float>((i * 37) % 2000);
            if (i % RunLength == 0) {
                const Vertex diamond[] = {{x - 12, y}, {x, y - 12}, {x + 12, y}, {x, y + 12}};
                FillPolygon(diamond, 4, curve);
            } else {
                const Vertex segment[] = {{x - 1, y - 5}, {x, y}};
                DrawPolyline(segment, 2, curve);
            }
            ++primitives;
        }
    }
    CloseSceneList();
    return primitives;
}

void Paint() {
    glClear(GL_COLOR_BUFFER_BIT);
    glCallList(SceneList);
    RestoreSceneJournal();
    glFinish();
}

void PerPrimitive(benchmark::State& state, int64_t primitives) {
    // Shown as time per primitive (e.g. "1.3us").
    state.counters["per_primitive"] = benchmark::Counter(
        static_cast<double>(primitives) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["primitives"] = static_cast<double>(primitives);
}

// Compiling the scene: what our own code and the GL's list building cost per rebuild.
void BM_ComposeScene(benchmark::State& state) {
    Prepare();
    SkipRepeatedStateCalls(state.range(1) != 0);
    int64_t primitives = 0;
    for (auto _ : state) primitives = ComposeScene(state.range(0));
    PerPrimitive(state, primitives);
    SkipRepeatedStateCalls(true);
}

// Replaying the compiled scene: the paint.
void BM_PaintScene(benchmark::State& state) {
    Prepare();
    SkipRepeatedStateCalls(state.range(1) != 0);
    const int64_t primitives = ComposeScene(state.range(0));
    for (auto _ : state) Paint();
    PerPrimitive(state, primitives);
    SkipRepeatedStateCalls(true);
}

// One animation tick's share of the primitives: compose, then paint.
void BM_Tick(benchmark::State& state) {
    Prepare();
    SkipRepeatedStateCalls(state.range(1) != 0);
    int64_t primitives = 0;
    for (auto _ : state) {
        primitives = ComposeScene(state.range(0));
        Paint();
    }
    PerPrimitive(state, primitives);
    SkipRepeatedStateCalls(true);
}

// Arguments: observations of the other series, and 1 to leave out repeated state calls.
void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"others", "skip"});
    for (int64_t others : {10000, 100000}) {
        for (int64_t skip : {0, 1}) b->Args({others, skip});
    }
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ComposeScene)->Apply(Sizes);
BENCHMARK(BM_PaintScene)->Apply(Sizes);
BENCHMARK(BM_Tick)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
