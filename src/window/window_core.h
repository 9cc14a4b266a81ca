// The platform-neutral share of the window procedure (declared for the backends in
// window/backend.h), and what the interaction asks of it.
#pragma once

// Draws the frame a paint shows into the back buffer, without presenting it.
void DrawFrame();

// F5: reads the star's files again with the command line of the start-up and shows the window
// title anew. The view keeps its time and magnitude range when both the load before and this one
// have observations in the first series; otherwise title and picture are those of a fresh start.
// The observation columns and vertex scratch of the load before are given back first.
void ReloadStar();
// A file dropped onto the window: read as ReadDroppedStar reads it, the title shown anew, in the
// first view of a fresh start at the window's size.
void OpenDroppedStar(const char* path);
