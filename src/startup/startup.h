// Start-up after the command line: loads the observations and writes the window title.
#pragma once

#include "startup/command_line.h"

// Runs LoadObservations (always, also after a refused command line) and replaces `title`, which
// holds the star name on entry, with the complete title or one of the three messages.
void FinishStartup(PlotState& state, const ParseOutcome& outcome, char* title);

// The start-up from the program's command line (modified in place): parsed, the options after the
// star name taken (CurrentViewOptions), the star's files read into plotState, titleText the title.
// What it was given is kept for ReadStarAgain.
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
// start-up began from (F5).
void ReadStarAgain(PlotState& state);
// Whether the start-up refused a value of an option after the star name; the title then says which.
bool OptionRefused();
// The star name of the command line with "_" appended: the star's files and pictures begin so.
const char* StarFilePrefix();

// Forgets what the start-up was given (nothing is read again before the next StartProgram), after
// waiting for files still being read. Tests only; before any other module is reset, since the
// reading uses the pool and the line channel.
void ResetStartupForTests();
