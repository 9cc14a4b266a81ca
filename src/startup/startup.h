// Start-up after the command line: loads the observations and writes the window title.
#pragma once

#include "startup/command_line.h"

// Runs LoadObservations (always, also after a refused command line) and replaces `title`, which
// holds the star name on entry, with the complete title or one of the three messages.
void FinishStartup(PlotState& state, const ParseOutcome& outcome, char* title);
