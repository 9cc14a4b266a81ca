#include "startup/command_line.h"

#include <cctype>
#include <cstring>

char titleText[TitleTextSize] = "Quillstar88";

const BandTableLayout BandTable = {
    {"Visual", "U", "B", "V", "R", "I", "J", "H", "K", "TG", "TB", "TR", "CV", "CR", "Z", "SZ", "SU",
     "SG", "SR", "SI", "STU", "STV", "STB", "STY", "STHBW", "STHBN", "MA", "MB", "MI", "HA", "HAC", "O"},
    "Vis.",
};

namespace {

constexpr const char* Delimiters = " ,";
constexpr int KeywordLength = 6;
constexpr int BandNameLength = 6;

// Copies at most `limit` characters of `text` into `out` and terminates it.
void CopyBounded(char* out, const char* text, std::size_t limit) {
    std::size_t n = std::strlen(text);
    if (n > limit) n = limit;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// The star name goes whole into the file prefix (up to MaxStarNameLength characters) and, cut to
// its buffer, into the title.
void TakeStarName(PlotState& state, const char* name, char* title) {
    CopyBounded(title, name, TitleTextSize - 1);
    CopyBounded(state.filePrefix, name, MaxStarNameLength);
    std::strcat(state.filePrefix, "_");
}

void TakeDefaultStar(PlotState& state, const char* title) {
    CopyBounded(state.filePrefix, title, MaxStarNameLength);
    std::strcat(state.filePrefix, "_");
}

bool IsKeyword(const char* token) {
    char scratch[KeywordLength + 1] = {};
    std::strncpy(scratch, token, KeywordLength);
    for (char& c : scratch) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::memcmp(scratch, "FILTER", KeywordLength) == 0;
}

// Steps 4 and 5 of the parse: reads the band option that begins with `keyword`. Returns the status.
int32_t ReadBandOption(PlotState& state, char* keyword, ParseOutcome& outcome) {
    char* rest = std::strlen(keyword) == KeywordLength ? std::strtok(nullptr, Delimiters) : keyword + KeywordLength;
    if (rest == nullptr || rest[0] != '=') return 0;
    char* value = rest[1] == '\0' ? std::strtok(nullptr, Delimiters) : rest + 1;
    if (value == nullptr) return 0;

    int n = 0;
    while (n < BandNameLength && value[n] != '\0' && value[n] != ' ') {
        state.bandName[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(value[n])));
        ++n;
    }
    state.bandName[n] = '\0';

    if (std::strncmp(state.bandName, "VIS", 3) == 0) {
        std::strcpy(state.bandName, BandTable.visualCode);
        return 1;
    }
    for (int slot = 1; slot < BandSlotCount; ++slot) {
        if (std::strcmp(state.bandName, BandTable.slots[slot]) == 0) {
            outcome.bandSlot = slot;
            return 1;
        }
    }
    return -1;
}

}  // namespace

ParseOutcome ParseCommandLine(PlotState& state, char* commandLine, char* title) {
    state.bandName[0] = '\0';
    state.filePrefix[0] = '\0';
    ParseOutcome outcome{1, 0};
    state.windowHeight = 585;
    state.windowWidth = 804;

    char* token = std::strtok(commandLine, Delimiters);
    if (token == nullptr) {
        TakeDefaultStar(state, title);
        return outcome;
    }
    if (IsKeyword(token)) {
        outcome.status = ReadBandOption(state, token, outcome);
        if (outcome.status == 0) return outcome;
        token = std::strtok(nullptr, Delimiters);
    }
    if (outcome.status != 1) return outcome;
    if (token != nullptr) {
        TakeStarName(state, token, title);
    } else {
        TakeDefaultStar(state, title);
    }
    return outcome;
}
