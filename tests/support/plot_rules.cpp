/*
 * Checks the global plot state against a fixed list of conditions and collects the wording of
 * those that fail. Plain ranges and flags come first, then finite numbers, terminated texts, the
 * journal and both view histories, then conditions that tie the phase view to the rest.
 * AddBrokenSceneRules appends the scene's own failures to the same list. The state is only read
 * here, so a check can stand between any two steps of a test.
 */
#include "support/plot_rules.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/plot_state.h"
#include "draw/journal.h"
#include "draw/primitives.h"
#include "interaction/view_commands.h"
#include "plot/phase_fold.h"

namespace {

bool Finite(const UnitRect& r) {
    return std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.bottom) && std::isfinite(r.top);
}

// The search is bounded by the buffer's size, so a text without its terminator is reported and not
// read past its end.
bool Terminated(const char* text, std::size_t size) { return std::memchr(text, '\0', size) != nullptr; }

bool ZeroOrOne(int32_t flag) { return flag == 0 || flag == 1; }

}  // namespace

std::vector<std::string> BrokenPlotRules() {
    const PlotState& s = plotState;
    std::vector<std::string> broken;
    // A failed rule does not end the check, so one call reports all that is broken. Both arguments
    // are evaluated even when the rule holds, so a condition has to be harmless to compute in any
    // state.
    auto rule = [&broken](bool holds, const char* wording) {
        if (!holds) broken.emplace_back(wording);
    };
    rule(s.visibleFirst >= 0, "0 <= visibleFirst");
    rule(s.visibleCount >= 0, "0 <= visibleCount");
    // Summed in 64 bits: with visibleFirst 2147483647 and visibleCount 1, a 32-bit sum would
    // overflow, while here 2147483648 is compared with pointCount and the rule fails as it should.
    rule(static_cast<int64_t>(s.visibleFirst) + s.visibleCount <= s.pointCount,
         "visibleFirst + visibleCount <= pointCount");
    rule(s.stepLevel >= -5 && s.stepLevel <= 5, "stepLevel within -5..5");
    rule(s.rangeMode >= 0 && s.rangeMode <= 3, "rangeMode 0..3");
    rule(s.animationState >= 0 && s.animationState <= 2, "animationState 0..2");
    rule(ZeroOrOne(s.shiftSelect), "shiftSelect 0 or 1");
    rule(ZeroOrOne(s.panIdle), "panIdle 0 or 1");
    rule(ZeroOrOne(s.cornerPending), "cornerPending 0 or 1");
    rule(ZeroOrOne(s.magnitudeDown), "magnitudeDown 0 or 1");
    // The loader starts at 4; each step of the cycle lands on 5..36.
    rule(s.curveColour >= 4 && s.curveColour <= 36, "curveColour a palette index");
    rule(Finite(s.dataRange), "dataRange finite");
    rule(Finite(s.projection), "projection finite");
    rule(Finite(s.unitWindow), "unitWindow finite");
    rule(std::isfinite(s.targetTimeMin) && std::isfinite(s.targetTimeMax), "target window finite");
    rule(std::isfinite(s.targetMagMin) && std::isfinite(s.targetMagMax), "target magnitudes finite");
    for (int axis = 0; axis < 2; ++axis) {
        // Both halves are needed: infinity passes the comparison with zero, and a finite zero or
        // negative number passes isfinite.
        rule(std::isfinite(s.axisScale[axis]) && s.axisScale[axis] > 0.0, "axisScale finite and positive");
        rule(std::isfinite(s.axisOrigin[axis]), "axisOrigin finite");
        rule(std::isfinite(s.tickStep[axis]) && s.tickStep[axis] > 0.0, "tickStep finite and positive");
        rule(std::isfinite(s.tickSpacing[axis]) && s.tickSpacing[axis] > 0.0, "tickSpacing finite and positive");
        rule(std::isfinite(s.joinGap[axis]) && s.joinGap[axis] > 0.0, "joinGap finite and positive");
    }
    rule(std::isfinite(s.animationStep) && std::isfinite(s.animationHalfWidth), "animation numbers finite");
    // The mark's coordinates count only while a corner is pending; otherwise they may hold
    // anything.
    rule(!s.cornerPending || (std::isfinite(s.cornerMarkX) && std::isfinite(s.cornerMarkY)), "corner mark finite");
    rule(Terminated(s.labelText, sizeof s.labelText), "labelText terminated");
    rule(Terminated(s.bandName, sizeof s.bandName), "bandName terminated");
    rule(Terminated(s.filePrefix, sizeof s.filePrefix), "filePrefix terminated");
    rule(Journal().journalLength >= 0, "0 <= journalLength");
    // Both histories share their wordings, so the same text can appear twice in the result, once
    // for each.
    for (const ViewHistory* history : {&TimeViewHistory(), &PhaseViewHistory()}) {
        rule(history->count >= 0 && history->count <= ViewHistoryLength, "0 <= remembered views <= ViewHistoryLength");
        bool remembered = true;
        // Goes through the whole of views and does not stop at count, so entries beyond the
        // remembered ones must be finite too.
        for (const UnitRect& view : history->views) remembered = remembered && Finite(view);
        rule(remembered, "remembered views finite");
    }
    // The phase view draws every observation, and the sweep runs in the time view only.
    rule(!PhaseViewShown() || (s.visibleFirst == 0 && s.visibleCount == s.pointCount),
         "the phase view draws the whole first series");
    // Written as "not shown, or the condition holds", so the rule passes by itself in the time
    // view.
    rule(!PhaseViewShown() || s.animationState == AnimOff, "no sweep in the phase view");
    rule(!PhaseViewShown() || CurrentFold().folded, "a phase view only with a period");
    AddBrokenSceneRules(broken);
    return broken;
}
