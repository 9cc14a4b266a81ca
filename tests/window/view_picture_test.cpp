// P: the frame on screen read back and saved beside the star's files under the first free view
// name, with the outcome in the title.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw/primitives.h"
#include "files/user_folders.h"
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

    // The frame is drawn, then read back in bands of rows from the top, which together are the
    // whole client area, then presented once.
    const auto& calls = glrec::Immediate().calls;
    std::size_t clear = calls.size();
    std::vector<std::vector<double>> reads;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name == "glClear" && clear == calls.size()) clear = i;
        if (calls[i].name == "glReadPixels") {
            EXPECT_GT(i, clear);
            reads.push_back(calls[i].args);
        }
    }
    ASSERT_GT(reads.size(), 1u);
    double top = 546;
    for (const std::vector<double>& read : reads) {
        ASSERT_EQ(read.size(), 6u);
        EXPECT_EQ(read[0], 0);
        EXPECT_EQ(read[1] + read[3], top) << "the bands do not follow one another from the top";
        EXPECT_EQ(read[2], 788);
        EXPECT_EQ(read[4], GL_RGB);
        EXPECT_EQ(read[5], GL_UNSIGNED_BYTE);
        top = read[1];
    }
    EXPECT_EQ(top, 0) << "the bands do not reach the bottom row";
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

// A star folder that cannot hold the picture (here one that is gone): the picture goes into the
// user's pictures folder, under the star's first free view name there, and the title says where.
// When that cannot hold it either, the title gives the name last tried and the system's reason.
#ifndef _WIN32
TEST_F(ViewPictureTest, AStarFolderThatCannotHoldThePictureSavesIntoThePicturesFolder) {
    struct Case {
        const char* what;
        std::vector<std::string> userDirs;  // the lines of ~/.config/user-dirs.dirs; none: no file
        bool picturesFolderMade;
        bool homeMade;
        const char* savedIn;  // under the scratch folder; nullptr: nothing saved
    } const cases[] = {
        {"the user-dirs file's pictures folder", {"# written by xdg-user-dirs-update", "XDG_PICTURES_DIR=\"$HOME/Bilder\""},
         true, true, "home/Bilder"},
        {"no user-dirs file: the home folder", {}, false, true, "home"},
        {"a pictures folder that does not exist: the home folder", {"XDG_PICTURES_DIR=\"$HOME/Bilder\""}, false,
         true, "home"},
        {"neither", {}, false, false, nullptr},
    };
    const std::string savedHome = getenv("HOME") != nullptr ? getenv("HOME") : "";
    const char* savedConfig = getenv("XDG_CONFIG_HOME");
    const std::string config = savedConfig != nullptr ? savedConfig : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const fs::path home = folder / "home";
        if (c.homeMade) fs::create_directories(home / ".config");
        if (c.picturesFolderMade) fs::create_directories(home / "Bilder");
        if (!c.userDirs.empty()) {
            std::ofstream dirs(home / ".config" / "user-dirs.dirs");
            for (const std::string& line : c.userDirs) dirs << line << "\n";
        }
        setenv("HOME", home.string().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        WriteSeries(1, EvenSeries(100.0, 1.0, 50));
        const fs::path missing = folder / "gone" / "star";
        StartFromCommandLine(missing.string());
        HandleTypedChar('p');
        const fs::path tried = folder / (c.savedIn != nullptr ? c.savedIn : "home") / "star_view_1.png";
        if (c.savedIn != nullptr) {
            EXPECT_EQ(platformRecord.lastTitle, "Saved " + tried.string());
            EXPECT_EQ(PngSize(ReadBytes(tried)), std::make_pair(788u, 546u));
        } else {
            EXPECT_EQ(platformRecord.lastTitle, "Could not save " + tried.string() + ": " + std::strerror(ENOENT));
        }
        EXPECT_FALSE(fs::exists(folder / "gone"));
        setenv("HOME", savedHome.c_str(), 1);
        if (savedConfig != nullptr) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        TearDown();
    }
}
#else
TEST_F(ViewPictureTest, AStarFolderThatCannotHoldThePictureSavesIntoThePicturesFolder) {
    const std::string pictures = UserPicturesFolder();
    ASSERT_TRUE(fs::is_directory(pictures)) << pictures;
    WriteSeries(1, EvenSeries(100.0, 1.0, 50));
    StartFromCommandLine((folder / "gone" / "star").string());
    const std::string expected = FirstFreeViewName((fs::path(pictures) / "star_").string());
    HandleTypedChar('p');
    EXPECT_EQ(platformRecord.lastTitle, "Saved " + expected);
    EXPECT_EQ(PngSize(ReadBytes(expected)), std::make_pair(788u, 546u));
    fs::remove(expected);
    EXPECT_FALSE(fs::exists(folder / "gone"));
}
#endif

}  // namespace
