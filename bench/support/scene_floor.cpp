/*
 * Copies the batched scene's vertices out once, then draws them straight from client memory, so a
 * timed draw includes no scene building.
 */
#include "support/scene_floor.h"

#include "draw/gl.h"
#include "draw/primitives.h"
#include "draw/scene.h"

SceneFloor CollectSceneFloor() {
    SceneFloor floor;
    CollectBatchedGeometry(floor.segments, floor.triangles);
    return floor;
}

void DrawSceneFloor(const SceneFloor& floor) {
    glClear(GL_COLOR_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), floor.segments.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(floor.segments.size()));
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), floor.triangles.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(floor.triangles.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    // Without this wait a timer could stop before the drawing is done.
    glFinish();
}
