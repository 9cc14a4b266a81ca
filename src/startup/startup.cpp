#include "startup/startup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/line_channel.h"
#include "data/observation_loader.h"
#include "plot/view_options.h"
#include "startup/option_words.h"
#include "startup/star_reading.h"

namespace {

const char UnlistedBandMessage[] = "Please, give a known filter, \"Filter=B\" for instance !";
const char MissingBandMessage[] = "Please, give a filter, \"Filter=Visual\" for instance !";

// What the start-up was given, so that the star can be read again the same way: the command line
// before it was split and the title it started from (the default star name); and the file prefix
// as the command line gave it, before the loader wrote file numbers after it. For files read
// beside the window, what the title was written from before they were read.
struct StartedWith {
    std::string commandLine;
    std::string title;
    std::string starFilePrefix;
    bool optionRefused = false;
    ParseOutcome outcome{};
    std::string starName;
    bool firstFileOpens = false;
};

StartedWith started;

// Parses the command line into `state` and reads the options after the star name. False when an
// option's value is refused: nothing is read then, so that no picture is drawn from a guess of it.
bool ParseStar(PlotState& state, char* commandLine, ViewOptions& options, ParseOutcome& outcome) {
    outcome = ParseCommandLine(state, commandLine, titleText);
    started.starFilePrefix = state.filePrefix;
    std::string message;
    started.optionRefused = outcome.status == 1 && !ReadOptionWords(WordsAfterStarName(), options, message);
    if (!started.optionRefused) return true;
    SetViewingDefaults(state);
    std::snprintf(titleText, TitleTextSize, "%s", message.c_str());
    return false;
}

void LoadStar(PlotState& state, char* commandLine, ViewOptions& options) {
    ParseOutcome outcome{};
    if (ParseStar(state, commandLine, options, outcome)) FinishStartup(state, outcome, titleText);
}

// Appends `text` to `title`, cutting it to the end of the title buffer.
void AppendToTitle(char* title, const char* text) {
    std::size_t used = std::strlen(title);
    std::size_t kept = TitleCutLength(text, TitleTextSize - 1 - used);
    std::memcpy(title + used, text, kept);
    title[used + kept] = '\0';
}

// The title after a load that returned `loaded`, over `title`, which holds the star name on entry.
void WriteTitle(const PlotState& state, const ParseOutcome& outcome, int32_t loaded, char* title) {
    if (outcome.status == -1) {
        std::snprintf(title, TitleTextSize, "%s", UnlistedBandMessage);
    } else if (outcome.status == 0) {
        std::snprintf(title, TitleTextSize, "%s", MissingBandMessage);
    } else if (loaded == 0) {
        char starName[TitleTextSize];
        std::snprintf(starName, sizeof starName, "%s", title);
        title[0] = '\0';
        AppendToTitle(title, "Please, create at least the file ");
        AppendToTitle(title, starName);
        AppendToTitle(title, "_1 !");
    } else {
        AppendToTitle(title, " _ AAVSO data processed by TGAQ ");
        AppendToTitle(title, "[Tolvan GASKE] _ X axis in UniversalTime");
        if (state.bandName[0] != '\0') {
            AppendToTitle(title, " _ Filter = ");
            AppendToTitle(title, outcome.bandSlot == 0 ? BandTable.slots[0] : state.bandName);
        }
    }
}

// Whether the loader will open the star's first file (its name as the loader makes it): all that
// the title needs to know of the files.
bool FirstFileOpens(const PlotState& state) {
    char name[sizeof state.filePrefix];
    std::memcpy(name, state.filePrefix, sizeof name);
    const std::size_t prefixLength = std::strlen(name);
    std::snprintf(name + prefixLength, sizeof name - prefixLength, "%d", 1);
    int32_t length = static_cast<int32_t>(std::strlen(name));
    if (LineChannel(name, length, ChannelOpenRead) != 0) return false;
    int32_t unused = 0;
    LineChannel(name, unused, ChannelClose);
    return true;
}

// The title is written at once, from whether the first file opens; the files are read beside.
void StartReadingBeside(const PlotState& state, const ParseOutcome& outcome) {
    started.outcome = outcome;
    started.starName = titleText;
    started.firstFileOpens = FirstFileOpens(state);
    WriteTitle(state, outcome, started.firstFileOpens ? 1 : 0, titleText);
    StartReadingStar(state);
}

enum class Reading { AtOnce, BesideTheWindow };

void StartWith(char* commandLine, Reading reading) {
    started.commandLine = commandLine;
    started.title = titleText;
    ViewOptions options;
    ParseOutcome outcome{};
    const bool parsed = ParseStar(plotState, commandLine, options, outcome);
    SetViewOptions(options);
    if (!parsed) return;
    if (reading == Reading::AtOnce) {
        FinishStartup(plotState, outcome, titleText);
    } else {
        StartReadingBeside(plotState, outcome);
    }
}

}  // namespace

void FinishStartup(PlotState& state, const ParseOutcome& outcome, char* title) {
    WriteTitle(state, outcome, LoadObservations(state), title);
}

void StartProgram(char* commandLine) { StartWith(commandLine, Reading::AtOnce); }

void StartProgramReadingBeside(char* commandLine) { StartWith(commandLine, Reading::BesideTheWindow); }

bool TakeLoadedStar() {
    if (!ReadingStar()) return false;
    const int32_t loaded = TakeReadStar(plotState);
    // The first file came or went while it was read: the title is that of the load.
    if ((loaded != 0) == started.firstFileOpens) return false;
    std::snprintf(titleText, TitleTextSize, "%s", started.starName.c_str());
    WriteTitle(plotState, started.outcome, loaded, titleText);
    return true;
}

// The options stay as the keys have set them since the start-up.
void ReadStarAgain(PlotState& state) {
    state = PlotState{};
    std::snprintf(titleText, TitleTextSize, "%s", started.title.c_str());
    std::string commandLine = started.commandLine;
    ViewOptions unused;
    LoadStar(state, commandLine.data(), unused);
}

bool OptionRefused() { return started.optionRefused; }

const char* StarFilePrefix() { return started.starFilePrefix.c_str(); }

void ResetStartupForTests() {
    // A reading still going on is waited for and dropped.
    if (ReadingStar()) {
        PlotState dropped{};
        TakeReadStar(dropped);
    }
    started = StartedWith{};
}
