// The four drawing primitives. Each maps its style onto the state it draws with and records itself
// into the open scene; with no scene open (the overlay) it is drawn at once, every call made. Each
// appends its code to the primitive journal.
#pragma once

#include <cstdint>

#include "base/plot_state.h"
#include "data/array_pool.h"

void DrawPolyline(const Vertex* points, int32_t count, const DrawStyle& style);
void FillPolygon(const Vertex* points, int32_t count, const DrawStyle& style);
void DrawCrosses(const Vertex* centres, int32_t count, const DrawStyle& style);
void DrawText(const Vertex& anchor, int32_t length, const char* text, const DrawStyle& style, float aspect);
// Where DrawText puts upright text of `style` anchored at `anchor`: the lower left corner of its
// first glyph, one character's advance and a glyph's height, in PlotUnits.
struct TextLayout {
    Vertex origin;
    float advance;
    float height;
};
TextLayout UprightTextLayout(const Vertex& anchor, const DrawStyle& style, float aspect);
// Journals `count` lines primitives that the composition left out of the scene, as if each had
// been drawn: the journal stays that of the whole scene.
void JournalLeftOutLines(int32_t count);

// Forgets the record a primitive drawn at once used. Tests only.
void ResetPrimitivesForTests();
