// The command line: an optional band option ("Filter=B") and the star name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/plot_state.h"

constexpr int TitleTextSize = 128;

// Window title and window-class name. Holds "Quillstar88" at start, the star name after
// ParseCommandLine and the title (or a message) after FinishStartup.
extern char titleText[TitleTextSize];

// The X11 title is UTF-8; the Windows programs' titles are in the ANSI code page, a byte a character.
#ifdef _WIN32
constexpr bool TitleIsUtf8 = false;
#else
constexpr bool TitleIsUtf8 = true;
#endif

// How many bytes of `text` go into a title that has room for `room`: all of them if they fit, else
// `room`, moved back, where the title is UTF-8, to the start of a UTF-8 character that the cut
// would split. Bytes that do not form UTF-8 there are cut where the room ends.
std::size_t TitleCutLength(const char* text, std::size_t room);

// The words of a command line are separated by runs of these (the strtok rule).
constexpr char CommandLineDelimiters[] = " ,";

constexpr int BandSlotCount = 32;
constexpr int BandSlotSize = 7;

// 32 slots of 7 bytes, slot 0 the title's name of the visual band, then "Vis.", the visual band's
// code as the data files write it.
struct BandTableLayout {
    char slots[BandSlotCount][BandSlotSize];
    char visualCode[5];
};
extern const BandTableLayout BandTable;

// The band a band word names, as the band option reads its value: the word's first six characters
// in upper case, the visual band's code "Vis." for any that begins with VIS. `code` (BandSlotSize
// bytes) receives the code; the result is its slot in the BandTable (0 for the visual band), or -1
// when the table has no such band (`code` then holds the word as read).
int32_t BandCodeOfWord(const char* word, char* code);

struct ParseOutcome {
    int32_t status;    // 1 accepted, 0 band option incomplete, -1 band not in the table
    int32_t bandSlot;  // 0 (also the visual band) or the slot 1..31 where the band was found
};

// Splits `commandLine` in place (the strtok rule over blank and comma) and fills the file prefix,
// the band name and the window size in `state`, and the star name in `title`.
ParseOutcome ParseCommandLine(PlotState& state, char* commandLine, char* title);
// The words after the star name, split by the same rule: called right after ParseCommandLine, on
// the text it split.
std::vector<std::string> WordsAfterStarName();
// Where the star name began in the text that the last ParseCommandLine split (an offset into it),
// or -1 when it took none (no name, or a refused band option).
std::ptrdiff_t StarNameOffset();
// The words of `text`, split by the same rule.
std::vector<std::string> SplitIntoWords(std::string text);
