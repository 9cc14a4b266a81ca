// What the command line may ask of a program before it opens a window: its usage or its version.
#pragma once

#include <string>

enum class ProgramRequest { View, Usage, Version };

// "--help" or "-h" asks for the usage, "--version" for the version (blanks around them aside);
// any other command line is the viewer's.
ProgramRequest RequestOf(const char* commandLine);

// How the usage is laid out: in columns of a fixed-width font (a terminal, a file), or as
// paragraphs of one line each, which a window of a proportional font wraps (a message box).
enum class UsageLayout { Columns, Paragraphs };

// The usage that --help prints: the command line, the options after the star name, the file drop,
// the keys and the mouse. `programName` as the user starts the program.
std::string UsageText(const char* programName, UsageLayout layout);
// "lumicurve 1.0": the program's name and the project's version.
std::string VersionText(const char* programName);
