// The plot rules that every suite and fuzz target checks: a sound start-up breaks none, and each
// kind of fault is named by its own rule.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "draw/gl.h"
#include "draw/journal.h"
#include "draw/primitives.h"
#include "support/plot_rules.h"
#include "support/star_fixture.h"

namespace {

// Each table entry spoils one thing in a freshly loaded star's plot state, journal or GL record,
// and the test expects BrokenPlotRules to answer with just the rule named beside it.
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

struct BrokenCase {
    // Compared as whole text with what BrokenPlotRules returns, so a rule reworded there must be
    // reworded here too.
    const char* rule;
    std::function<void()> breakIt;
};

const std::vector<BrokenCase> BrokenCases = {
    {"0 <= visibleFirst", [] { plotState.visibleFirst = -1; }},
    {"visibleFirst + visibleCount <= pointCount", [] { plotState.visibleCount = plotState.pointCount + 1; }},
    {"stepLevel within -5..5", [] { plotState.stepLevel = 6; }},
    {"rangeMode 0..3", [] { plotState.rangeMode = 4; }},
    {"cornerPending 0 or 1", [] { plotState.cornerPending = 2; }},
    {"curveColour a palette index", [] { plotState.curveColour = 37; }},
    {"curveColour a palette index", [] { plotState.curveColour = 3; }},
    {"projection finite", [] { plotState.projection.top = NotANumber; }},
    {"axisScale finite and positive", [] { plotState.axisScale[1] = 0.0; }},
    {"tickStep finite and positive", [] { plotState.tickStep[0] = -1.0; }},
    {"joinGap finite and positive", [] { plotState.joinGap[1] = 0.0; }},
    {"corner mark finite", [] {
         // 1 is a permitted value, so the mark's coordinate is the only fault here.
         plotState.cornerPending = 1;
         plotState.cornerMarkX = NotANumber;
     }},
    {"labelText terminated", [] { std::fill(std::begin(plotState.labelText), std::end(plotState.labelText), 'x'); }},
    {"0 <= journalLength", [] { RestoreJournalForTests(JournalState{-1, 0, 0}); }},
    // Last: what reaches the GL stays in its record.
    {"overlay vertices finite", [] {
         glBegin(GL_LINES);
         glVertex2f(0.0f, std::numeric_limits<float>::infinity());
         glVertex2f(0.0f, 0.0f);
         glEnd();
     }},
};

}  // namespace

TEST_F(StarTest, PlotRulesHoldAfterStartUpAndNameEachFault) {
    LoadAndOpen(EvenSeries(100.0, 0.25, 40));
    // Copied after loading, so that each fault starts from a real star; the journal is kept apart
    // from plotState and needs its own copy.
    const PlotState sound = plotState;
    const JournalState soundJournal = Journal();
    EXPECT_EQ(BrokenPlotRules(), std::vector<std::string>{});
    for (const BrokenCase& c : BrokenCases) {
        // Without both restores faults would add up: the journal length of -1 would still be
        // reported in the overlay case after it.
        plotState = sound;
        RestoreJournalForTests(soundJournal);
        c.breakIt();
        // Equality of the whole list also fails when a fault breaks a second rule or none.
        EXPECT_EQ(BrokenPlotRules(), std::vector<std::string>{c.rule}) << c.rule;
    }
}
