// A star named by a path: the path rule of the command line and of a file dropped onto the window.
#pragma once

#include <string>

// Where a star's files are: the folder, then the star name, "_" and the file numbers; its
// pictures are named so too.
struct StarFiles {
    // The folder of a star found by one of its files; empty for a star named, whose name holds
    // its folder as given ("data/SS_Cyg").
    std::string folder;
    // The star name the title shows.
    std::string name;
    // A file read alone as the first series; empty for the numbered files.
    std::string singleExport;
};

// Whether `path` names a star: a star whose file 1 is a regular file (the star `path`, folder and
// all, as a star name is taken), or a regular file. A file whose name ends in "_" and digits is the
// star of that name less them, read from the file's folder from file 1 on (".../SS_Cyg_2" is
// SS_Cyg); any other file is read alone as the first series, under its file name. False for
// anything else (a missing path, a folder, a FIFO, a device).
bool FindStarAt(const std::string& path, StarFiles& star);

// The path rule of a command line. `text` is the command line from the star name on, as given
// (blanks and commas kept). Its leading parts are tried in turn, and the first that names a star
// (FindStarAt) is taken: the text between double quotes when it begins with one, then the whole
// text, then the text cut before each run of blanks and commas, the longest first, down to the
// first word. `rest` is then the text after that part: the options. False when no part names one.
bool FindStarPath(const std::string& text, StarFiles& star, std::string& rest);
