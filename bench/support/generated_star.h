// A generated AAVSO-like export for the benchmarks: the same lines for the same count every run.
#pragma once

#include <string>
#include <vector>

// The bands of the photometric lines, one of them for each such line by turn of the generator:
// a third B and two thirds V.
const std::vector<std::string>& PhotometricBands();

// Writes `path`: a modern 24-column export with a header, mostly visual estimates, some photometry
// in `bands` with uncertainties, comparison stars and comments, in ascending time (about 92 bytes
// a line), `observations` lines after the header.
void WriteGeneratedExport(const std::string& path, int observations,
                          const std::vector<std::string>& bands = PhotometricBands());
