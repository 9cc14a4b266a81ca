#include "pixels/offscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files/png_writer.h"
#include "snapshot/offscreen.h"
#include "support/program_reset.h"

// The same offscreen context as the picture export: EGL on Mesa's surfaceless platform.
namespace {

OffscreenTarget target;

// Screenshots hold the top row first; GL numbers rows from the bottom.
std::vector<uint8_t> FlipRows(const std::vector<unsigned char>& rows, int width, int height) {
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::vector<uint8_t> flipped(rows.size());
    for (int row = 0; row < height; ++row) {
        std::copy_n(rows.data() + static_cast<std::size_t>(height - 1 - row) * stride, stride,
                    flipped.data() + static_cast<std::size_t>(row) * stride);
    }
    return flipped;
}

}  // namespace

std::array<uint8_t, 3> OffscreenImage::At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool OpenOffscreen(int width, int height) {
    CloseOffscreen();
    std::string error;
    if (::OpenOffscreen(target, width, height, error)) return true;
    std::fprintf(stderr, "offscreen: %s\n", error.c_str());
    return false;
}

void CloseOffscreen() { ::CloseOffscreen(target); }

OffscreenImage ReadOffscreenPixels() {
    OffscreenImage image;
    image.width = target.width;
    image.height = target.height;
    image.rgb = FlipRows(ReadFrame(target), target.width, target.height);
    return image;
}

std::string WritePng(const OffscreenImage& image, const std::string& fileName) {
    const std::string path = std::string(LUMICURVE_PIXELS_OUTPUT) + "/" + fileName;
    std::vector<unsigned char> topFirst = FlipRows(image.rgb, image.width, image.height);
    std::string reason;
    return WritePngFile(path, topFirst, image.width, image.height, true, reason) ? path : std::string();
}

int PixelOf(double units, double span, int pixels) {
    return static_cast<int>(std::floor(units * pixels / span));
}

// The real GL keeps its state in the context, which each test opens anew.
void ResetStandInGl() {}
