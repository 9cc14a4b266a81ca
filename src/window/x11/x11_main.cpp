// Placeholder entry point until the window lands: runs the start-up and prints the title.
#include <cstdio>
#include <string>

#include "startup/command_line.h"
#include "window/window_core.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    StartProgram(commandLine.data());
    std::puts(titleText);
    return 0;
}
