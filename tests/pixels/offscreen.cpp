#include "pixels/offscreen.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include "snapshot/png_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

OSMesaContext context = nullptr;
std::vector<uint8_t> colourBuffer;  // OSMesa renders into memory the caller owns
int contextWidth = 0;
int contextHeight = 0;

}  // namespace

std::array<uint8_t, 3> OffscreenImage::At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool OpenOffscreen(int width, int height) {
    CloseOffscreen();
    const int attributes[] = {OSMESA_FORMAT, OSMESA_RGBA, OSMESA_DEPTH_BITS, 0, OSMESA_STENCIL_BITS, 0,
                              OSMESA_ACCUM_BITS, 0, OSMESA_PROFILE, OSMESA_COMPAT_PROFILE, 0};
    context = OSMesaCreateContextAttribs(attributes, nullptr);
    if (context == nullptr) return false;
    colourBuffer.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    if (!OSMesaMakeCurrent(context, colourBuffer.data(), GL_UNSIGNED_BYTE, width, height)) {
        CloseOffscreen();
        return false;
    }
    contextWidth = width;
    contextHeight = height;
    return true;
}

void CloseOffscreen() {
    if (context != nullptr) OSMesaDestroyContext(context);
    context = nullptr;
    colourBuffer.clear();
    contextWidth = contextHeight = 0;
}

OffscreenImage ReadOffscreenPixels() {
    OffscreenImage image;
    image.width = contextWidth;
    image.height = contextHeight;
    image.rgb.resize(static_cast<std::size_t>(contextWidth) * static_cast<std::size_t>(contextHeight) * 3);
    glFinish();
    // The program draws into the back buffer and presents nothing here: read the buffer drawn into
    // (OSMesa's memory buffer is the front one).
    GLint drawBuffer = GL_FRONT;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glReadBuffer(static_cast<GLenum>(drawBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, contextWidth, contextHeight, GL_RGB, GL_UNSIGNED_BYTE, image.rgb.data());
    return image;
}

std::string WritePng(const OffscreenImage& image, const std::string& fileName) {
    const std::string path = std::string(LUMICURVE_PIXELS_OUTPUT) + "/" + fileName;
    // GL numbers rows from the bottom; a picture file holds the top row first.
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    std::vector<unsigned char> topFirst(image.rgb.size());
    for (int row = 0; row < image.height; ++row) {
        std::copy_n(image.rgb.data() + static_cast<std::size_t>(image.height - 1 - row) * stride, stride,
                    topFirst.data() + static_cast<std::size_t>(row) * stride);
    }
    std::string error;
    return ::WritePng(path, topFirst, image.width, image.height, error) ? path : std::string();
}

int PixelOf(double units, double span, int pixels) {
    return static_cast<int>(std::floor(units * pixels / span));
}
