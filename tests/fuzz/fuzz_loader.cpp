// The observation loader, fed a star of numbered files cut from the input. The first byte chooses
// the band (none, a code of the band table, or "Vis.": its value modulo 33) and, by its value
// divided by 33, whether further bands of the first file are read and which observations are left
// out; the rest is split into files at each "\n====\n". Whatever the files hold, nothing unscanned
// or non-finite may be stored, every mark is one a line can give, and leaving observations out and
// showing them again keeps every observation once.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <vector>

#include "data/array_pool.h"
#include "data/observation_loader.h"
#include "data/observation_marks.h"
#include "data/shown_observations.h"
#include "fuzz/fuzz_support.h"
#include "startup/command_line.h"
#include "support/program_reset.h"

namespace {

constexpr int MaxFiles = 6;
const char Separator[] = "\n====\n";

void ChooseFirstBand(PlotState& state, uint8_t choice) {
    int slot = choice % (BandSlotCount + 1);
    if (slot == 0) {
        state.bandName[0] = '\0';
    } else if (slot == BandSlotCount) {
        std::strcpy(state.bandName, BandTable.visualCode);
    } else {
        std::strcpy(state.bandName, BandTable.slots[slot]);
    }
}

int WriteStar(const std::string& prefix, const char* data, std::size_t size) {
    for (int n = 1; n <= MaxFiles + 1; ++n) std::remove((prefix + std::to_string(n)).c_str());
    std::string_view rest(data, size);
    int files = 0;
    while (files < MaxFiles) {
        std::size_t cut = rest.find(Separator);
        std::string_view part = rest.substr(0, cut);
        ++files;
        WriteFile(prefix + std::to_string(files), part.data(), part.size());
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + sizeof Separator - 1);
    }
    return files;
}

LoadChoices ChooseExtras(uint8_t choice) {
    const int extras = choice / (BandSlotCount + 1);
    LoadChoices choices;
    choices.hidden.fainter = (extras & 1) != 0;
    choices.hidden.discrepant = (extras & 2) != 0;
    if ((extras & 4) != 0) choices.furtherBands = {BandTable.visualCode, "V", "B"};
    return choices;
}

void RequireSoundMarks(const PlotState& state) {
    const ObservationMarks* marks = PoolMarks(state.marksBase);
    for (int32_t i = 0; i < state.seriesStart[state.seriesCount + 1]; ++i) {
        const ObservationMarks& m = marks[i];
        Require(m.band <= BandCodeCount() && m.observer <= ObserverCodeCount(), "every code is in its table");
        Require((m.flags & ~(FainterThan | UncertainValue | Discrepant | HasUncertainty)) == 0, "known flags only");
        const bool has = (m.flags & HasUncertainty) != 0;
        Require(has ? std::isfinite(m.uncertainty) && m.uncertainty >= 0.0f : m.uncertainty == 0.0f,
                "an uncertainty is a finite number not below 0, and 0 without one");
        Require(!IsHidden(m.flags, HiddenObservationKinds()), "no observation shown that is left out");
    }
}

// Every observation of the load, shown or left out, in the columns' order.
struct Shown {
    std::vector<double> times, magnitudes;
    int32_t left;
};

Shown ShownNow(const PlotState& state) {
    const int32_t count = state.seriesStart[state.seriesCount + 1];
    const double* times = PoolDouble(state.timeBase);
    const double* magnitudes = PoolDouble(state.magnitudeBase);
    return Shown{std::vector<double>(times, times + count), std::vector<double>(magnitudes, magnitudes + count),
                 HiddenObservationCount()};
}

// Through every choice of what is left out and back: each observation is somewhere, and the
// choice of the load gives back what the load gave.
void RequireSwitching(PlotState& state, HiddenKinds loaded) {
    const Shown atLoad = ShownNow(state);
    const int32_t all = static_cast<int32_t>(atLoad.times.size()) + atLoad.left;
    for (int k = 0; k < 4; ++k) {
        ShowObservations(state, HiddenKinds{(k & 1) != 0, (k & 2) != 0});
        RequireFiniteObservations(state);
        RequireSoundMarks(state);
        Require(state.seriesStart[state.seriesCount + 1] + HiddenObservationCount() == all,
                "every observation is shown or left out");
    }
    ShowObservations(state, loaded);
    const Shown again = ShownNow(state);
    Require(again.times == atLoad.times && again.magnitudes == atLoad.magnitudes && again.left == atLoad.left,
            "the load's choice gives back the load");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string prefix = ScratchFolder() + "/s_";
    int files = WriteStar(prefix, reinterpret_cast<const char*>(data) + 1, size - 1);

    ResetProgramForTests();
    std::snprintf(plotState.filePrefix, sizeof plotState.filePrefix, "%s", prefix.c_str());
    ChooseFirstBand(plotState, data[0]);
    const LoadChoices choices = ChooseExtras(data[0]);
    int32_t result = LoadObservations(plotState, choices);

    Require(result == 1, "file 1 exists, so the load reports it");
    Require(plotState.seriesCount == files + static_cast<int>(choices.furtherBands.size()),
            "every file written is one series, and every further band one more");
    RequireFiniteObservations(plotState);
    RequireSoundMarks(plotState);
    RequireSwitching(plotState, choices.hidden);
    return 0;
}
