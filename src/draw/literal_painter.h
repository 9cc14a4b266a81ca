// The literal painter: replays a scene record primitive by primitive in the order the primitives
// were given, each as one glBegin/glEnd pair (text as one glCallLists) with its state calls
// before it, exactly as the primitives' immediate-mode form makes them.
#pragma once

#include "draw/scene_record.h"

constexpr unsigned SceneList = 1;

// With `skipRepeated`, a colour, line-width or stipple call that sets what the replay has already
// set is left out: Mesa replays a display list in one batch per run of primitives that no state
// call separates, so each needless call costs a batch per paint. Only what the replay itself set is
// known: the list may be called from any state, so its first primitive sets its own. Off, every
// primitive makes all of its calls; what is drawn is the same either way.

// Compiles the record into the scene list, display list 1; false when GL could not hold it all
// (the list then replays as far as it got).
bool CompileSceneList(const SceneRecord& record, bool skipRepeated);
// Draws the record into the current buffer at once, every call made.
void PaintAtOnce(const SceneRecord& record);
void DeleteSceneList();
