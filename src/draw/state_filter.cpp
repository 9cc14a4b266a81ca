/*
 * Each Learn function compares a value with the one remembered in the caller's KnownState and
 * overwrites it only on a difference, so the record stays right only if every state change passes
 * through here.
 */
#include "draw/state_filter.h"

namespace {

// Exact comparison: a NaN component never matches, so such a colour counts as new each time.
bool SameColour(const float a[3], const float b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

bool SamePattern(const StipplePattern& a, const StipplePattern& b) {
    return a.factor == b.factor && a.pattern == b.pattern;
}

}  // namespace

bool LearnColour(KnownState& known, const float rgb[3]) {
    // In a fresh record, black equals the stored zeros, but the false flag still makes the first
    // call return true.
    if (known.colourKnown && SameColour(known.colour, rgb)) return false;
    known.colourKnown = true;
    for (int i = 0; i < 3; ++i) known.colour[i] = rgb[i];
    return true;
}

bool LearnWidth(KnownState& known, float width) {
    if (known.widthKnown && known.width == width) return false;
    known.widthKnown = true;
    known.width = width;
    return true;
}

bool LearnStippling(KnownState& known, bool enabled) {
    if (known.stippleKnown && known.stippleEnabled == enabled) return false;
    known.stippleKnown = true;
    known.stippleEnabled = enabled;
    return true;
}

// Independent of LearnStippling: switching stippling off keeps the remembered pattern.
bool LearnPattern(KnownState& known, const StipplePattern& pattern) {
    if (known.patternKnown && SamePattern(known.pattern, pattern)) return false;
    known.patternKnown = true;
    known.pattern = pattern;
    return true;
}

bool SameState(const KnownState& a, const KnownState& b) {
    // Once the flags match, testing a's covers both; values never learned are ignored.
    return a.colourKnown == b.colourKnown && (!a.colourKnown || SameColour(a.colour, b.colour)) &&
           a.widthKnown == b.widthKnown && (!a.widthKnown || a.width == b.width) &&
           a.stippleKnown == b.stippleKnown && (!a.stippleKnown || a.stippleEnabled == b.stippleEnabled) &&
           a.patternKnown == b.patternKnown && (!a.patternKnown || SamePattern(a.pattern, b.pattern));
}
