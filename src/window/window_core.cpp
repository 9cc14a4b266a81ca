#include "window/window_core.h"

#include "startup/command_line.h"
#include "startup/startup.h"

void StartProgram(char* commandLine) {
    ParseOutcome outcome = ParseCommandLine(plotState, commandLine, titleText);
    FinishStartup(plotState, outcome, titleText);
}
