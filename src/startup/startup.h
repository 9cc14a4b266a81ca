// Start-up after the command line: loads the observations and writes the window title.
#pragma once

#include <string>

#include "data/observation_loader.h"
#include "startup/command_line.h"

// What the start-up was given, so that the star can be read again the same way: the command line
// before it was split and the title it started from (the default star name); and the file prefix
// as the command line gave it, before the loader wrote file numbers after it.
struct StartedWith {
    std::string commandLine;
    std::string title;
    std::string starFilePrefix;
    bool optionRefused = false;
};

// Runs LoadObservations (always, also after a refused command line) and replaces `title`, which
// holds the star name on entry, with the complete title or one of the three messages. The choices
// are those of the options after the star name; without them, none.
void FinishStartup(PlotState& state, const ParseOutcome& outcome, char* title);
void FinishStartup(PlotState& state, const ParseOutcome& outcome, const LoadChoices& choices, char* title);

// The start-up from the program's command line (modified in place): parsed, the options after the
// star name taken (CurrentViewOptions), the star's files read into plotState with the further bands
// and without the observations the options hide, titleText the title.
// What it was given is kept for ReadStarAgain.
void StartProgram(char* commandLine);
// Reads the star's files again into a fresh state, with the command line and the title that the
// start-up began from (F5).
void ReadStarAgain(PlotState& state);
// Whether the start-up refused a value of an option after the star name; the title then says which.
bool OptionRefused();
// The star name of the command line with "_" appended: the star's files and pictures begin so.
const char* StarFilePrefix();

// Forgets what the start-up was given (nothing is read again before the next StartProgram). Tests
// only.
void ResetStartupForTests();
// What the start-up was given, to be put back with RestoreStartupForTests. Tests only.
const StartedWith& StartedFromForTests();
void RestoreStartupForTests(const StartedWith& saved);
