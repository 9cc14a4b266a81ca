// The batched painter: draws a scene record in client arrays, a group's segments in GL_LINES and
// its polygons as the triangles of the fans GL_POLYGON draws them as, a few thousand vertices a
// draw, leaving out what lies wholly outside the projection shown. GL_LINES restarts the stipple
// at each segment as separate strips do, so the pixels are those of the literal list.
#pragma once

#include <vector>

#include "base/plot_state.h"
#include "draw/scene_record.h"

// How far beyond the projection shown a primitive may lie and still be drawn, in pixels: what a
// vertex's rounding or a line's width can colour. A composition that leaves out what a projection
// cannot show keeps twice this, so that the float rounding of a vertex never decides.
constexpr double CullMarginPixels = 4.0;

// Clears nothing: draws the record as seen through `shown` (the rectangle of the projection in
// force) over `viewport`, and leaves GL in the state the record's last primitive left.
void PaintBatched(const SceneRecord& record, const UnitRect& shown, const Viewport& viewport);

// Every segment of the record (vertex pairs) and the triangles of its quads, culled or not: what a
// driver has to draw at least, for the benchmarks' floor.
void CollectSceneGeometry(const SceneRecord& record, std::vector<Vertex>& segments, std::vector<Vertex>& triangles);

// The bytes of the painter's draw buffer.
std::size_t DrawBufferBytes();

// No draw buffer and no vertex drawn since the last wait, as at start-up. Tests only.
void ResetBatchedPainterForTests();
