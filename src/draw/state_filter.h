// The GL state a scene's primitives draw with: what each kind of primitive sets before its
// geometry, in its own order, and the rule that leaves out a call setting what is set already.
// The scene record groups primitives by it and the literal painter filters its calls by it, so
// both follow one sequence of calls. Only values: nothing here reaches GL.
#pragma once

#include <cstdint>

struct StipplePattern {
    int32_t factor;
    uint16_t pattern;
};

// What is known of the state so far: a field that no call has set yet is whatever the GL had.
struct KnownState {
    bool colourKnown = false;
    float colour[3] = {0.0f, 0.0f, 0.0f};
    bool widthKnown = false;
    float width = 0.0f;
    bool stippleKnown = false;
    bool stippleEnabled = false;
    bool patternKnown = false;
    StipplePattern pattern = {0, 0};
};

// Each takes the value a call sets into `known` and returns whether the call sets anything that
// was not known already, that is whether it is needed.
bool LearnColour(KnownState& known, const float rgb[3]);
bool LearnWidth(KnownState& known, float width);
bool LearnStippling(KnownState& known, bool enabled);
bool LearnPattern(KnownState& known, const StipplePattern& pattern);

bool SameState(const KnownState& a, const KnownState& b);

// The state calls a primitive makes before its geometry, in its order, with the values of the
// state it draws with. `calls` has Colour(rgb), Width(w), Stippling(on), Pattern(p) and, for text,
// ListBase(base).
template <class Calls>
void PolylineStateCalls(const KnownState& drawn, Calls& calls) {
    if (drawn.stippleEnabled) {
        calls.Pattern(drawn.pattern);
        calls.Stippling(true);
    } else {
        calls.Stippling(false);
    }
    calls.Width(drawn.width);
    calls.Colour(drawn.colour);
}

template <class Calls>
void PolygonStateCalls(const KnownState& drawn, Calls& calls) {
    calls.Colour(drawn.colour);
}

template <class Calls>
void CrossesStateCalls(const KnownState& drawn, Calls& calls) {
    calls.Colour(drawn.colour);
    calls.Stippling(false);
}

template <class Calls>
void TextStateCalls(const KnownState& drawn, uint32_t listBase, Calls& calls) {
    calls.Colour(drawn.colour);
    calls.ListBase(listBase);
    calls.Stippling(false);
}

// Text leaves the line width at 1 once its glyphs are drawn, which were drawn at the width before.
constexpr float WidthAfterText = 1.0f;
