// Placeholder entry point until the window lands: runs the start-up.
#include <windows.h>

#include "window/window_core.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    StartProgram(commandLine);
    return 0;
}
