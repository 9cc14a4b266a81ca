// --help and --version in the Windows programs, before any window.
#pragma once

#include "window/backend.h"

// A program of the Windows subsystem has no console: the text goes to standard output when it was
// given one (a file or a pipe, "Lumicurve.exe --help > usage.txt"), and into a message box
// otherwise, as when the command is typed at a prompt or the program started from a shortcut.
void ShowRequested(ProgramRequest request);
