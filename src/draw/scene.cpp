/*
 * Owns the one scene and takes it from opening through recording to painting. Closing either
 * compiles the record into the display list and empties it, or leaves it in place for the batched
 * painter to draw at each paint. The painter must stay the same from opening to painting, since it
 * decides whether the record keeps its order and where the closed scene is found.
 */
#include "draw/scene.h"

#include "draw/batched_painter.h"
#include "draw/gl.h"
#include "draw/journal.h"
#include "draw/kept_picture.h"
#include "draw/literal_painter.h"

namespace {

struct Scene {
    ScenePainter painter = ScenePainter::Literal;
    bool skipRepeated = true;
    bool open = false;
    uint32_t generation = 0;
    SceneRecord record;
};

Scene scene;

}  // namespace

void UseScenePainter(ScenePainter painter) { scene.painter = painter; }

ScenePainter ScenePainterInUse() { return scene.painter; }

void SkipRepeatedStateCalls(bool skip) { scene.skipRepeated = skip; }

void OpenSceneList() {
    DeleteSceneList();
    ClearRecord(scene.record);
    scene.record.keepsOrder = scene.painter == ScenePainter::Literal;
    StartJournal();
    scene.open = true;
}

bool CloseSceneList() {
    scene.open = false;
    // A new number for each closed scene keeps a picture of the previous one from being taken for
    // this one.
    ++scene.generation;
    CloseSceneJournal();
    bool whole = !scene.record.incomplete;
    if (scene.painter == ScenePainter::Literal) {
        // Compiling stands before `whole`, so an incomplete record is still compiled and its part
        // can be shown.
        whole = CompileSceneList(scene.record, scene.skipRepeated) && whole;
        ClearRecord(scene.record);
    }
    return whole;
}

SceneRecord* OpenSceneRecord() { return scene.open ? &scene.record : nullptr; }

uint32_t SceneGeneration() { return scene.generation; }

void PaintScene(const UnitRect& shown, const Viewport& viewport, bool keep) {
    glClear(GL_COLOR_BUFFER_BIT);
    if (scene.painter == ScenePainter::Literal) {
        ForgetKeptPicture();
        glCallList(SceneList);
        return;
    }
    if (KeptPictureFits(scene.generation, shown, viewport)) {
        DrawKeptPicture();
        return;
    }
    PaintBatched(scene.record, shown, viewport);
    if (keep) {
        KeepPicture(scene.generation, shown, viewport);
    } else {
        // A batched paint that is not kept also drops the older picture and its memory.
        ForgetKeptPicture();
    }
}

void CollectBatchedGeometry(std::vector<Vertex>& segments, std::vector<Vertex>& triangles) {
    CollectSceneGeometry(scene.record, segments, triangles);
}

std::size_t SceneStoreBytes() { return RecordBytes(scene.record) + DrawBufferBytes() + KeptPictureBytes(); }

void ResetSceneForTests() { scene = Scene{}; }
