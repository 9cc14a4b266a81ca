/*
 * Turns the two flags and the aside name of each staged file into the closing words of an error
 * message. Files with neither flag set are only counted; the others get a line each.
 */
#include "prepare/put_back_report.h"

namespace {

bool AsItWas(const StagedFile& file) { return !file.newInPlace && !file.earlierAside; }

std::string WhereItIs(const std::string& name, const StagedFile& file) {
    std::string earlier = "the earlier one is " + file.aside;
    // PutBackReport calls this only with a flag set, so without a new file the earlier one is
    // aside.
    if (!file.newInPlace) return name + " is missing, and " + earlier;
    return name + " holds the new file" + (file.earlierAside ? ", and " + earlier : std::string(", and there was none before"));
}

}  // namespace

std::string PutBackReport(const std::vector<std::string>& names, const std::vector<StagedFile>& files) {
    std::string displaced;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (AsItWas(files[k])) {
            ++kept;
            continue;
        }
        // Both vectors share the index k, so names must be in the order of files.
        displaced += "\n  " + WhereItIs(names[k], files[k]);
    }
    if (displaced.empty()) return "nothing written, every file is as it was";
    return "not every file could be put back:" + displaced + (kept > 0 ? "\n  every other file is as it was" : "");
}
