#include "pixels/offscreen.h"

#include <cmath>
#include <cstdio>

#include "snapshot/offscreen.h"
#include "support/program_reset.h"

// The same offscreen context as the picture export: EGL on Mesa's surfaceless platform.
namespace {

OffscreenTarget target;

}  // namespace

bool OpenOffscreen(int width, int height) {
    CloseOffscreen();
    std::string error;
    if (::OpenOffscreen(target, width, height, error)) return true;
    std::fprintf(stderr, "offscreen: %s\n", error.c_str());
    return false;
}

void CloseOffscreen() { ::CloseOffscreen(target); }

Picture ReadOffscreenPixels() {
    Picture picture;
    picture.width = target.width;
    picture.height = target.height;
    picture.rgb = ReadFrame(target);
    return picture;
}

std::string WritePng(const Picture& picture, const std::string& fileName) {
    const std::string path = std::string(LUMICURVE_PIXELS_OUTPUT) + "/" + fileName;
    std::string reason;
    return WritePicture(picture, path, reason) ? path : std::string();
}

int PixelOf(double units, double span, int pixels) {
    return static_cast<int>(std::floor(units * pixels / span));
}

int RowOf(double units, double span, int pixels) { return pixels - 1 - PixelOf(units, span, pixels); }

// The real GL keeps its state in the context, which each test opens anew.
void ResetStandInGl() {}
