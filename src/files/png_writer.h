// Saves an 8-bit RGB picture as a PNG file.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Fills `row` with the width * 3 bytes of row `y` of the picture, rows counted from the top.
using PictureRow = std::function<void(int y, unsigned char* row)>;

// The PNG file of a width x height picture (both above 0), asking for its rows one after another
// from the top. Only a few rows are held at a time besides the compressed file itself, so that a
// huge picture needs little more memory than its file.
std::string EncodePng(int width, int height, const PictureRow& rowAt);

// `rgb` holds `height` rows of `width` pixels, three bytes each, top row first. The file is written
// with WriteFileSafely (see files/safe_write.h), whose rules for `replace` and `reason` hold here.
// A picture of no pixels, or a buffer of the wrong size, fails with the system's "invalid
// argument" reason and writes nothing.
bool WritePngFile(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height,
                  bool replace, std::string& reason);
