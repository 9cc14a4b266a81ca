// P: the client area, exactly as it is on screen, saved as a PNG file beside the star's files.
#pragma once

#include <string>
#include <vector>

// `filePrefix` + "view_N.png" with N from 1 the first number whose name is not taken by any file,
// folder or link (a link to nothing included), so that a save never overwrites.
std::string FirstFreeViewName(const std::string& filePrefix);

// The back buffer's `width` x `height` pixels from the lower left corner as 8-bit RGB, rows top
// first as a picture file holds them.
std::vector<unsigned char> ReadBackBuffer(int width, int height);

// Draws the frame into the back buffer, reads it, presents that same frame and writes it to the
// first free view name of the star. The title then says "Saved NAME" or "Could not save NAME:
// <the system's reason>" until the next key, button press or size change.
void SaveViewPicture();
