// The --time and --magnitude ranges of lumicurve-snapshot, read into the numbers the viewer stores.
//
// A range is taken only when the view can show it as it is, so that the picture always has FROM at
// the left and TO at the right, BRIGHT at the top and FAINT at the bottom: both ends (as stored)
// within MaxViewEnd of zero, and apart by MinViewWidth and by a billionth of the larger end's size
// at least (see plot/scene_rebuild.h). A value beyond the double range is refused so, as is one
// within it that the view would move or widen.
#pragma once

#include <string>

// Reads "FROM:TO", two Julian Dates as the observation files write them ("2459945.5:2459970"), into
// stored times, with the loader's own arithmetic so that an edge equals the stored time of an
// observation with that date. False unless both are plain decimals of at least two digits before
// any point, FROM lies before TO and the view shows the range as it is.
bool ParseTimeRange(const std::string& text, double& from, double& to);

// Reads "BRIGHT:FAINT", two magnitudes ("4.5:9", "-1.5:2"). False unless both are plain decimals,
// BRIGHT is the smaller number and the view shows the range as it is.
bool ParseMagnitudeRange(const std::string& text, double& bright, double& faint);
