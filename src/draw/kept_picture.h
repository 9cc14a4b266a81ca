// The picture of a batched scene as last drawn, for a paint that would draw the same scene again
// through the same projection (an expose, the corner cross): drawn back from memory instead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/plot_state.h"

// Keeps what the viewport shows now as the picture of scene `generation` through `shown`.
void KeepPicture(uint32_t generation, const UnitRect& shown, const Viewport& viewport);
// Whether the kept picture is that of scene `generation` through `shown` over `viewport`.
bool KeptPictureFits(uint32_t generation, const UnitRect& shown, const Viewport& viewport);
// Draws the kept picture back at the corner of its viewport.
void DrawKeptPicture();
void ForgetKeptPicture();
std::size_t KeptPictureBytes();

// No picture kept, as at start-up. Tests only.
void ResetKeptPictureForTests();
