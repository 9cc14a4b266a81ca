// The words after the star name. Each word NAME=VALUE whose name is one of the options (in any
// case, and written as the band option may be: "Name=value", "Name= value", "Name =value" or
// "Name = value") sets that option. A band option there, and a word with an "=" of no option's
// name, are left alone; every other word names one of the first file's further bands, read as the
// band option reads its band (in any case, VIS... for the visual band), and kept as its code. A
// value that the option does not take, or a word that names no band, refuses the whole command
// line with that option's message, or the unknown band's naming the word.
#pragma once

#include <string>
#include <vector>

#include "plot/view_options.h"

// Reads `words` (those after the star name, in order) into `options`; false, with `message` the
// title to show, for a value that an option does not take or a band that is not known.
// `unknownBand`, when given, says whether the word refused was a band word of no known band.
bool ReadOptionWords(const std::vector<std::string>& words, ViewOptions& options, std::string& message,
                     bool* unknownBand = nullptr);
// Each option as the usage shows it ("Fainter=mark|hide"), in the order of the table.
std::vector<std::string> OptionForms();
