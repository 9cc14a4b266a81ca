// The Linux viewer in a private X server (Xvfb) against lumicurve-snapshot: the window's first
// picture and the snapshot at the same client size are the same, pixel for pixel (both are drawn
// by Mesa's llvmpipe, so no tolerance is allowed). The grabs are kept in the build folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tool_run.h"
#include "xserver/private_x_server.h"

namespace {

const std::string Viewer = LUMICURVE_VIEWER;
const std::string Snapshot = LUMICURVE_SNAPSHOT;
const std::string Prepare = LUMICURVE_PREPARE;
const std::string Fixtures = LUMICURVE_FIXTURES;
const std::string Examples = LUMICURVE_EXAMPLES;
const std::string Screens = LUMICURVE_SCREENS;

std::string FirstWord(const std::string& text) { return text.substr(0, text.find_first_of(" \n")); }

int ShellValue(const std::string& text, const std::string& name) {
    std::size_t at = text.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size() + 1);
}

struct ViewerPicture {
    Picture grab;
    Picture snapshot;
    int differing = -1;
};

// Opens the viewer on `commandLine` in `directory`, waits for its window (named by `title`),
// snapshots the same command line at the window's client size and grabs the window until the
// grab equals the snapshot or 100 grabs have been taken (the first paint follows the map).
ViewerPicture OpenAndCompare(const std::string& directory, const std::vector<std::string>& commandLine,
                             const std::string& title, const std::string& keepAs) {
    ViewerPicture result;
    const std::string display = "DISPLAY=" + SharedPrivateXServer().display;
    std::vector<std::string> words{Viewer};
    words.insert(words.end(), commandLine.begin(), commandLine.end());
    ChildProcess viewer({words, directory, {display}});
    RunResult found = RunCommand(
        {{"timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--name", title}, directory, {display}});
    std::string window = FirstWord(found.out);
    EXPECT_FALSE(window.empty()) << "no window titled " << title << ": " << found.err;
    if (!window.empty()) {
        RunResult geometry = RunCommand({{"xdotool", "getwindowgeometry", "--shell", window}, directory, {display}});
        int width = ShellValue(geometry.out, "WIDTH"), height = ShellValue(geometry.out, "HEIGHT");
        std::vector<std::string> snap{Snapshot, "--size", std::to_string(width) + "x" + std::to_string(height),
                                      "--output", Screens + "/" + keepAs + "-snapshot.png"};
        snap.insert(snap.end(), commandLine.begin(), commandLine.end());
        RunResult snapped = RunCommand({snap, directory});
        EXPECT_EQ(snapped.exitStatus, 0) << snapped.err;
        result.snapshot = ReadPng(Screens + "/" + keepAs + "-snapshot.png");
        const std::string grabPath = Screens + "/" + keepAs + "-viewer.ppm";
        for (int attempt = 0; attempt < 100 && result.differing != 0; ++attempt) {
            if (attempt > 0) usleep(100000);
            RunCommand({{"import", "-window", window, "-depth", "8", "ppm:" + grabPath}, directory, {display}});
            result.grab = ReadPpm(grabPath);
            result.differing = DifferingPixels(result.grab, result.snapshot);
        }
        RunCommand({{"convert", grabPath, Screens + "/" + keepAs + "-viewer.png"}, directory});
    }
    viewer.Stop(SIGTERM);
    return result;
}

class ViewerMatchesSnapshot : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Screens);
        ASSERT_FALSE(SharedPrivateXServer().display.empty()) << "Xvfb did not start";
        for (const char* name : {"Quillstar88_1", "T_UMi_1", "T_UMi_2"}) CopyFile(Examples + "/" + name, dir / name);
    }
    ScratchDirectory dir;
};

TEST_F(ViewerMatchesSnapshot, OnTheBundledTwoSeriesStar) {
    ViewerPicture seen = OpenAndCompare(dir.path(), {"Filter=Visual", "T_UMi"}, "^T_UMi _ AAVSO", "t_umi");
    ASSERT_GT(seen.grab.width, 0);
    EXPECT_EQ(seen.differing, 0) << "pixels that differ between the window and the snapshot of "
                                 << seen.grab.width << "x" << seen.grab.height;
    EXPECT_GT(CountPixels(seen.grab, SeriesColour(1)), 500);
    EXPECT_GT(CountPixels(seen.grab, SeriesColour(2)), 200);
}

// Labels=jd after the star name reaches the viewer and the snapshot alike.
TEST_F(ViewerMatchesSnapshot, OnTheBundledTwoSeriesStarWithJulianDates) {
    ViewerPicture seen = OpenAndCompare(dir.path(), {"Filter=Visual", "T_UMi", "Labels=jd"}, "^T_UMi _ AAVSO", "t_umi-jd");
    ASSERT_GT(seen.grab.width, 0);
    EXPECT_EQ(seen.differing, 0) << "pixels that differ between the window and the snapshot";
    EXPECT_GT(CountPixels(seen.grab, SeriesColour(1)), 500);
}

// A period after the star name reaches both: the first picture is the same phase view.
TEST_F(ViewerMatchesSnapshot, OnTheBundledTwoSeriesStarFoldedOnItsPeriod) {
    ViewerPicture seen =
        OpenAndCompare(dir.path(), {"Filter=Visual", "T_UMi", "Period=314"}, "^T_UMi _ AAVSO", "t_umi-folded");
    ASSERT_GT(seen.grab.width, 0);
    EXPECT_EQ(seen.differing, 0) << "pixels that differ between the window and the snapshot";
    EXPECT_GT(CountPixels(seen.grab, SeriesColour(1)), 500);
    EXPECT_GT(CountPixels(seen.grab, SeriesColour(2)), 200);
}

TEST_F(ViewerMatchesSnapshot, OnTheDefaultStar) {
    ViewerPicture seen = OpenAndCompare(dir.path(), {}, "^Quillstar88 _ AAVSO", "quillstar88");
    ASSERT_GT(seen.grab.width, 0);
    EXPECT_EQ(seen.differing, 0);
    EXPECT_GT(CountPixels(seen.grab, SeriesColour(1)), 300);
}

// The viewer opened on the band splitter's output draws each band as its own series colour.
TEST_F(ViewerMatchesSnapshot, OnAPreparedStarWithEachBandInItsSeriesColour) {
    RunResult prepared = RunCommand({{Prepare, Fixtures + "/TUMi_1995-2017.csv", "TUMi", "TG", "B"}, dir.path()});
    ASSERT_EQ(prepared.exitStatus, 0) << prepared.err;
    ViewerPicture seen = OpenAndCompare(dir.path(), {"Filter=V", "TUMi"}, "^TUMi _ AAVSO", "tumi-prepared");
    ASSERT_GT(seen.grab.width, 0);
    EXPECT_EQ(seen.differing, 0);
    for (int series = 1; series <= 3; ++series) {
        EXPECT_GT(CountPixels(seen.grab, SeriesColour(series)), 100) << "series " << series;
    }
    EXPECT_EQ(CountPixels(seen.grab, SeriesColour(4)), 0);
    // T UMi is red: the B file (series 3) lies below the V band (series 1).
    EXPECT_GT(MeanRow(seen.grab, SeriesColour(3)), MeanRow(seen.grab, SeriesColour(1)) + 20);
}

}  // namespace
