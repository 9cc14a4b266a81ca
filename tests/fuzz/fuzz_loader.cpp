// The observation loader, fed a star of numbered files cut from the input. The first byte chooses
// the band (none, a code of the band table, or "Vis."); the rest is split into files at each
// "\n====\n". Whatever the files hold, nothing unscanned or non-finite may be stored.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/observation_loader.h"
#include "fuzz/fuzz_support.h"
#include "startup/command_line.h"
#include "support/program_reset.h"

namespace {

constexpr int MaxFiles = 6;
const char Separator[] = "\n====\n";

void ChooseBand(PlotState& state, uint8_t choice) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string prefix = ScratchFolder() + "/s_";
    int files = WriteStar(prefix, reinterpret_cast<const char*>(data) + 1, size - 1);

    ResetProgramForTests();
    std::snprintf(plotState.filePrefix, sizeof plotState.filePrefix, "%s", prefix.c_str());
    ChooseBand(plotState, data[0]);
    int32_t result = LoadObservations(plotState);

    Require(result == 1, "file 1 exists, so the load reports it");
    Require(plotState.seriesCount == files, "every file written is one series");
    RequireFiniteObservations(plotState);
    return 0;
}
