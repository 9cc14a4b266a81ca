#include "files/png_writer.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include "files/safe_write.h"

// The encoder is compiled here, into this file only, and writes to memory: the file itself is
// written by WriteFileSafely.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include "stb_image_write.h"

namespace {

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// The encoder counts in int: the filtered rows, one filter byte each, must fit.
bool SizeIsValid(const std::vector<unsigned char>& rgb, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    const long long rowBytes = static_cast<long long>(width) * 3 + 1;
    if (rowBytes * height > std::numeric_limits<int>::max()) return false;
    return rgb.size() == static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height);
}

}  // namespace

bool WritePngFile(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height,
                  bool replace, std::string& reason) {
    if (!SizeIsValid(rgb, width, height)) {
        reason = std::strerror(EINVAL);
        return false;
    }
    std::string png;
    if (stbi_write_png_to_func(AppendBytes, &png, width, height, 3, rgb.data(), width * 3) == 0) {
        // The encoder fails only when it cannot allocate its buffers.
        reason = std::strerror(ENOMEM);
        return false;
    }
    return WriteFileSafely(path, png, replace, reason);
}
