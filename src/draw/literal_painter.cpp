/*
 * Turns a scene record back into immediate-mode GL calls, either into display list 1 or straight
 * into the current buffer. Replay walks the runs of the record's order and keeps one Cursor per
 * part, so a part interleaved with others resumes where it stopped. For each primitive the state
 * goes out first through an Emitter, then the vertices or glyph codes. A record that kept no order
 * replays as nothing.
 */
#include "draw/literal_painter.h"

#include "draw/gl.h"

namespace {

// Makes a primitive's state calls, leaving out those that set what is set already when filtering.
struct Emitter {
    bool filter;
    KnownState known{};

    // Learning stands first in the test, so `known` stays current even when nothing is filtered.
    void Colour(const float rgb[3]) {
        if (LearnColour(known, rgb) || !filter) glColor3fv(rgb);
    }
    void Width(float width) {
        if (LearnWidth(known, width) || !filter) glLineWidth(width);
    }
    void Stippling(bool enabled) {
        if (!(LearnStippling(known, enabled) || !filter)) return;
        if (enabled) {
            glEnable(GL_LINE_STIPPLE);
        } else {
            glDisable(GL_LINE_STIPPLE);
        }
    }
    void Pattern(const StipplePattern& pattern) {
        if (LearnPattern(known, pattern) || !filter) glLineStipple(pattern.factor, pattern.pattern);
    }
    void ListBase(uint32_t base) { glListBase(base); }
};

void EmitVertices(GLenum mode, const Vertex* points, std::size_t count) {
    glBegin(mode);
    for (std::size_t i = 0; i < count; ++i) {
        const GLfloat xy[2] = {points[i].x, points[i].y};
        glVertex2fv(xy);
    }
    glEnd();
}

// Where the replay stands within one part: its next vertex, and for a chain the vertex before.
struct Cursor {
    std::size_t next = 0;
    bool open = false;
    Vertex previous{};
};

// The next segment of a chain part, as the polyline gave its two points.
void NextChainSegment(const SceneRecord& record, const ScenePart& part, Cursor& cursor, Vertex segment[2]) {
    // The first vertex after a chain start only fills `previous`; each later one completes a
    // segment. For start, v0, v1, v2 the first call passes over the start and v0 and gives (v1,
    // v0), the second gives (v2, v1). The newer point comes first because that is how the polyline
    // gave them.
    while (cursor.next < part.count) {
        const Vertex v = *record.chains.At(part.first + cursor.next++);
        if (IsChainStart(v)) {
            cursor.open = false;
            continue;
        }
        const bool ends = cursor.open;
        segment[0] = v;
        segment[1] = cursor.previous;
        cursor.previous = v;
        cursor.open = true;
        if (ends) return;
    }
}

void EmitText(const SceneText& text) {
    glPushMatrix();
    // Translating before scaling makes the scale act on the glyphs alone and leaves the origin in
    // scene units.
    glTranslatef(text.origin[0], text.origin[1], 0.0f);
    glScalef(text.scale[0], text.scale[1], 1.0f);
    glCallLists(static_cast<GLsizei>(text.codes.size()), GL_BYTE, text.codes.data());
    glPopMatrix();
}

void EmitCrosses(const Vertex* arms, std::size_t count) {
    glBegin(GL_LINES);
    for (std::size_t i = 0; i < count; ++i) glVertex2f(arms[i].x, arms[i].y);
    glEnd();
}

// The vertices of the next primitive of `part`, in the order the primitive gave them. A chain's
// segment is put together in `segment`.
struct Primitive {
    const Vertex* points;
    std::size_t count;
};

Primitive NextPrimitive(const SceneRecord& record, const ScenePart& part, Cursor& cursor, Vertex segment[2]) {
    const std::size_t at = cursor.next;
    switch (part.kind) {
    case PartKind::Segments:
        cursor.next += 2;
        return Primitive{record.segments.At(part.first + at), 2};
    case PartKind::Quads:
        cursor.next += 4;
        return Primitive{record.quads.At(part.first + at), 4};
    case PartKind::Chain:
        NextChainSegment(record, part, cursor, segment);
        return Primitive{segment, 2};
    // Strips, other polygons and crosses get a new part for each primitive, so the whole part is
    // drawn and the cursor stays unused.
    default:
        return Primitive{record.others.data() + part.first, part.count};
    }
}

void ReplayOne(const SceneRecord& record, const ScenePart& part, Cursor& cursor, Emitter& emitter) {
    if (part.kind == PartKind::Text) {
        const SceneText& text = record.texts[part.first];
        TextStateCalls(part.state, text.listBase, emitter);
        EmitText(text);
        // RecordText learns this same width after a text; the two must agree for the filter to
        // judge the next polyline's width rightly.
        emitter.Width(WidthAfterText);
        return;
    }
    // A chain's primitive points into this array, so it must live until the vertices are emitted.
    Vertex segment[2] = {};
    const Primitive primitive = NextPrimitive(record, part, cursor, segment);
    if (part.kind == PartKind::Quads || part.kind == PartKind::Polygon) {
        PolygonStateCalls(part.state, emitter);
        EmitVertices(GL_POLYGON, primitive.points, primitive.count);
    } else if (part.kind == PartKind::Crosses) {
        CrossesStateCalls(part.state, emitter);
        EmitCrosses(primitive.points, primitive.count);
    } else {
        PolylineStateCalls(part.state, emitter);
        EmitVertices(GL_LINE_STRIP, primitive.points, primitive.count);
    }
}

void Replay(const SceneRecord& record, bool filter) {
    // With runs {part 0, 2}, {part 1, 1}, {part 0, 1}, the last run draws the third primitive of
    // part 0, which only a cursor kept per part can find.
    std::vector<Cursor> cursors(record.parts.size());
    Emitter emitter{filter};
    for (const PrimitiveRun& run : record.order) {
        for (uint32_t i = 0; i < run.count; ++i) ReplayOne(record, record.parts[run.part], cursors[run.part], emitter);
    }
}

}  // namespace

bool CompileSceneList(const SceneRecord& record, bool skipRepeated) {
    glNewList(SceneList, GL_COMPILE);
    Replay(record, skipRepeated);
    glEndList();
    // Only running out of memory counts as failure; another GL error still returns true.
    return glGetError() != GL_OUT_OF_MEMORY;
}

void PaintAtOnce(const SceneRecord& record) { Replay(record, false); }

// GL ignores the deletion of a list that does not exist, so this may come before the first
// compile.
void DeleteSceneList() { glDeleteLists(SceneList, 1); }
