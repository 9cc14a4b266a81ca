// Writes an 8-bit RGB picture as a PNG file.
#pragma once

#include <string>
#include <vector>

// `rgb` holds `height` rows of `width` pixels, top row first. On failure returns false with the
// reason in `error`; a partly written file is removed.
bool WritePng(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height,
              std::string& error);
