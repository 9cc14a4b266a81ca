// The platform-neutral share of the window procedure (declared for the backends in
// window/backend.h), and what the interaction asks of it.
#pragma once

#include "data/shown_observations.h"

// Draws the frame a paint shows into the back buffer, without presenting it.
void DrawFrame();

// F5: reads the star's files again with the command line of the start-up and shows the window
// title anew. The view keeps its time and magnitude range when both the load before and this one
// have observations in the first series; otherwise title and picture are those of a fresh start.
// The observation columns and vertex scratch of the load before are given back first.
void ReloadStar();

// Leaves the observations of `hidden` out of the plot state and shows the others again, as if the
// lines left out were not in the files (data/shown_observations.h), without reading them: the
// view keeps its time and magnitude range as F5 keeps it, and is that of a fresh start when the
// first series is empty before or after. While the sweep runs, its next tick draws the change. A
// readout held goes on from the observations now shown once the caller has it search again.
void ShowObservationsKeepingView(HiddenKinds hidden);

// A file dropped onto the window: read as ReadDroppedStar reads it, the title shown anew, in the
// first view of a fresh start at the window's size.
void OpenDroppedStar(const char* path);
