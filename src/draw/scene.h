// The scene list: opened, filled by the primitives, closed and painted. The primitives only record
// the scene; at its close the painter in use takes it: the literal painter compiles it into
// display list 1, call for call, which every paint calls; the batched painter keeps the record and
// draws it at each paint in batches, leaving out what the projection shown cannot see, and draws a
// paint of the same scene through the same projection from the picture kept of the last one. The
// pixels are the same either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/plot_state.h"
#include "draw/scene_record.h"

enum class ScenePainter { Literal, Batched };

// Which painter takes the scenes closed from now on; chosen between scenes. Literal at start-up.
void UseScenePainter(ScenePainter painter);
ScenePainter ScenePainterInUse();
// Whether the literal painter leaves out a state call that sets what its list has already set (on
// at start-up). Nothing else may set colour, width or stippling while the scene list is open.
void SkipRepeatedStateCalls(bool skip);

void OpenSceneList();
// False when the scene could not be held whole (GL, or the memory of the record, ran out): what a
// paint shows is part of it.
bool CloseSceneList();
// The record of the open scene, or null while none is open: a primitive then draws at once.
SceneRecord* OpenSceneRecord();
// Counts the scenes closed; a kept picture belongs to one.
uint32_t SceneGeneration();

// Clears the buffer and draws the scene as seen through `shown` (the rectangle of the projection in
// force) over `viewport`. With `keep` a batched scene's picture is kept for the next paint of it.
void PaintScene(const UnitRect& shown, const Viewport& viewport, bool keep = true);

// Every segment and the triangles of every quad of the batched scene: the benchmarks' floor.
void CollectBatchedGeometry(std::vector<Vertex>& segments, std::vector<Vertex>& triangles);
// The bytes the batched scene holds on the heap (record, draw buffer, kept picture), for the memory
// report.
std::size_t SceneStoreBytes();

// No scene, the literal painter, repeated calls left out, as at start-up. Tests only; GL objects
// are left to the GL in use.
void ResetSceneForTests();
