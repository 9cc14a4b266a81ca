#include "startup/startup.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/line_channel.h"
#include "data/observation_loader.h"
#include "plot/phase_fold.h"
#include "plot/view_options.h"
#include "startup/option_words.h"
#include "startup/star_path.h"
#include "startup/star_reading.h"

namespace {

const char UnlistedBandMessage[] = "Please, give a known filter, \"Filter=B\" for instance !";
const char MissingBandMessage[] = "Please, give a filter, \"Filter=Visual\" for instance !";

StartedWith started;

// A dropped file that names no star (a folder, a FIFO) is taken as a star name whole, so that the
// title names what was dropped in the missing-file message.
StarFiles DroppedStar(const std::string& path) {
    StarFiles star;
    if (!FindStarAt(path, star)) star = StarFiles{"", path, ""};
    return star;
}

// The star of an accepted command line, and the words after it: the star name and the words after
// it as the parse split them, unless the path rule finds the star by a path (whose words after it
// are split the same way); a dropped file stands for either. False when the parse's star stands.
bool FindStar(const std::string& commandLine, StarFiles& star, std::vector<std::string>& words) {
    words = WordsAfterStarName();
    std::string rest;
    const std::ptrdiff_t at = StarNameOffset();
    const bool byPath = at >= 0 && FindStarPath(commandLine.substr(static_cast<std::size_t>(at)), star, rest);
    if (byPath) words = SplitIntoWords(rest);
    if (!started.droppedPath.empty()) star = DroppedStar(started.droppedPath);
    return byPath || !started.droppedPath.empty();
}

// The star's name into the title and its folder and name into the file prefix, as the parse puts
// a star name there; a name too long for a file name is cut beyond what opens.
void TakeStar(PlotState& state, const StarFiles& star) {
    const std::size_t kept = TitleCutLength(star.name.c_str(), TitleTextSize - 1);
    std::memcpy(titleText, star.name.data(), kept);
    titleText[kept] = '\0';
    const std::string prefix = (star.folder + star.name).substr(0, MaxStarNameLength) + "_";
    std::snprintf(state.filePrefix, sizeof state.filePrefix, "%s", prefix.c_str());
}

int32_t LoadFiles(PlotState& state, const StarFiles& star, const LoadChoices& choices) {
    return star.singleExport.empty() ? LoadObservations(state, choices)
                                     : LoadSingleExport(state, star.singleExport.c_str(), choices);
}

// Whether the star's first file opens, as the loader opens it.
bool FirstFileOpens(const PlotState& state, const StarFiles& star) {
    const std::string name = star.singleExport.empty() ? std::string(state.filePrefix) + "1" : star.singleExport;
    if (OpenChannelFile(name.c_str()) != 0) return false;
    int32_t unused = 0;
    LineChannel(nullptr, unused, ChannelClose);
    return true;
}

// Nothing is read when an option's value is refused: no picture is drawn from a guess of it. A word
// of no known band after the name of a star without files is no reason to refuse: its files are
// missing, and the title says so as for any other word after the name. The further bands are those
// of the command line; what is left out is what `shownAs` leaves out.
enum class Reading { AtOnce, BesideTheWindow };

// Read beside the window, the title is written at once from whether the first file opens, and
// again when the files are taken if that changed while they were read.
void LoadStar(PlotState& state, const std::string& commandLine, ViewOptions& options, const ViewOptions* shownAs,
              Reading reading = Reading::AtOnce) {
    std::string text = commandLine;
    const ParseOutcome outcome = ParseCommandLine(state, text.data(), titleText);
    StarFiles star;
    std::vector<std::string> words;
    const bool found = outcome.status == 1 && FindStar(commandLine, star, words);
    if (found) TakeStar(state, star);
    started.starFilePrefix = state.filePrefix;
    started.starFolderLength = found ? star.folder.size() : 0;
    std::string message;
    bool unknownBand = false;
    started.optionRefused = outcome.status == 1 && !ReadOptionWords(words, options, message, &unknownBand);
    if (started.optionRefused && unknownBand && !FirstFileOpens(state, star)) {
        started.optionRefused = false;
        options = ViewOptions{};
    }
    if (started.optionRefused) {
        SetViewingDefaults(state);
        std::snprintf(titleText, TitleTextSize, "%s", message.c_str());
        started.messageShown = true;
        return;
    }
    LoadChoices choices;
    choices.furtherBands = options.bands;
    choices.hidden = HiddenObservationsOf(shownAs != nullptr ? *shownAs : options);
    if (reading == Reading::AtOnce) {
        const int32_t loaded = LoadFiles(state, star, choices);
        started.messageShown = ComposeTitle(state, outcome, loaded, titleText);
        return;
    }
    started.outcome = outcome;
    started.starName = titleText;
    started.firstFileOpens = FirstFileOpens(state, star);
    started.messageShown = ComposeTitle(state, outcome, started.firstFileOpens ? 1 : 0, titleText);
    StartReadingStar(state, [star, choices](PlotState& read) { return LoadFiles(read, star, choices); });
}

// A refused command line draws nothing from a guess, nor folds on a period it may have held.
void FoldAsStarted(const PlotState& state, const ViewOptions& options) {
    FoldStar(state, started.optionRefused ? ViewOptions{} : options);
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
    ComposeTitle(state, outcome, LoadObservations(state), title);
}

bool ComposeTitle(const PlotState& state, const ParseOutcome& outcome, int32_t loaded, char* title) {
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
    return outcome.status != 1 || loaded == 0;
}

namespace {

// The fold on the period given, and with a period the phase view as the first picture; after the
// star's observations are in, since the default epoch is one of their times.
void FoldFirstView(const ViewOptions& options) {
    FoldAsStarted(plotState, options);
    ShowPhaseView(true);
}

void StartWith(char* commandLine, Reading reading) {
    started.commandLine = commandLine;
    started.title = titleText;
    started.droppedPath.clear();
    ViewOptions options;
    LoadStar(plotState, started.commandLine, options, nullptr, reading);
    SetViewOptions(options);
    // Files read beside the window are folded when they are taken.
    if (!ReadingStar()) FoldFirstView(options);
}

}  // namespace

void StartProgram(char* commandLine) { StartWith(commandLine, Reading::AtOnce); }

void StartProgramReadingBeside(char* commandLine) { StartWith(commandLine, Reading::BesideTheWindow); }

bool TakeLoadedStar() {
    if (!ReadingStar()) return false;
    const int32_t loaded = TakeReadStar(plotState);
    FoldFirstView(CurrentViewOptions());
    // The first file came or went while it was read: the title is that of the load.
    if ((loaded != 0) == started.firstFileOpens) return false;
    std::snprintf(titleText, TitleTextSize, "%s", started.starName.c_str());
    started.messageShown = ComposeTitle(plotState, started.outcome, loaded, titleText);
    return true;
}

// The options stay as the keys have set them since the start-up, and leave out what they leave
// out now. The default epoch is taken from the observations read now.
void ReadStarAgain(PlotState& state) {
    state = PlotState{};
    std::snprintf(titleText, TitleTextSize, "%s", started.title.c_str());
    ViewOptions unused;
    LoadStar(state, started.commandLine, unused, &CurrentViewOptions());
    FoldAsStarted(state, CurrentViewOptions());
}

void ReadDroppedStar(PlotState& state, const char* path) {
    started.droppedPath = path;
    ReadStarAgain(state);
}

bool OptionRefused() { return started.optionRefused; }

bool StartupMessageShown() { return started.messageShown; }

const char* StarFilePrefix() { return started.starFilePrefix.c_str(); }

std::size_t StarFolderLength() { return started.starFolderLength; }

void ResetStartupForTests() {
    // A reading still going on is waited for and dropped.
    if (ReadingStar()) {
        PlotState dropped{};
        TakeReadStar(dropped);
    }
    started = StartedWith{};
}

const StartedWith& StartedFromForTests() { return started; }

void RestoreStartupForTests(const StartedWith& saved) { started = saved; }
