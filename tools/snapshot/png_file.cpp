/*
 * Encodes an RGB buffer into a PNG file with libpng. WritePng owns the file and the libpng
 * structs, while EncodeRows makes the calls that may jump, so one cleanup path serves success and
 * failure alike.
 */
#include "snapshot/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// libpng reports errors by longjmp; everything that must be cleaned up lives outside the jump.
bool EncodeRows(png_structp png, png_infop info, std::FILE* file, const std::vector<unsigned char>& rgb,
                int width, int height) {
    // setjmp returns 0 at first; an error in a libpng call below lands here again with a nonzero
    // value.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // A width of 796 gives 2388 bytes per row, so row 2 starts at byte 4776; rgb must hold height
    // times rowBytes.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (int row = 0; row < height; ++row) {
        png_write_row(png, &rgb[static_cast<std::size_t>(row) * rowBytes]);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height,
              std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = info != nullptr && EncodeRows(png, info, file, rgb, width, height);
    png_destroy_write_struct(&png, &info);
    // fclose writes out what is still buffered, so a full disk may show only here.
    bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "writing the PNG file " + path + " failed";
        std::remove(path.c_str());
        return false;
    }
    return true;
}
