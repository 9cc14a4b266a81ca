// The interaction handler, fed a sequence of mouse (the middle button too), key, tick, resize, minimise and paint events on
// a loaded real star (two series), or on a star whose first series is empty. After every event the
// plot state keeps its rules, every computed number stays finite and GL is left at rest.
// fuzz_interaction draws the scene as the literal list; fuzz_batched_interaction, built from this
// file with LUMICURVE_FUZZ_BATCHED, as the batched scene the viewers draw, culled while a sweep
// runs, and for every input whose first byte has bit 2 set reduced for its view as a scene of
// more than 200,000 observations is (the threshold lowered to none). Two targets rather than one: the batched one rebuilds its scene for every input and runs
// at about half the rate.
//
// Each star is started once per process, as the program starts (load, font and palette lists,
// first size); before each input everything that start-up left is put back: the plot state, the
// observation columns of the pool, the primitive journal, the window module's sizes and pointer
// factors, the button and gesture state, the platform record and the checking GL's lists. The
// batched scene is recorded in the draw module, which keeps no copy of it: it is built again from
// the restored state, as any rebuild builds it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/observation_loader.h"
#include "draw/journal.h"
#include "draw/primitives.h"
#include "draw/scene.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/gl_checker.h"
#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "plot/pixel_reduction.h"
#include "plot/scene_rebuild.h"
#include "support/platform_double.h"
#include "support/program_reset.h"
#include "window/backend.h"
#include "window/view.h"
#include "window/window_core.h"

namespace {

// So that even the longest input takes about a millisecond under the sanitizers.
constexpr int MaxEvents = 64;
const char Keys[] = "+-BCHKRSZbchkrsz";

// What one start-up leaves behind.
struct StartedStar {
    bool batched;
    PlotState state;
    std::vector<double> times, magnitudes;  // every series, as loaded
    int32_t vertexCapacity;                 // the vertex scratch the load asked for
    JournalState journal;
    WindowView view;
    int32_t buttonState;
    Gesture gesture;
    glcheck::Context gl;
};

const std::string& StarPrefix() {
    static const std::string prefix = [] {
        std::string p = ScratchFolder() + "/alfOri_";
        std::filesystem::copy_file(LUMICURVE_FIXTURES "/alfOri_2023.csv", p + "1");
        std::filesystem::copy_file(LUMICURVE_FIXTURES "/alfOri_cut.csv", p + "2");
        return p;
    }();
    return prefix;
}

// A start-up as the program makes it: load, create, first size.
StartedStar Start(bool emptyFirstSeries) {
    const bool batched = LUMICURVE_FUZZ_BATCHED != 0;
    ResetProgramForTests();
    UseScenePainter(batched ? ScenePainter::Batched : ScenePainter::Literal);
    std::snprintf(plotState.filePrefix, sizeof plotState.filePrefix, "%s", StarPrefix().c_str());
    // No "Z" observation exists in the first file, so Filter=Z leaves the first series empty.
    std::strcpy(plotState.bandName, emptyFirstSeries ? "Z" : "");
    Require(LoadObservations(plotState) == 1, "the star's files open");
    HandleCreate();
    HandleSize(false, 796, 558);
    Require(glcheck::AtRest(), "GL is at rest after the start-up");

    const int32_t stored = plotState.seriesStart[plotState.seriesCount + 1];
    Require(stored > 0, "the star holds observations");
    const double* times = PoolDouble(plotState.timeBase);
    const double* magnitudes = PoolDouble(plotState.magnitudeBase);
    return StartedStar{batched,
                       plotState,
                       std::vector<double>(times, times + stored),
                       std::vector<double>(magnitudes, magnitudes + stored),
                       static_cast<int32_t>(PoolCapacity(VertexScratch)),
                       Journal(),
                       CurrentView(),
                       CurrentButtonState(),
                       CurrentGesture(),
                       glcheck::Current()};
}

// The other start-up (which begins from an empty pool) and later inputs may have moved the pool's
// blocks or left them smaller, so the indices are taken from the pool as it is now, with room for
// this star's observations and vertices, and the observations are written back into it.
void Restore(const StartedStar& s, bool reduced) {
    plotState = s.state;
    PoolIndex unusedColumn = 0;
    plotState.timeBase =
        RequestArray(static_cast<int32_t>(s.times.size()), ObservationColumns, plotState.magnitudeBase);
    plotState.vertexBase = RequestArray(s.vertexCapacity, VertexScratch, unusedColumn);
    std::memcpy(PoolDouble(plotState.timeBase), s.times.data(), s.times.size() * sizeof(double));
    std::memcpy(PoolDouble(plotState.magnitudeBase), s.magnitudes.data(), s.magnitudes.size() * sizeof(double));
    RestoreJournalForTests(s.journal);
    RestoreViewForTests(s.view);
    RestoreButtonStateForTests(s.buttonState);
    RestoreGestureForTests(s.gesture);
    HandleMiddleButton(false, 0, 0);  // the readout of the input before
    ResetPlatformRecord();
    glcheck::Current() = s.gl;
    UseScenePainter(s.batched ? ScenePainter::Batched : ScenePainter::Literal);
    ReduceScenesAboveForTests(s.batched && reduced ? 0 : ReducedAbove);
    if (s.batched) RebuildScene(plotState);
}

const StartedStar& Star(bool emptyFirstSeries) {
    static const StartedStar* const stars = [] {
        static const StartedStar started[2] = {Start(false), Start(true)};
        return started;
    }();
    return stars[emptyFirstSeries ? 1 : 0];
}

// P saves a new picture file at every press and never overwrites one: a campaign would fill the
// scratch folder. Saving has tests of its own; here P becomes the next character, which is no key.
unsigned NotSaving(uint8_t c) { return c == 'P' || c == 'p' ? c + 1u : c; }

void Apply(uint8_t op, uint8_t a, uint8_t b) {
    const unsigned x = a * 4u, y = b * 3u;
    switch (op % 13) {
    case 0: HandleButton(ButtonLeftDown, x, y); break;
    case 1: HandleButton(ButtonLeftUp, x, y); break;
    case 2: HandleButton(ButtonRightDown, x, y); break;
    case 3: HandleButton(ButtonRightUp, x, y); break;
    case 4: HandlePointerMove(x, y); break;
    case 5: HandleTypedChar(b & 1 ? static_cast<unsigned>(Keys[a % (sizeof Keys - 1)]) : NotSaving(a)); break;
    case 6: HandleTimerTick(); break;
    case 7: HandleSize(false, a * 4, b * 3); break;
    case 8: HandleSize(true, 0, 0); break;
    case 9: HandleKeyDown(a & 1 ? KeyShift : KeyCapsLock); break;
    case 10: HandleKeyUp(a % 3 == 0 ? KeyShift : a % 3 == 1 ? KeyCapsLock : 'A'); break;
    case 11: HandleMiddleButton(a & 1, x, y); break;
    default: PaintWindow(); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Restore(Star(data[0] & 1), (data[0] & 2) != 0);
    RequirePlotInvariants();
    int events = 0;
    for (std::size_t i = 1; i + 2 < size && events < MaxEvents; i += 3, ++events) {
        Apply(data[i], data[i + 1], data[i + 2]);
        RequirePlotInvariants();
        Require(Journal().journalLength <= Journal().sceneJournalLength + 2, "the overlay journals at most the readout's square and one cross");
        Require(glcheck::AtRest(), "GL is at rest between messages");
    }
    return 0;
}
