#include "startup/startup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/observation_loader.h"
#include "plot/view_options.h"
#include "startup/option_words.h"

namespace {

const char UnlistedBandMessage[] = "Please, give a known filter, \"Filter=B\" for instance !";
const char MissingBandMessage[] = "Please, give a filter, \"Filter=Visual\" for instance !";

StartedWith started;

// Nothing is read when an option's value is refused: no picture is drawn from a guess of it. The
// further bands are those of the command line; what is left out is what `shownAs` leaves out.
void LoadStar(PlotState& state, char* commandLine, ViewOptions& options, const ViewOptions* shownAs) {
    ParseOutcome outcome = ParseCommandLine(state, commandLine, titleText);
    started.starFilePrefix = state.filePrefix;
    std::string message;
    started.optionRefused = outcome.status == 1 && !ReadOptionWords(WordsAfterStarName(), options, message);
    if (started.optionRefused) {
        SetViewingDefaults(state);
        std::snprintf(titleText, TitleTextSize, "%s", message.c_str());
        return;
    }
    LoadChoices choices;
    choices.furtherBands = options.bands;
    choices.hidden = HiddenObservationsOf(shownAs != nullptr ? *shownAs : options);
    FinishStartup(state, outcome, choices, titleText);
}

// Appends `text` to `title`, cutting it to the end of the title buffer.
void AppendToTitle(char* title, const char* text) {
    std::size_t used = std::strlen(title);
    std::size_t kept = TitleCutLength(text, TitleTextSize - 1 - used);
    std::memcpy(title + used, text, kept);
    title[used + kept] = '\0';
}

}  // namespace

void FinishStartup(PlotState& state, const ParseOutcome& outcome, char* title) {
    FinishStartup(state, outcome, LoadChoices{}, title);
}

void FinishStartup(PlotState& state, const ParseOutcome& outcome, const LoadChoices& choices, char* title) {
    int32_t loaded = LoadObservations(state, choices);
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

void StartProgram(char* commandLine) {
    started.commandLine = commandLine;
    started.title = titleText;
    ViewOptions options;
    LoadStar(plotState, commandLine, options, nullptr);
    SetViewOptions(options);
}

// The options stay as the keys have set them since the start-up, and leave out what they leave
// out now.
void ReadStarAgain(PlotState& state) {
    state = PlotState{};
    std::snprintf(titleText, TitleTextSize, "%s", started.title.c_str());
    std::string commandLine = started.commandLine;
    ViewOptions unused;
    LoadStar(state, commandLine.data(), unused, &CurrentViewOptions());
}

bool OptionRefused() { return started.optionRefused; }

const char* StarFilePrefix() { return started.starFilePrefix.c_str(); }

void ResetStartupForTests() { started = StartedWith{}; }

const StartedWith& StartedFromForTests() { return started; }

void RestoreStartupForTests(const StartedWith& saved) { started = saved; }
