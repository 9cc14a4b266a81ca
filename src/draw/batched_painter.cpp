#include "draw/batched_painter.h"

#include <algorithm>
#include <cmath>

#include "base/box_edges.h"
#include "draw/gl.h"

namespace {

struct BatchedPainter {
    // Vertices gathered for one glDrawArrays.
    std::vector<Vertex> drawBuffer;
    // Vertices drawn since the last wait for the driver, and how many may be drawn between two.
    std::size_t drawnSinceFinish = 0;
    std::size_t finishEvery = DrawChunkVertices;
};

BatchedPainter painter;

// What can be seen: the projection shown, widened by the margin. `all` when nothing may be left out.
struct SeenBox {
    bool all;
    float left, right, bottom, top;
};

SeenBox SeenFrom(const UnitRect& shown, const Viewport& viewport) {
    const double w = shown.right - shown.left;
    const double h = shown.top - shown.bottom;
    // A projection GL refused (zero width or height) leaves GL's own; cull nothing then.
    if (!(std::isfinite(w) && std::isfinite(h)) || w == 0.0 || h == 0.0 || viewport.width <= 0 ||
        viewport.height <= 0) {
        return SeenBox{true, 0, 0, 0, 0};
    }
    const double mx = std::fabs(w) / viewport.width * CullMarginPixels;
    const double my = std::fabs(h) / viewport.height * CullMarginPixels;
    const double l = std::min(shown.left, shown.right) - mx;
    const double r = std::max(shown.left, shown.right) + mx;
    const double b = std::min(shown.bottom, shown.top) - my;
    const double t = std::max(shown.bottom, shown.top) + my;
    // Beyond a float's range the test would compare against infinity: cull nothing.
    constexpr double FloatLimit = 3.0e38;
    if (l < -FloatLimit || r > FloatLimit || b < -FloatLimit || t > FloatLimit) return SeenBox{true, 0, 0, 0, 0};
    return SeenBox{false, static_cast<float>(l), static_cast<float>(r), static_cast<float>(b), static_cast<float>(t)};
}

// Wholly outside: every vertex beyond the same edge. A NaN vertex is never outside, so that GL
// gets what it would have got.
bool Outside(const SeenBox& seen, const Vertex* v, int n) {
    return !seen.all && AllBeyondOneEdge(v, n, seen.left, seen.right, seen.bottom, seen.top);
}

void FlushDraw(GLenum mode) {
    std::vector<Vertex>& buffer = painter.drawBuffer;
    if (buffer.empty()) return;
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), buffer.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(buffer.size()));
    // Mesa's software rasteriser keeps every triangle and segment it was given, binned by screen
    // tile, until it has drawn them, and it takes further draws while it draws: about a hundred
    // bytes a vertex, which for a scene of 100,000 joins outweighs the observations and the scene
    // together. Waiting for it every `finishEvery` vertices keeps what it holds to about two
    // megabytes at most (a flush instead holds as much as no wait); the pixels are the same.
    painter.drawnSinceFinish += buffer.size();
    if (painter.drawnSinceFinish >= painter.finishEvery) {
        glFinish();
        painter.drawnSinceFinish = 0;
    }
    buffer.clear();
}

void Gather(const Vertex* v, std::size_t n, GLenum mode) {
    painter.drawBuffer.insert(painter.drawBuffer.end(), v, v + n);
    if (painter.drawBuffer.size() >= DrawChunkVertices) FlushDraw(mode);
}

void DrawSegments(const VertexStore& store, const ScenePart& part, const SeenBox& seen) {
    for (std::size_t i = 0; i + 1 < part.count; i += 2) {
        const Vertex* v = store.At(part.first + i);
        if (!Outside(seen, v, 2)) Gather(v, 2, GL_LINES);
    }
    FlushDraw(GL_LINES);
}

void DrawChain(const VertexStore& store, const ScenePart& part, const SeenBox& seen) {
    bool open = false;
    Vertex previous{};
    for (std::size_t i = 0; i < part.count; ++i) {
        const Vertex v = *store.At(part.first + i);
        if (IsChainStart(v)) {
            open = false;
            continue;
        }
        const Vertex segment[2] = {v, previous};
        if (open && !Outside(seen, segment, 2)) Gather(segment, 2, GL_LINES);
        previous = v;
        open = true;
    }
    FlushDraw(GL_LINES);
}

// GL_POLYGON over four corners is the fan (0, 1, 2), (0, 2, 3).
void FanOfQuad(const Vertex* q, Vertex fan[6]) {
    const Vertex corners[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
    std::copy(corners, corners + 6, fan);
}

void DrawQuads(const VertexStore& store, const ScenePart& part, const SeenBox& seen) {
    for (std::size_t i = 0; i + 3 < part.count; i += 4) {
        const Vertex* q = store.At(part.first + i);
        if (Outside(seen, q, 4)) continue;
        Vertex fan[6];
        FanOfQuad(q, fan);
        Gather(fan, 6, GL_TRIANGLES);
    }
    FlushDraw(GL_TRIANGLES);
}

void DrawWhole(const SceneRecord& record, const ScenePart& part, GLenum mode) {
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), record.others.data() + part.first);
    glDrawArrays(mode, 0, static_cast<GLsizei>(part.count));
}

void DrawSceneText(const SceneText& text) {
    glListBase(text.listBase);
    glPushMatrix();
    glTranslatef(text.origin[0], text.origin[1], 0.0f);
    glScalef(text.scale[0], text.scale[1], 1.0f);
    glCallLists(static_cast<GLsizei>(text.codes.size()), GL_BYTE, text.codes.data());
    glPopMatrix();
}

// Sets in GL what `state` knows; what it does not know is left as the last paint left it, as the
// compiled list would leave it.
void ApplyState(const KnownState& state) {
    if (state.colourKnown) glColor3fv(state.colour);
    if (state.widthKnown) glLineWidth(state.width);
    if (state.stippleKnown) {
        if (state.stippleEnabled) {
            glEnable(GL_LINE_STIPPLE);
        } else {
            glDisable(GL_LINE_STIPPLE);
        }
    }
    if (state.patternKnown) glLineStipple(state.pattern.factor, state.pattern.pattern);
}

void DrawPart(const SceneRecord& record, const ScenePart& part, const SeenBox& seen) {
    switch (part.kind) {
    case PartKind::Segments: DrawSegments(record.segments, part, seen); break;
    case PartKind::Chain: DrawChain(record.chains, part, seen); break;
    case PartKind::Quads: DrawQuads(record.quads, part, seen); break;
    // Only these parts index `others`, which is empty (its data() null) in a scene of segments,
    // chains and quads alone.
    case PartKind::Strip: DrawWhole(record, part, GL_LINE_STRIP); break;
    case PartKind::Polygon: DrawWhole(record, part, GL_POLYGON); break;
    case PartKind::Crosses: DrawWhole(record, part, GL_LINES); break;
    case PartKind::Text: DrawSceneText(record.texts[part.first]); break;
    }
}

// What the rasteriser holds lasts until a wait. A large scene waits every DrawChunkVertices, which
// keeps the rasteriser's threads busy; a small one waits at least every sixteenth of its vertices,
// so that what the rasteriser holds for it stays in proportion to the scene (for ten thousand
// observations over a megabyte less, and a first frame as fast).
std::size_t FinishInterval(const SceneRecord& record) {
    const std::size_t vertices = record.segments.Size() + record.quads.Size() * 3 / 2 + record.chains.Size() * 2;
    return std::clamp(vertices / 16, DrawChunkVertices / 8, DrawChunkVertices);
}

}  // namespace

void PaintBatched(const SceneRecord& record, const UnitRect& shown, const Viewport& viewport) {
    const SeenBox seen = SeenFrom(shown, viewport);
    painter.finishEvery = FinishInterval(record);
    if (painter.drawBuffer.capacity() < DrawChunkVertices + 6) painter.drawBuffer.reserve(DrawChunkVertices + 6);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (const ScenePart& part : record.parts) {
        ApplyState(part.state);
        DrawPart(record, part, seen);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    ApplyState(record.known);
}

void CollectSceneGeometry(const SceneRecord& record, std::vector<Vertex>& segments, std::vector<Vertex>& triangles) {
    for (const ScenePart& part : record.parts) {
        if (part.kind == PartKind::Segments) {
            for (std::size_t i = 0; i < part.count; ++i) segments.push_back(*record.segments.At(part.first + i));
        } else if (part.kind == PartKind::Chain) {
            for (std::size_t i = 1; i < part.count; ++i) {
                const Vertex v = *record.chains.At(part.first + i);
                const Vertex previous = *record.chains.At(part.first + i - 1);
                if (IsChainStart(v) || IsChainStart(previous)) continue;
                segments.push_back(v);
                segments.push_back(previous);
            }
        } else if (part.kind == PartKind::Quads) {
            for (std::size_t i = 0; i + 3 < part.count; i += 4) {
                Vertex fan[6];
                FanOfQuad(record.quads.At(part.first + i), fan);
                triangles.insert(triangles.end(), fan, fan + 6);
            }
        }
    }
}

std::size_t DrawBufferBytes() { return painter.drawBuffer.capacity() * sizeof(Vertex); }

void ResetBatchedPainterForTests() { painter = BatchedPainter{}; }
