#include "fuzz/fuzz_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "data/array_pool.h"

const std::string& ScratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/lumicurve-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr) Broken("a scratch folder can be made");
        return std::string(pattern);
    }();
    return folder;
}

void WriteFile(const std::string& path, const char* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) Broken("a scratch file can be written");
    if (size != 0 && std::fwrite(data, 1, size, file) != size) Broken("a scratch file can be written");
    std::fclose(file);
}

void Broken(const char* rule) {
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
}

namespace {

bool Finite(const UnitRect& r) {
    return std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.bottom) && std::isfinite(r.top);
}

bool Terminated(const char* text, std::size_t size) { return std::memchr(text, '\0', size) != nullptr; }

}  // namespace

void RequirePlotInvariants(const PlotState& s) {
    Require(s.visibleFirst >= 0, "0 <= visibleFirst");
    Require(s.visibleCount >= 0, "0 <= visibleCount");
    Require(static_cast<int64_t>(s.visibleFirst) + s.visibleCount <= s.pointCount, "visibleFirst + visibleCount <= pointCount");
    Require(s.stepLevel >= -5 && s.stepLevel <= 5, "stepLevel within -5..5");
    Require(s.rangeMode >= 0 && s.rangeMode <= 3, "rangeMode 0..3");
    Require(s.animationState >= 0 && s.animationState <= 2, "animationState 0..2");
    Require(s.shiftSelect == 0 || s.shiftSelect == 1, "shiftSelect 0 or 1");
    Require(s.panIdle == 0 || s.panIdle == 1, "panIdle 0 or 1");
    Require(s.cornerPending == 0 || s.cornerPending == 1, "cornerPending 0 or 1");
    Require(s.magnitudeDown == 0 || s.magnitudeDown == 1, "magnitudeDown 0 or 1");
    Require(s.curveColour >= 4 && s.curveColour <= 36, "curveColour a palette index");
    Require(Finite(s.dataRange), "dataRange finite");
    Require(Finite(s.projection), "projection finite");
    Require(Finite(s.unitWindow), "unitWindow finite");
    for (int axis = 0; axis < 2; ++axis) {
        Require(std::isfinite(s.axisScale[axis]) && std::isfinite(s.axisOrigin[axis]), "axis mapping finite");
        Require(std::isfinite(s.tickStep[axis]) && std::isfinite(s.tickSpacing[axis]), "tick steps finite");
        Require(std::isfinite(s.joinGap[axis]) && s.joinGap[axis] > 0, "join gaps finite and positive");
    }
    Require(std::isfinite(s.targetTimeMin) && std::isfinite(s.targetTimeMax), "target window finite");
    Require(std::isfinite(s.targetMagMin) && std::isfinite(s.targetMagMax), "target magnitudes finite");
    Require(std::isfinite(s.animationStep) && std::isfinite(s.animationHalfWidth), "animation numbers finite");
    Require(Terminated(s.labelText, sizeof s.labelText), "labelText terminated");
    Require(Terminated(s.bandName, sizeof s.bandName), "bandName terminated");
    Require(Terminated(s.filePrefix, sizeof s.filePrefix), "filePrefix terminated");
}

void RequireFiniteObservations(const PlotState& s) {
    Require(s.seriesCount >= 0 && s.seriesCount <= MaxObservationFiles, "seriesCount 0..1024");
    Require(s.seriesStart[1] == 0, "seriesStart[1] = 0");
    for (int k = 1; k <= s.seriesCount; ++k) {
        Require(s.seriesStart[k] <= s.seriesStart[k + 1], "series bounds never decrease");
    }
    if (s.seriesCount == 0) {
        Require(s.pointCount == 0, "no series, no points");
        return;
    }
    Require(s.pointCount == s.seriesStart[2], "pointCount = seriesStart[2]");
    Require(s.visibleCount == s.pointCount && s.visibleFirst == 0, "the whole first series visible after loading");
    const double* times = PoolDouble(s.timeBase);
    const double* magnitudes = PoolDouble(s.magnitudeBase);
    for (int32_t i = 0; i < s.seriesStart[s.seriesCount + 1]; ++i) {
        Require(std::isfinite(times[i]) && std::isfinite(magnitudes[i]), "stored times and magnitudes finite");
    }
}
