// The four drawing primitives, the scene list and the primitive journal.
#pragma once

#include <vector>

#include "data/array_pool.h"
#include "plot/plot_state.h"

enum JournalCode : int32_t { JournalLines = 258, JournalCrosses = 262, JournalText = 264 };

extern int32_t journalLength;
extern int32_t sceneJournalLength;
extern PoolIndex journalBase;

constexpr unsigned SceneList = 1;

// Inside the scene list, leave out a colour, line-width or stipple call that sets what the list has
// already set (on by default). Turned off, every primitive makes all of its calls; what is drawn is
// the same either way. Nothing else may set colour, width or stippling while the scene list is open:
// the primitives know only what they set themselves.
extern bool skipRepeatedStateCalls;

// The scene as batches in client arrays instead of a compiled list: consecutive primitives of one
// state reach GL in a few draws, a paint leaves out what lies wholly outside the projection shown,
// a running sweep's scene holds only what its view can show, and a paint of the scene unchanged
// under the same projection draws the picture kept from the last one. Off, the scene is the literal
// list of one glBegin per primitive, replayed at every paint. The pixels are the same either way.
// Only switched between scenes.
extern bool batchScene;
// The last scene could not be held whole (GL, or the memory for its batches, ran out): what a
// paint shows is part of it.
extern bool sceneIncomplete;
// Counts the scenes built; a kept picture belongs to one.
extern uint32_t sceneGeneration;

void DrawPolyline(const Vertex* points, int32_t count, const DrawStyle& style);
void FillPolygon(const Vertex* points, int32_t count, const DrawStyle& style);
void DrawCrosses(const Vertex* centres, int32_t count, const DrawStyle& style);
void DrawText(const Vertex& anchor, int32_t length, const char* text, const DrawStyle& style, float aspect);
// Journals `count` lines primitives that the composition left out of the scene, as if each had
// been drawn: the journal stays that of the whole scene.
void JournalLeftOutLines(int32_t count);
void OpenSceneList();
void CloseSceneList();
// The scene just closed holds only what can be seen through `projection` over `viewport`: a paint
// through any other first has `composeWhole` build it again whole. A new scene clears this.
void SceneSeenOnlyThrough(const UnitRect& projection, const Viewport& viewport, void (*composeWhole)());
// Every segment of the batched scene (vertex pairs) and the triangles of its polygons, culled or
// not: what a driver has to draw at least, for the benchmarks' floor.
void CollectSceneGeometry(std::vector<Vertex>& segments, std::vector<Vertex>& triangles);
// The bytes the batched scene holds on the heap (vertices, parts, draw buffer, kept picture), for the
// memory report.
std::size_t SceneStoreBytes();
// Clears the buffer and draws the scene as seen through `shown` (the rectangle of the projection in
// force) over `viewport`. With `keep` a batched scene's picture is kept for the next paint of it.
void PaintScene(const UnitRect& shown, const Viewport& viewport, bool keep = true);

// Back to the state of a process that has drawn nothing: the journal counters, the switches at
// their defaults, no scene and no kept picture. Tests only; GL objects are left to the GL in use.
void ResetPrimitivesForTests();
