// The driver's floor for a scene: what Mesa needs at least to draw its primitives, with nothing of
// ours in the way.
#pragma once

#include <vector>

#include "data/array_pool.h"

struct SceneFloor {
    std::vector<Vertex> segments;   // vertex pairs
    std::vector<Vertex> triangles;  // vertex triples
};

// Every segment and triangle of the batched scene built last, culled or not.
SceneFloor CollectSceneFloor();
// Clears the buffer, draws the segments and the triangles in one client-array draw each, and waits
// for the driver, as a paint does.
void DrawSceneFloor(const SceneFloor& floor);
