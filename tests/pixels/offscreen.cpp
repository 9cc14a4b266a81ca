#include "pixels/offscreen.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <png.h>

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
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
        for (int row = image.height - 1; row >= 0; --row) {
            png_write_row(png, image.rgb.data() + static_cast<std::size_t>(row) * stride);
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return written ? path : std::string();
}

int PixelOf(double units, double span, int pixels) {
    return static_cast<int>(std::floor(units * pixels / span));
}
