/*
 * Maps a DrawStyle onto explicit GL state and geometry, then passes both to the scene record. The
 * public calls work out their state and placement first and give Draw a recording function, which
 * runs before Draw returns. Draw applies it to the open scene, or to a private one-primitive
 * record that is painted immediately. The journal entry follows on either path, so it does not
 * depend on whether a scene was open.
 */
#include "draw/primitives.h"

#include <string>

#include "draw/font_palette.h"
#include "draw/journal.h"
#include "draw/literal_painter.h"
#include "draw/scene.h"
#include "draw/scene_record.h"

namespace {

constexpr int GridColour = 4;
// Half the length of a cross's stroke: each arm reaches this far from the centre.
constexpr float CrossArm = 40.0f;
// The glyphs of the stroke font stand 10 units high above their baseline.
constexpr float GlyphHeight = 10.0f;

// Indexed by stipple kind; kind 1 (solid) disables stippling and has no pattern.
constexpr StipplePattern StipplePatterns[5] = {{1, 0xFFFF}, {1, 0xFFFF}, {1, 0xCCCC}, {2, 0xF0F0}, {2, 0xFF00}};

// Indexed by size row 1 to 4.
constexpr float TextHeightTable[5] = {0.0f, 9.0f, 11.0f, 15.0f, 16.0f};
constexpr float TextWidthTable[5] = {0.0f, 7.0f, 9.0f, 12.0f, 14.0f};

struct Primitives {
    // The record of one primitive drawn while no scene is open.
    SceneRecord atOnce;
};

Primitives primitives;

// Records a primitive into the open scene, or draws it at once.
template <class Recording>
void Draw(const Recording& record) {
    if (SceneRecord* scene = OpenSceneRecord()) {
        record(*scene);
        return;
    }
    // Cleared before use, so that only this primitive is painted, while its storage serves the
    // next one. The record keeps its order by default, and PaintAtOnce needs that order to draw
    // anything.
    ClearRecord(primitives.atOnce);
    record(primitives.atOnce);
    PaintAtOnce(primitives.atOnce);
}

KnownState WithColour(const float rgb[3]) {
    KnownState state;
    state.colourKnown = true;
    for (int i = 0; i < 3; ++i) state.colour[i] = rgb[i];
    return state;
}

// Width 0 is width 1 at half intensity; the grid colour replaces the colour of polylines only.
KnownState LineState(const DrawStyle& style) {
    // Halving applies to the grid colour as well. A palette entry of (1, 0.5, 0) at width 0 is
    // drawn as (0.5, 0.25, 0) at width 1. The style's colour must index Palette and its stipple
    // must be 0 to 4, as neither is checked here.
    const bool halfIntensity = style.lineWidth == 0;
    const float* entry = Palette[style.useGridColour == 1 ? GridColour : style.colour];
    const float factor = halfIntensity ? 0.5f : 1.0f;
    const float rgb[3] = {entry[0] * factor, entry[1] * factor, entry[2] * factor};
    KnownState state = WithColour(rgb);
    state.widthKnown = true;
    state.width = halfIntensity ? 1.0f : static_cast<float>(style.lineWidth);
    state.stippleKnown = true;
    state.stippleEnabled = style.stipple != 1;
    // A solid line leaves its pattern unknown, so the table entry copied below for kind 1 does not
    // count as state.
    state.patternKnown = state.stippleEnabled;
    state.pattern = StipplePatterns[style.stipple];
    return state;
}

// Where the glyphs of a text go: its list base, origin and scale.
SceneText TextPlacement(const Vertex& anchor, int32_t length, const char* text, const DrawStyle& style, float aspect) {
    // Size 5 borrows the cell of row 3 but is drawn at full scale instead of 0.7. Upright size 3
    // starts at (x - 24, y - 30) with scale (3.5, 4.2 * aspect); size 5 starts at the same point
    // with scale (5, 6 * aspect).
    const int row = style.fontSize == 5 ? 3 : style.fontSize;
    const float h = TextHeightTable[row];
    const float w = TextWidthTable[row];
    // The exact comparison holds because 16 is stored exactly in the table, and only in row 4.
    const bool wideCell = h == 16.0f;
    const float a = wideCell ? 6.0f : 5.0f;
    const float b = wideCell ? 6.4f : 6.0f;
    const float k = style.fontSize == 5 ? 1.0f : 0.7f;
    // The length bounds the copy, so the text needs no terminator; with a length of 0 or less it
    // is not read.
    std::string codes = length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
    if (style.vertical == 0) {
        return SceneText{0, {anchor.x - 2.0f * w, anchor.y - 2.0f * h}, {a * k, b * aspect * k}, std::move(codes)};
    }
    // Vertical text swaps the two cell factors between the axes. Size 1 starts at (x + 11.2, y -
    // 18 * aspect) with scale (4.2, 3.15 * aspect).
    return SceneText{VerticalListOffset,
                     {anchor.x + 0.8f * 2.0f * w, anchor.y - 2.0f * h * aspect},
                     {b * k, a * aspect * 0.9f * k},
                     std::move(codes)};
}

}  // namespace

void DrawPolyline(const Vertex* points, int32_t count, const DrawStyle& style) {
    const KnownState drawn = LineState(style);
    Draw([&](SceneRecord& record) { RecordPolyline(record, points, count, drawn); });
    AppendJournal(JournalLines);
}

void FillPolygon(const Vertex* points, int32_t count, const DrawStyle& style) {
    const KnownState drawn = WithColour(Palette[style.colour]);
    Draw([&](SceneRecord& record) { RecordPolygon(record, points, count, drawn); });
    // Polygons are journalled under the same code as polylines.
    AppendJournal(JournalLines);
}

void DrawCrosses(const Vertex* centres, int32_t count, const DrawStyle& style) {
    const KnownState drawn = WithColour(Palette[style.colour]);
    std::vector<Vertex> arms;
    for (int32_t i = 0; i < count; ++i) {
        const float x = centres[i].x;
        const float y = centres[i].y;
        // A centre at (100, 50) gives the strokes (60, 50) to (140, 50) and (100, 10) to (100,
        // 90). All the crosses of a call form one primitive with four vertices a cross.
        const Vertex cross[4] = {{x - CrossArm, y}, {x + CrossArm, y}, {x, y - CrossArm}, {x, y + CrossArm}};
        arms.insert(arms.end(), cross, cross + 4);
    }
    Draw([&](SceneRecord& record) {
        RecordCrosses(record, arms.data(), static_cast<int32_t>(arms.size()), drawn);
    });
    AppendJournal(JournalCrosses);
}

void DrawText(const Vertex& anchor, int32_t length, const char* text, const DrawStyle& style, float aspect) {
    const KnownState drawn = WithColour(Palette[style.colour]);
    const SceneText placed = TextPlacement(anchor, length, text, style, aspect);
    Draw([&](SceneRecord& record) { RecordText(record, placed, drawn); });
    AppendJournal(JournalText);
}

TextLayout UprightTextLayout(const Vertex& anchor, const DrawStyle& style, float aspect) {
    DrawStyle upright = style;
    upright.vertical = 0;
    // Sharing TextPlacement with DrawText keeps the layout in step with what is drawn. At size 3
    // and aspect 1 the height is 10 * 4.2 = 42.
    const SceneText placed = TextPlacement(anchor, 0, "", upright, aspect);
    return TextLayout{{placed.origin[0], placed.origin[1]}, GlyphAdvance * placed.scale[0], GlyphHeight * placed.scale[1]};
}

void JournalLeftOutLines(int32_t count) {
    if (count > 0) AppendJournal(JournalLines, count);
}

// Assigning a fresh value also gives up the storage that ClearRecord would keep.
void ResetPrimitivesForTests() { primitives = Primitives{}; }
