// P: the client area, exactly as it is on screen, saved as a PNG file beside the star's files, or
// in the user's pictures folder when the star's folder cannot hold it.
#pragma once

#include <string>
#include <vector>

// `filePrefix` + "view_N.png" with N from 1 the first number whose name is not taken by any file,
// folder or link (a link to nothing included), so that a save never overwrites.
std::string FirstFreeViewName(const std::string& filePrefix);

// Rows `firstRow` to `firstRow + rows - 1`, counted from the top, of the back buffer of `width` x
// `height` pixels as 8-bit RGB, top row first as a picture file holds them.
std::vector<unsigned char> ReadBackBufferRows(int width, int height, int firstRow, int rows);
// The whole back buffer so.
std::vector<unsigned char> ReadBackBuffer(int width, int height);

// Draws the frame into the back buffer, encodes it as PNG while reading it back a band of rows at
// a time, presents that same frame and writes the file under the first free view name of the
// star; when that fails, under the first free view name of the star in UserPicturesFolder(). The
// title then says "Saved NAME" or "Could not save NAME: <the system's reason>", NAME as written
// or last tried, until the next key, button press or size change.
void SaveViewPicture();
