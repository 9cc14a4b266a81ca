// Start-up after the command line: loads the observations and writes the window title.
#pragma once

#include <cstddef>
#include <string>

#include "startup/command_line.h"

// What the start-up was given, so that the star can be read again the same way: the command line
// before it was split, the title it started from (the default star name) and the file dropped
// last, which stands for the command line's star; and the file prefix as the start-up found it,
// before the loader wrote file numbers after it.
struct StartedWith {
    std::string commandLine;
    std::string title;
    std::string droppedPath;
    std::string starFilePrefix;
    std::size_t starFolderLength = 0;
    bool optionRefused = false;
    bool messageShown = false;
    // For files read beside the window: what the title was written from before they were read.
    ParseOutcome outcome{};
    std::string starName;
    bool firstFileOpens = false;
};

// Runs LoadObservations (always, also after a refused command line) and replaces `title`, which
// holds the star name on entry, with the complete title or one of the three messages.
void FinishStartup(PlotState& state, const ParseOutcome& outcome, char* title);
// The title of FinishStartup for what the load gave (`loaded`, as LoadObservations returns it);
// true when it is one of the messages.
bool ComposeTitle(const PlotState& state, const ParseOutcome& outcome, int32_t loaded, char* title);

// The start-up from the program's command line: parsed, the star found (by its name, or by a path:
// FindStarPath), the options after the star name or its path taken (CurrentViewOptions), the
// star's files read into plotState with the further bands and without the observations the
// options hide, titleText the title, the fold on the period given (CurrentFold) with its phase
// view shown. What it was given is kept for ReadStarAgain.
void StartProgram(char* commandLine);
// As StartProgram, but the star's files are read on a thread of their own (startup/star_reading.h)
// while the window and its GL context are made; the title is written at once, from whether the
// first file opens. TakeLoadedStar must come before anything reads plotState's observations.
void StartProgramReadingBeside(char* commandLine);
// Waits for the files StartProgramReadingBeside reads and puts what they hold into plotState; true
// when the title changed (the first file came or went while it was read), so that the window shows
// it anew. False, doing nothing, when no files are being read.
bool TakeLoadedStar();
// Reads the star's files again into a fresh state, with the command line and the title that the
// start-up began from (F5), and the file dropped last in place of the command line's star; folds
// them again, and the view shown stays.
void ReadStarAgain(PlotState& state);
// A file dropped onto the window: read into a fresh state as ReadStarAgain reads, with the band
// option and the options of the command line, the star the path names (FindStarAt) in place of
// the command line's star. A path that names none is taken as a star name whole (and so gets the
// missing-file message). From then on ReadStarAgain reads the dropped star.
void ReadDroppedStar(PlotState& state, const char* path);
// Whether the start-up refused a value of an option after the star name; the title then says which.
bool OptionRefused();
// Whether the title is one of the start-up's messages (an option's among them) rather than the
// star's title.
bool StartupMessageShown();
// The star's folder and name with "_" appended: the star's files and pictures begin so.
const char* StarFilePrefix();
// How many bytes at the front of the file prefix are the folder of a star found by one of its
// files, which the title leaves out of its name; 0 for a star named, folder and all.
std::size_t StarFolderLength();

// Forgets what the start-up was given (nothing is read again before the next StartProgram), after
// waiting for files still being read. Tests only; before any other module is reset, since the
// reading uses the pool and the line channel.
void ResetStartupForTests();
// What the start-up was given, to be put back with RestoreStartupForTests. Tests only.
const StartedWith& StartedFromForTests();
void RestoreStartupForTests(const StartedWith& saved);
