/*
 * Compares, searches, reads and writes small RGB pictures for tests. A picture is a width, a
 * height and one packed byte array, three bytes per pixel, row after row with no padding, and the
 * pixel searches go through Picture::At to reach it. The readers fill in a picture only once the
 * pixels have been read, so a failed read shows as an empty result rather than an error.
 */
#include "support/picture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "files/png_writer.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include "stb_image.h"

bool operator==(const Rgb& a, const Rgb& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }
bool operator!=(const Rgb& a, const Rgb& b) { return !(a == b); }

// The channels differ by at most the tolerance each, the limit included: 250 and 255 are near at
// 5, not at 4. The bytes are promoted to int, so a negative difference is not wrapped.
bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

std::string Describe(const Rgb& colour) {
    return "rgb(" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," + std::to_string(colour.blue) + ")";
}

Rgb FromFloats(const float colour[3]) {
    // Rounds to the nearest byte, so 0.5 gives 127.5 and then 128. The value must lie in 0 to 1,
    // as the cast to a byte would wrap anything larger.
    auto channel = [](float value) { return static_cast<unsigned char>(std::lround(value * 255.0f)); };
    return Rgb{channel(colour[0]), channel(colour[1]), channel(colour[2])};
}

Rgb Picture::At(int x, int y) const {
    // In a picture 10 wide, x 2 and y 3 give (3 * 10 + 2) * 3 = 96. Neither coordinate is checked,
    // so the caller must stay inside the picture.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool operator==(const Picture& a, const Picture& b) {
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// Returns -1 for pictures of different sizes, which keeps that case apart from 0, no difference. A
// pixel counts once however many of its channels differ.
int DifferingPixels(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int differing = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3)
        differing += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2] ? 1 : 0;
    return differing;
}

int CountPixels(const Picture& picture, const Rgb& colour) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) count += picture.At(x, y) == colour ? 1 : 0;
    return count;
}

namespace {

// The mean row and column of the pixels of one colour; a count of none when there are none.
struct ColourPlace {
    double row = 0, column = 0;
    int count = 0;
};

ColourPlace PlaceOf(const Picture& picture, const Rgb& colour) {
    ColourPlace place;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != colour) continue;
            place.row += y;
            place.column += x;
            ++place.count;
        }
    }
    // Sums become means only here: pixels in rows 2 and 5 give 3.5. Without the test, an absent
    // colour would divide zero by zero.
    if (place.count > 0) {
        place.row /= place.count;
        place.column /= place.count;
    }
    return place;
}

}  // namespace

// Rows count from 0, so -1 cannot be mistaken for a real mean.
double MeanRow(const Picture& picture, const Rgb& colour) {
    ColourPlace place = PlaceOf(picture, colour);
    return place.count > 0 ? place.row : -1;
}

double MeanColumn(const Picture& picture, const Rgb& colour) {
    ColourPlace place = PlaceOf(picture, colour);
    return place.count > 0 ? place.column : -1;
}

bool WritePicture(const Picture& picture, const std::string& path, std::string& reason) {
    return WritePngFile(path, picture.rgb, picture.width, picture.height, true, reason);
}

Picture ReadPng(const std::string& path) {
    Picture picture;
    int width = 0, height = 0, channels = 0;
    // The final 3 makes the decoder deliver RGB whatever channels the file holds, which the size
    // computed below relies on.
    unsigned char* rgb = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (rgb == nullptr) return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(rgb, rgb + static_cast<std::size_t>(width) * height * 3);
    stbi_image_free(rgb);
    return picture;
}

std::vector<std::uint32_t> ReadPngArgb(const std::string& path, int& width, int& height) {
    int channels = 0;
    unsigned char* rgba = stbi_load(path.c_str(), &width, &height, &channels, 4);
    std::vector<std::uint32_t> argb;
    if (rgba == nullptr) {
        width = height = 0;
        return argb;
    }
    argb.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const unsigned char* pixel = rgba + 4 * i;
        // Red 0x11, green 0x22, blue 0x33 and alpha 0xFF become 0xFF112233. Widening before the
        // shift keeps alpha out of a signed int's sign bit.
        argb[i] = std::uint32_t{pixel[3]} << 24 | std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2];
    }
    stbi_image_free(rgba);
    return argb;
}

Picture ReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Takes the single whitespace byte that ends the header; left in place, it would shift every
    // channel by one.
    in.get();
    Picture picture;
    if (magic != "P6" || maximum != 255 || width <= 0 || height <= 0) return picture;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    // A file with too few pixel bytes fails the read and yields the empty picture.
    if (!in) return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb = std::move(rgb);
    return picture;
}
