// The four drawing primitives, the scene list and the primitive journal.
#pragma once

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

void DrawPolyline(const Vertex* points, int32_t count, const DrawStyle& style);
void FillPolygon(const Vertex* points, int32_t count, const DrawStyle& style);
void DrawCrosses(const Vertex* centres, int32_t count, const DrawStyle& style);
void DrawText(const Vertex& anchor, int32_t length, const char* text, const DrawStyle& style, float aspect);
void OpenSceneList();
void CloseSceneList();
