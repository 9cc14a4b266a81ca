// Saves an 8-bit RGB picture as a PNG file.
#pragma once

#include <string>
#include <vector>

// `rgb` holds `height` rows of `width` pixels, three bytes each, top row first. The file is written
// with WriteFileSafely (see files/safe_write.h), whose rules for `replace` and `reason` hold here.
// A picture of no pixels, or a buffer of the wrong size, fails with the system's "invalid
// argument" reason and writes nothing.
bool WritePngFile(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height,
                  bool replace, std::string& reason);
