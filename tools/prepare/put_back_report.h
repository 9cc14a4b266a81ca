// What lumicurve-prepare says of its files when putting them in place together failed.
#pragma once

#include <string>
#include <vector>

#include "files/safe_write.h"

// The words after "could not write STAR_N: REASON; " for the staged files of a failed
// CommitStagedFiles, `names` their names as the user gave them: that nothing was written, or
// where each file is that could not be put back, one line each.
std::string PutBackReport(const std::vector<std::string>& names, const std::vector<StagedFile>& files);
