// The --time and --magnitude ranges of lumicurve-snapshot, read into the numbers the viewer stores.
#pragma once

#include <string>

// Reads "FROM:TO", two Julian Dates as the observation files write them ("2459945.5:2459970"), into
// stored times, with the loader's own arithmetic so that an edge equals the stored time of an
// observation with that date. False unless both are plain decimals of at least two digits before
// any point and FROM lies before TO.
bool ParseTimeRange(const std::string& text, double& from, double& to);

// Reads "BRIGHT:FAINT", two magnitudes ("4.5:9", "-1.5:2"). False unless both are plain decimals
// and BRIGHT is the smaller number.
bool ParseMagnitudeRange(const std::string& text, double& bright, double& faint);
