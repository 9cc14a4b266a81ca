// P: the frame on screen read back and saved beside the star's files under the first free view
// name, with the outcome in the title.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw/primitives.h"
#include "interaction/input_messages.h"
#include "startup/command_line.h"
#include "support/gl_recorder.h"
#include "support/platform_double.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/view_picture.h"

namespace {

namespace fs = std::filesystem;

class ViewPictureTest : public StarTest {};

std::vector<unsigned char> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The width and height of a PNG file's header, or 0 x 0 when it does not begin as a PNG file does.
std::pair<unsigned, unsigned> PngSize(const std::vector<unsigned char>& bytes) {
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, sizeof signature) != 0) return {0, 0};
    auto word = [&](std::size_t at) {
        return (unsigned{bytes[at]} << 24) | (unsigned{bytes[at + 1]} << 16) | (unsigned{bytes[at + 2]} << 8) |
               unsigned{bytes[at + 3]};
    };
    return {word(16), word(20)};
}

TEST_F(ViewPictureTest, FirstFreeNameSkipsEveryNameTaken) {
    struct Case {
        std::vector<std::string> taken;  // files, or folders where the name ends in "/"
        const char* expected;
    };
    const Case cases[] = {
        {{}, "star_view_1.png"},
        {{"star_view_1.png"}, "star_view_2.png"},
        {{"star_view_1.png", "star_view_2.png", "star_view_3.png"}, "star_view_4.png"},
        {{"star_view_2.png"}, "star_view_1.png"},
        {{"star_view_1.png", "star_view_3.png"}, "star_view_2.png"},
        {{"star_view_1.png/"}, "star_view_2.png"},
        // Names that only look alike take nothing.
        {{"star_view_01.png", "star_view_1.PNG.bak", "star_view_1", "other_view_1.png"}, "star_view_1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.taken));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const std::string& name : c.taken) {
            if (name.back() == '/')
                fs::create_directories(folder / name.substr(0, name.size() - 1));
            else
                std::ofstream(folder / name) << "x";
        }
        EXPECT_EQ(FirstFreeViewName((folder / "star_").string()), (folder / c.expected).string());
    }
}

#ifndef _WIN32
TEST_F(ViewPictureTest, ALinkToNothingTakesItsName) {
    fs::create_symlink(folder / "nowhere", folder / "star_view_1.png");
    EXPECT_EQ(FirstFreeViewName((folder / "star_").string()), (folder / "star_view_2.png").string());
}
#endif

// The recording GL answers row y of the back buffer (from the bottom) with the bytes y, x, 0x5A.
TEST_F(ViewPictureTest, BackBufferIsReadTightlyAndTurnedTopRowFirst) {
    const int width = 5, height = 3;  // 15 bytes a row: the default pack alignment of 4 would pad it
    const std::vector<unsigned char> rgb = ReadBackBuffer(width, height);
    ASSERT_EQ(rgb.size(), 45u);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* pixel = &rgb[static_cast<std::size_t>(row * width + x) * 3];
            EXPECT_EQ(pixel[0], height - 1 - row) << "row " << row << ", column " << x;
            EXPECT_EQ(pixel[1], x) << "row " << row << ", column " << x;
            EXPECT_EQ(pixel[2], glrec::ReadPixelsBlue);
        }
    }
    const auto& calls = glrec::Immediate().calls;
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls.back().name, "glReadPixels");
    EXPECT_EQ(glrec::Current().readBuffer, static_cast<GLenum>(GL_BACK));
}

TEST_F(ViewPictureTest, PSavesTheFrameItPresentsUnderTheNextFreeName) {
    WriteSeries(1, EvenSeries(100.0, 1.0, 50));
    StartFromCommandLine("", 788, 546);
    const std::string usual = titleText;
    glrec::Reset();
    ResetPlatformRecord();
    HandleKeyDown('P');
    HandleTypedChar('p');

    // The frame is drawn, read back, then presented once.
    const auto& calls = glrec::Immediate().calls;
    std::size_t clear = calls.size(), read = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name == "glClear" && clear == calls.size()) clear = i;
        if (calls[i].name == "glReadPixels") read = i;
    }
    ASSERT_LT(clear, read);
    EXPECT_EQ(calls[read].args, (std::vector<double>{0, 0, 788, 546, GL_RGB, GL_UNSIGNED_BYTE}));
    EXPECT_EQ(platformRecord.framesPresented, 1);

    const fs::path first = folder / "star_view_1.png";
    EXPECT_EQ(platformRecord.lastTitle, "Saved " + first.string());
    EXPECT_EQ(PngSize(ReadBytes(first)), std::make_pair(788u, 546u));

    // Released and typed again: the next name; the first file stays as it was.
    const std::vector<unsigned char> firstBytes = ReadBytes(first);
    HandleKeyUp('P');
    EXPECT_EQ(platformRecord.lastTitle, "Saved " + first.string());
    HandleKeyDown('P');
    EXPECT_EQ(platformRecord.lastTitle, usual);
    HandleTypedChar('P');
    EXPECT_EQ(platformRecord.lastTitle, "Saved " + (folder / "star_view_2.png").string());
    EXPECT_TRUE(fs::exists(folder / "star_view_2.png"));
    EXPECT_EQ(ReadBytes(first), firstBytes);
    HandleKeyDown('A');
    EXPECT_EQ(platformRecord.lastTitle, usual);
}

TEST_F(ViewPictureTest, AFolderThatCannotHoldThePictureGivesTheReasonAndNoFile) {
    WriteSeries(1, EvenSeries(100.0, 1.0, 50));
    const fs::path missing = folder / "gone" / "star";
    StartFromCommandLine(missing.string());
    HandleTypedChar('p');
    EXPECT_EQ(platformRecord.lastTitle,
              "Could not save " + missing.string() + "_view_1.png: " + std::strerror(ENOENT));
    EXPECT_FALSE(fs::exists(folder / "gone"));
}

}  // namespace
