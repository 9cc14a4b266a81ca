// The interaction handler, fed a sequence of mouse (the middle button too), key, tick, resize,
// minimise and paint events on a loaded real star (two series), or on a star whose first series is
// empty. After every event the plot state keeps its rules and every computed number stays finite.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/observation_loader.h"
#include "draw/primitives.h"
#include "fuzz/fuzz_support.h"
#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "support/gl_recorder.h"
#include "support/platform_double.h"
#include "window/window_core.h"

namespace {

constexpr int MaxEvents = 256;
const char Keys[] = "+-BCHKRSZbchkrsz";

const std::string& StarPrefix() {
    static const std::string prefix = [] {
        std::string p = ScratchFolder() + "/alfOri_";
        std::filesystem::copy_file(LUMICURVE_FIXTURES "/alfOri_2023.csv", p + "1");
        std::filesystem::copy_file(LUMICURVE_FIXTURES "/alfOri_cut.csv", p + "2");
        return p;
    }();
    return prefix;
}

// A fresh start-up as the program makes it: load, create, first size.
void OpenStar(bool emptyFirstSeries) {
    plotState = PlotState{};
    std::snprintf(plotState.filePrefix, sizeof plotState.filePrefix, "%s", StarPrefix().c_str());
    // No "Z" observation exists in the first file, so Filter=Z leaves the first series empty.
    std::strcpy(plotState.bandName, emptyFirstSeries ? "Z" : "");
    LoadObservations(plotState);
    firstSize = 1;
    referenceWidth = referenceHeight = clientWidth = clientHeight = 0;
    unitsPerPixelX = unitsPerPixelY = 0.0;
    journalLength = sceneJournalLength = 0;
    buttonState = 0;
    gesturePoints[0] = gesturePoints[1] = GesturePoint{0.0, 0.0};
    HandleMiddleButton(false, 0, 0);  // the readout of the input before
    glrec::Reset();
    ResetPlatformRecord();
    HandleCreate();
    HandleSize(false, 796, 558);
}

void Apply(uint8_t op, uint8_t a, uint8_t b) {
    const unsigned x = a * 4u, y = b * 3u;
    switch (op % 13) {
    case 0: HandleButton(ButtonLeftDown, x, y); break;
    case 1: HandleButton(ButtonLeftUp, x, y); break;
    case 2: HandleButton(ButtonRightDown, x, y); break;
    case 3: HandleButton(ButtonRightUp, x, y); break;
    case 4: HandlePointerMove(x, y); break;
    case 5: HandleTypedChar(b & 1 ? static_cast<unsigned>(Keys[a % (sizeof Keys - 1)]) : a); break;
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
    OpenStar(data[0] & 1);
    RequirePlotInvariants(plotState);
    int events = 0;
    for (std::size_t i = 1; i + 2 < size && events < MaxEvents; i += 3, ++events) {
        Apply(data[i], data[i + 1], data[i + 2]);
        RequirePlotInvariants(plotState);
        Require(journalLength <= sceneJournalLength + 2, "the overlay journals at most the readout's square and one cross");
    }
    return 0;
}
