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

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 sequence a lead byte begins, 0 for any other byte.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::size_t TitleCutLength(const char* text, std::size_t room) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t length = std::strlen(text);
    if (length <= room) return length;
    if (!TitleIsUtf8 || !IsContinuationByte(bytes[room])) return room;
    // The cut falls before a continuation byte: find the lead byte of its character.
    std::size_t lead = room;
    while (lead > 0 && room - lead < 3 && IsContinuationByte(bytes[lead - 1])) --lead;
    if (lead == 0) return room;
    --lead;
    std::size_t size = SequenceLength(bytes[lead]);
    if (size == 0 || lead + size <= room || lead + size > length) return room;
    for (std::size_t i = lead + 1; i < lead + size; ++i) {
        if (!IsContinuationByte(bytes[i])) return room;
    }
    return lead;
}

namespace {

constexpr const char* Delimiters = CommandLineDelimiters;

// Where the last parse found the star name in the text it split.
struct LastParse {
    std::ptrdiff_t starNameAt = -1;
};

LastParse lastParse;
constexpr int KeywordLength = 6;
constexpr int BandNameLength = BandSlotSize - 1;

// Copies `n` bytes of `text` into `out` and terminates it.
void CopyBytes(char* out, const char* text, std::size_t n) {
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// Copies at most `limit` characters of `text` into `out` and terminates it.
void CopyBounded(char* out, const char* text, std::size_t limit) {
    std::size_t n = std::strlen(text);
    CopyBytes(out, text, n > limit ? limit : n);
}

// The star name goes whole into the file prefix (up to MaxStarNameLength characters) and, cut to
// its buffer, into the title.
void TakeStarName(PlotState& state, const char* name, char* title) {
    CopyBytes(title, name, TitleCutLength(name, TitleTextSize - 1));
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

// Reads the band option that begins with `keyword`: "=" and the band, in the same token or the
// next ones. Returns the status of the outcome.
int32_t ReadBandOption(PlotState& state, char* keyword, ParseOutcome& outcome) {
    char* rest = std::strlen(keyword) == KeywordLength ? std::strtok(nullptr, Delimiters) : keyword + KeywordLength;
    if (rest == nullptr || rest[0] != '=') return 0;
    char* value = rest[1] == '\0' ? std::strtok(nullptr, Delimiters) : rest + 1;
    if (value == nullptr) return 0;
    const int32_t slot = BandCodeOfWord(value, state.bandName);
    if (slot < 0) return -1;
    outcome.bandSlot = slot;
    return 1;
}

}  // namespace

int32_t BandCodeOfWord(const char* word, char* code) {
    int n = 0;
    while (n < BandNameLength && word[n] != '\0' && word[n] != ' ') {
        code[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[n])));
        ++n;
    }
    code[n] = '\0';
    if (std::strncmp(code, "VIS", 3) == 0) {
        std::strcpy(code, BandTable.visualCode);
        return 0;
    }
    for (int slot = 1; slot < BandSlotCount; ++slot) {
        if (std::strcmp(code, BandTable.slots[slot]) == 0) return slot;
    }
    return -1;
}

ParseOutcome ParseCommandLine(PlotState& state, char* commandLine, char* title) {
    state.bandName[0] = '\0';
    state.filePrefix[0] = '\0';
    ParseOutcome outcome{1, 0};
    state.windowHeight = 585;
    state.windowWidth = 804;
    lastParse = LastParse{};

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
        lastParse.starNameAt = token - commandLine;
        TakeStarName(state, token, title);
    } else {
        TakeDefaultStar(state, title);
    }
    return outcome;
}

std::vector<std::string> WordsAfterStarName() {
    std::vector<std::string> words;
    while (const char* word = std::strtok(nullptr, Delimiters)) words.emplace_back(word);
    return words;
}

std::ptrdiff_t StarNameOffset() { return lastParse.starNameAt; }

std::vector<std::string> SplitIntoWords(std::string text) {
    std::vector<std::string> words;
    for (const char* word = std::strtok(text.data(), Delimiters); word != nullptr; word = std::strtok(nullptr, Delimiters)) {
        words.emplace_back(word);
    }
    return words;
}
