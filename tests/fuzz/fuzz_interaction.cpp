// The interaction handler, fed a sequence of mouse (the middle button and the wheel too), key (the
// arrows, Home, Backspace, J and T among them, and any typed character but P: O and L too), tick, resize, minimise, paint and F5 events on a
// loaded real star (two series), or on a star whose first series is empty, each also folded on a
// period and shown first in its phase view. F5 first puts one of four first files in place (the
// whole one, one cut to nine observations, one without an observation, none), so that the star
// read again may be shorter than the one whose indices the readout's mark, the sweep or a gesture
// still hold. After every event the plot state keeps its rules, every computed number stays
// finite, GL is left at rest and Backspace steps back exactly one remembered view of the view
// shown when it may.
// fuzz_interaction draws the scene as the literal list; fuzz_batched_interaction, built from this
// file with LUMICURVE_FUZZ_BATCHED, as the batched scene the viewers draw, culled while a sweep
// runs, and for every input whose first byte has bit 2 set reduced for its view as a scene of
// more than 200,000 observations is (the threshold lowered to none). Two targets rather than one:
// the batched one rebuilds its scene for every input and runs at about half the rate.
//
// Each star is started once per process, as the program starts (load, font and palette lists,
// first size); before each input everything that start-up left is put back: the plot state, the
// observation columns of the pool, the primitive journal, the window module's sizes and pointer
// factors, the button and gesture state (the wheel's parts of a notch and Shift too), the views
// remembered, the options, the fold and the view shown, what the start-up was given (F5 reads the
// star with it), the platform record and the checking GL's lists. The
// batched scene is recorded in the draw module, which keeps no copy of it: it is built again from
// the restored state, as any rebuild builds it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/array_pool.h"
#include "data/observation_loader.h"
#include "data/observation_marks.h"
#include "data/shown_observations.h"
#include "draw/journal.h"
#include "draw/primitives.h"
#include "draw/scene.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/gl_checker.h"
#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "interaction/view_commands.h"
#include "plot/phase_fold.h"
#include "plot/plot_composition.h"
#include "plot/pixel_reduction.h"
#include "plot/scene_rebuild.h"
#include "plot/view_options.h"
#include "startup/startup.h"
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
    bool folded;
    PlotState state;
    std::vector<double> times, magnitudes;  // every series, as loaded
    std::vector<ObservationMarks> marks;
    int32_t vertexCapacity;                 // the vertex scratch the load asked for
    JournalState journal;
    WindowView view;
    int32_t buttonState;
    Gesture gesture;
    ViewOptions options;
    ShownObservations shown;  // F and D leave observations out, which the state of the start-up holds
    StartedWith started;
    glcheck::Context gl;
};

// The first files F5 may find, kept beside the star: the whole export, its header and first nine
// lines, its header alone.
const char* const FirstFileVersions[] = {"whole", "cut", "header"};

void WriteFirstLines(const std::string& from, const std::string& to, int lines) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    std::string line;
    for (int i = 0; i < lines && std::getline(in, line); ++i) out << line << "\n";
}

const std::string& StarPrefix() {
    static const std::string prefix = [] {
        const std::string folder = ScratchFolder();
        std::filesystem::copy_file(LUMICURVE_FIXTURES "/alfOri_2023.csv", folder + "/whole");
        WriteFirstLines(LUMICURVE_FIXTURES "/alfOri_2023.csv", folder + "/cut", 10);
        WriteFirstLines(LUMICURVE_FIXTURES "/alfOri_2023.csv", folder + "/header", 1);
        std::filesystem::copy_file(LUMICURVE_FIXTURES "/alfOri_2023.csv", folder + "/alfOri_1");
        std::filesystem::copy_file(LUMICURVE_FIXTURES "/alfOri_cut.csv", folder + "/alfOri_2");
        return folder + "/alfOri_";
    }();
    return prefix;
}

// F5 with first file `version` of FirstFileVersions, or with none past their end.
void ReloadWithFirstFile(unsigned version) {
    const std::string first = StarPrefix() + "1";
    std::filesystem::remove(first);
    if (version < std::size(FirstFileVersions)) {
        std::filesystem::create_hard_link(ScratchFolder() + "/" + FirstFileVersions[version], first);
    }
    HandleKeyDown(KeyF5);
}

// A start-up as the program makes it: command line (with a period of a few days for a folded
// star, phase 0 at its brightest observation) and load, create, first size.
StartedStar Start(bool emptyFirstSeries, bool folded) {
    const bool batched = LUMICURVE_FUZZ_BATCHED != 0;
    ResetProgramForTests();
    UseScenePainter(batched ? ScenePainter::Batched : ScenePainter::Literal);
    // No "Z" observation exists in the first file, so Filter=Z leaves the first series empty.
    const std::string star = StarPrefix().substr(0, StarPrefix().size() - 1);
    std::string commandLine = (emptyFirstSeries ? "Filter=Z " + star : star) + (folded ? " Period=2.7" : "");
    StartProgram(commandLine.data());
    Require(plotState.seriesCount == 2, "the star's files open");
    Require(PhaseViewShown() == folded, "a folded star starts in its phase view");
    HandleCreate();
    HandleSize(false, 796, 558);
    Require(glcheck::AtRest(), "GL is at rest after the start-up");

    const int32_t stored = plotState.seriesStart[plotState.seriesCount + 1];
    Require(stored > 0, "the star holds observations");
    const double* times = PoolDouble(plotState.timeBase);
    const double* magnitudes = PoolDouble(plotState.magnitudeBase);
    const ObservationMarks* marks = PoolMarks(plotState.marksBase);
    return StartedStar{batched,
                       folded,
                       plotState,
                       std::vector<double>(times, times + stored),
                       std::vector<double>(magnitudes, magnitudes + stored),
                       std::vector<ObservationMarks>(marks, marks + stored),
                       static_cast<int32_t>(PoolCapacity(VertexScratch)),
                       Journal(),
                       CurrentView(),
                       CurrentButtonState(),
                       CurrentGesture(),
                       CurrentViewOptions(),
                       CurrentShownObservations(),
                       StartedFromForTests(),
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
    plotState.marksBase = PoolColumn(ObservationColumns, 2);
    plotState.vertexBase = RequestArray(s.vertexCapacity, VertexScratch, unusedColumn);
    std::memcpy(PoolDouble(plotState.timeBase), s.times.data(), s.times.size() * sizeof(double));
    std::memcpy(PoolDouble(plotState.magnitudeBase), s.magnitudes.data(), s.magnitudes.size() * sizeof(double));
    std::memcpy(PoolMarks(plotState.marksBase), s.marks.data(), s.marks.size() * sizeof(ObservationMarks));
    RestoreJournalForTests(s.journal);
    RestoreViewForTests(s.view);
    ResetInputMessagesForTests();
    RestoreButtonStateForTests(s.buttonState);
    RestoreGestureForTests(s.gesture);
    ResetViewCommandsForTests();
    SetViewOptions(s.options);
    RestoreShownObservationsForTests(s.shown);
    RestoreStartupForTests(s.started);
    FoldStar(plotState, s.options);
    ShowPhaseView(s.folded);
    HandleMiddleButton(false, 0, 0);  // the readout of the input before
    ResetPlatformRecord();
    glcheck::Current() = s.gl;
    UseScenePainter(s.batched ? ScenePainter::Batched : ScenePainter::Literal);
    ReduceScenesAboveForTests(s.batched && reduced ? 0 : ReducedAbove);
    if (s.batched) RebuildScene(plotState);
}

// Chosen by the first byte: bit 0 the empty first series, bit 1 the fold.
const StartedStar& Star(uint8_t choice) {
    static const StartedStar* const stars = [] {
        static const StartedStar started[4] = {Start(false, false), Start(true, false), Start(false, true),
                                               Start(true, true)};
        return started;
    }();
    return stars[choice & 3];
}

// P saves a new picture file at every press and never overwrites one: a campaign would fill the
// scratch folder. Saving has tests of its own; here P becomes the next character, which is no key.
unsigned NotSaving(uint8_t c) { return c == 'P' || c == 'p' ? c + 1u : c; }

// The ops from here on (24 of the 256) move around the plot; each op below it is one of the
// defined inputs.
constexpr unsigned FirstNavigationOp = 232;

// Backspace as Windows sends it, the key and the typed character 8: it steps back one remembered
// view of the view shown unless the sweep runs or the right button pans, and only when one is
// remembered; the other view's are left alone.
void StepBack() {
    const bool phase = PhaseViewShown();
    const int32_t remembered = (phase ? PhaseViewHistory() : TimeViewHistory()).count;
    const int32_t others = (phase ? TimeViewHistory() : PhaseViewHistory()).count;
    const bool mayStep = plotState.animationState == AnimOff && plotState.panIdle != 0 && remembered > 0;
    HandleKeyDown(KeyBackspace);
    HandleTypedChar(0x08);
    Require(PhaseViewShown() == phase, "Backspace keeps the view shown");
    Require((phase ? PhaseViewHistory() : TimeViewHistory()).count == remembered - (mayStep ? 1 : 0),
            "Backspace steps back one remembered view");
    Require((phase ? TimeViewHistory() : PhaseViewHistory()).count == others, "Backspace keeps the other view's");
}

constexpr int ViewKeys[] = {KeyLeft, KeyUp, KeyRight, KeyDown, KeyHome, KeyBackspace, KeyBackspace, KeyBackspace};

// Chosen by op - FirstNavigationOp: the wheel's turns (parts of a notch, up to two notches either
// way), the arrows, Home, Backspace, J and T.
void ApplyNavigation(unsigned k, uint8_t a, uint8_t b) {
    const unsigned x = a * 4u, y = b * 3u;
    if (k < 12) {
        HandleWheel((static_cast<int>(k) - 6) * 40, x, y);
    } else if (k < 20) {
        const int key = ViewKeys[k - 12];
        if (key == KeyBackspace) StepBack();
        else HandleKeyDown(key);
    } else if (k < 22) {
        HandleTypedChar(k & 1 ? 'J' : 'j');
    } else {
        HandleTypedChar(k & 1 ? 'T' : 't');
    }
}

void Apply(uint8_t op, uint8_t a, uint8_t b) {
    const unsigned x = a * 4u, y = b * 3u;
    if (op >= FirstNavigationOp) {
        ApplyNavigation(op - FirstNavigationOp, a, b);
        return;
    }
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
    // Every sixteenth of these is F5 (the others, Shift and Caps Lock, as the committed seeds have them).
    case 9:
        if (b % 16 == 15) {
            ReloadWithFirstFile((a >> 1) % (std::size(FirstFileVersions) + 1));
        } else {
            HandleKeyDown(a & 1 ? KeyShift : KeyCapsLock);
        }
        break;
    case 10: HandleKeyUp(a % 3 == 0 ? KeyShift : a % 3 == 1 ? KeyCapsLock : 'A'); break;
    case 11: HandleMiddleButton(a & 1, x, y); break;
    default: PaintWindow(); break;
    }
}

// What the legend (L) and the rings of a highlighted observer (O with the readout held) may
// journal: the legend's box and inside, and a square and a text for each series and the observer;
// a ring for each mark drawn at most. The overlay's codes in the journal are those of its last
// drawing, which may have come before the options changed (L and O only ask for a paint): the
// most of this since the input began is allowed.
int64_t OverlayBeyondMarks() {
    const ViewOptions& shown = CurrentViewOptions();
    const int64_t legend = shown.legend ? 2 + 2 * (plotState.seriesCount + 1) : 0;
    return legend + (shown.observers.empty() ? 0 : DrawnObservations(plotState));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Restore(Star(data[0]), (data[0] & 4) != 0);
    RequirePlotInvariants();
    int events = 0;
    int64_t overlayAllowed = OverlayBeyondMarks();
    for (std::size_t i = 1; i + 2 < size && events < MaxEvents; i += 3, ++events) {
        Apply(data[i], data[i + 1], data[i + 2]);
        RequirePlotInvariants();
        overlayAllowed = std::max(overlayAllowed, OverlayBeyondMarks());
        Require(Journal().journalLength <= Journal().sceneJournalLength + 2 + overlayAllowed,
                "the overlay journals at most the readout's square, one cross, the legend and the rings");
        Require(glcheck::AtRest(), "GL is at rest between messages");
    }
    return 0;
}
