// WritePngFile: the pixels read back exactly, rows top first; bad sizes write nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/png_writer.h"
#include "support/test_files.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include "stb_image.h"

namespace {

// Round-trip tests for WritePngFile: each builds an RGB buffer, writes it into a fresh TempFolder,
// and decodes the file with stb_image, a decoder independent of the writer, to compare size and
// bytes. Refused calls are judged by the returned reason and by what is left at the target.
// Gradient gives small pictures whose pixels reveal a misplaced byte, while the large test builds
// its own buffer to exercise long files.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

Picture ReadPng(const std::string& path) {
    Picture picture;
    int channels = 0;
    // The last argument makes stb_image deliver three bytes per pixel whatever the file holds;
    // channels only receives the file's own count.
    unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    // A file that cannot be decoded yields an empty rgb, which fails the caller's comparison with
    // the pixels written.
    if (pixels == nullptr) return picture;
    picture.rgb.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height * 3);
    stbi_image_free(pixels);
    return picture;
}

// Every pixel different, so that a swapped row, column or channel shows.
std::vector<unsigned char> Gradient(int width, int height) {
    // Green falls by 5 per row and so tells rows apart; within a row red steps by 7, which repeats
    // only after 256 columns. At width 37 red already wraps: x = 36, y = 10 gives 262, stored as
    // 6.
    std::vector<unsigned char> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgb.push_back(static_cast<unsigned char>(x * 7 + y));
            rgb.push_back(static_cast<unsigned char>(255 - y * 5));
            rgb.push_back(static_cast<unsigned char>((x * y) ^ 0x5a));
        }
    }
    return rgb;
}

TEST(WritePngFile, PixelsReadBackExactly) {
    // 3x2 and 2x3 hold equally many bytes, so a writer that swaps width and height is caught by
    // the size read back.
    const int sizes[][2] = {{1, 1}, {3, 2}, {2, 3}, {37, 11}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        TempFolder folder;
        std::vector<unsigned char> rgb = Gradient(size[0], size[1]);
        std::string reason;
        ASSERT_TRUE(WritePngFile(folder.File("view.png"), rgb, size[0], size[1], false, reason)) << reason;
        EXPECT_EQ(ReadWholeFile(folder.File("view.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
        Picture back = ReadPng(folder.File("view.png"));
        EXPECT_EQ(back.width, size[0]);
        EXPECT_EQ(back.height, size[1]);
        EXPECT_EQ(back.rgb, rgb);
    }
}

// A picture whose file needs several IDAT chunks, with runs far longer than one match on its
// left half and no run at all on its right half (a fixed pseudo-random sequence).
TEST(WritePngFile, ALargePictureOfRunsAndNoiseReadsBackExactly) {
    const int width = 1500, height = 160;
    std::vector<unsigned char> rgb;
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * 3; ++x) {
            noise = noise * 1103515245u + 12345u;
            // x counts bytes, not pixels: the first 2250 of a row's 4500 are flat, with value 0,
            // 60, 120 or 180 in bands of 40 rows. The rest take the top byte of noise, since the
            // low bits of such a generator repeat quickly.
            rgb.push_back(x < width * 3 / 2 ? static_cast<unsigned char>(y / 40 * 60) : static_cast<unsigned char>(noise >> 24));
        }
    }
    TempFolder folder;
    std::string reason;
    ASSERT_TRUE(WritePngFile(folder.File("large.png"), rgb, width, height, false, reason)) << reason;
    const std::string file = ReadWholeFile(folder.File("large.png"));
    std::size_t chunks = 0;
    for (std::size_t at = file.find("IDAT"); at != std::string::npos; at = file.find("IDAT", at + 4)) ++chunks;
    EXPECT_GE(chunks, 2u);
    Picture back = ReadPng(folder.File("large.png"));
    EXPECT_EQ(back.width, width);
    EXPECT_EQ(back.height, height);
    EXPECT_TRUE(back.rgb == rgb);
}

TEST(WritePngFile, BadSizesWriteNothing) {
    struct Case {
        const char* what;
        int width;
        int height;
        std::size_t bytes;
    };
    // A 2 by 2 picture needs 12 bytes, hence 11 and 13. With no width the empty buffer matches 0 *
    // 2 * 3, so a length check alone would accept it.
    const Case cases[] = {
        {"no width", 0, 2, 0},
        {"negative height", 2, -2, 12},
        {"buffer one byte short", 2, 2, 11},
        {"buffer one byte long", 2, 2, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::string reason;
        EXPECT_FALSE(WritePngFile(folder.File("view.png"), std::vector<unsigned char>(c.bytes, 9), c.width, c.height,
                                  true, reason));
        EXPECT_EQ(reason, std::strerror(EINVAL));
        EXPECT_FALSE(fs::exists(folder.File("view.png")));
    }
}

TEST(WritePngFile, ExistingFileIsKeptWithoutReplace) {
    TempFolder folder;
    folder.Write("view.png", "someone's picture");
    std::string reason;
    EXPECT_FALSE(WritePngFile(folder.File("view.png"), Gradient(2, 2), 2, 2, false, reason));
    EXPECT_EQ(reason, std::strerror(EEXIST));
    EXPECT_EQ(ReadWholeFile(folder.File("view.png")), "someone's picture");
    // The same call with only replace changed succeeds, so the flag alone caused the refusal
    // above.
    ASSERT_TRUE(WritePngFile(folder.File("view.png"), Gradient(2, 2), 2, 2, true, reason)) << reason;
    EXPECT_EQ(ReadPng(folder.File("view.png")).rgb, Gradient(2, 2));
}

}  // namespace
