// A generated AAVSO-like export for the benchmarks: the same lines for the same count every run.
#pragma once

#include <string>

// Writes `path`: a modern 24-column export with a header, mostly visual estimates, some V and B
// photometry with uncertainties, comparison stars and comments, in ascending time (about 92 bytes
// a line), `observations` lines after the header.
void WriteGeneratedExport(const std::string& path, int observations);
