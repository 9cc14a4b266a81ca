// lumicurve-snapshot without a display: the start-up messages as errors, the picture of real stars,
// and each band of a prepared star in its series colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_run.h"

namespace {

const std::string Snapshot = LUMICURVE_SNAPSHOT;
const std::string Prepare = LUMICURVE_PREPARE;
const std::string Fixtures = LUMICURVE_FIXTURES;
const std::string Examples = LUMICURVE_EXAMPLES;

const char TitleCredits[] = " _ AAVSO data processed by TGAQ [Tolvan GASKE] _ X axis in UniversalTime";
const Rgb Background = PaletteColour(0x300);

void CopyExamples(const ScratchDirectory& dir) {
    for (const char* name : {"Quillstar88_1", "T_UMi_1", "T_UMi_2"}) CopyFile(Examples + "/" + name, dir / name);
}

struct FailingCall {
    const char* name;
    std::vector<std::string> arguments;  // after --output
    int exitStatus;
    const char* message;
};

TEST(Snapshot, ReportsWhatTheTitleWouldShowAndWritesNoPicture) {
    const FailingCall cases[] = {
        {"unlisted band", {"Filter=G", "T_UMi"}, 1,
         "lumicurve-snapshot: Please, give a known filter, \"Filter=B\" for instance !\n"},
        {"incomplete band option", {"Filter", "B", "T_UMi"}, 1,
         "lumicurve-snapshot: Please, give a filter, \"Filter=Visual\" for instance !\n"},
        {"missing first file", {"Filter=V", "Nostar"}, 1,
         "lumicurve-snapshot: Please, create at least the file Nostar_1 !\n"},
        {"size without a height", {"--size", "800", "T_UMi"}, 2, "lumicurve-snapshot: --size needs WIDTHxHEIGHT"},
        {"size of one pixel", {"--size=1x400", "T_UMi"}, 2, "lumicurve-snapshot: --size needs WIDTHxHEIGHT"},
        {"negative size", {"--size", "-5x400", "T_UMi"}, 2, "lumicurve-snapshot: --size needs WIDTHxHEIGHT"},
        {"unknown option", {"--sise", "800x600", "T_UMi"}, 2, "lumicurve-snapshot: unknown option --sise"},
    };
    for (const FailingCall& c : cases) {
        ScratchDirectory dir;
        CopyExamples(dir);
        std::vector<std::string> words{Snapshot, "--output", dir / "out.png"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        RunResult run = RunProgram(dir.path(), words);
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name;
        EXPECT_EQ(run.err.compare(0, std::string(c.message).size(), c.message), 0) << c.name << ": " << run.err;
        EXPECT_FALSE(FileExists(dir / "out.png")) << c.name;
    }
}

TEST(Snapshot, NeedsAnOutputFileAndNamesTheDefaultStarWhenItsFileIsMissing) {
    ScratchDirectory dir;
    RunResult noOutput = RunProgram(dir.path(), {Snapshot, "Filter=V", "T_UMi"});
    EXPECT_EQ(noOutput.exitStatus, 2);
    EXPECT_NE(noOutput.err.find("--output FILE.png is required"), std::string::npos) << noOutput.err;

    RunResult noStar = RunProgram(dir.path(), {Snapshot, "--output", "out.png"});
    EXPECT_EQ(noStar.exitStatus, 1);
    EXPECT_EQ(noStar.err, "lumicurve-snapshot: Please, create at least the file Quillstar88_1 !\n");
    EXPECT_FALSE(FileExists(dir / "out.png"));
}

TEST(Snapshot, DrawsTheBundledTwoSeriesStarAtTheDefaultSize) {
    ScratchDirectory dir;
    CopyExamples(dir);
    RunResult run = RunProgram(dir.path(), {Snapshot, "--output", "t_umi.png", "Filter=Visual", "T_UMi"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find(std::string("T_UMi") + TitleCredits + " _ Filter = Visual"), std::string::npos) << run.out;
    Picture picture = ReadPng(dir / "t_umi.png");
    ASSERT_EQ(picture.width, 796);
    ASSERT_EQ(picture.height, 558);
    EXPECT_GT(CountPixels(picture, Background), picture.width * picture.height / 2);
    EXPECT_GT(CountPixels(picture, SeriesColour(1)), 500) << "701 visual observations";
    EXPECT_GT(CountPixels(picture, SeriesColour(2)), 200) << "287 V observations";
    EXPECT_EQ(CountPixels(picture, SeriesColour(3)), 0) << "there is no third file";
}

// Run without a command line in examples/, every program shows the default star.
TEST(Snapshot, DrawsTheDefaultStarWithoutACommandLine) {
    ScratchDirectory dir;
    CopyExamples(dir);
    RunResult run = RunProgram(dir.path(), {Snapshot, "--size", "640x480", "--output", "default.png"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find(std::string(": Quillstar88") + TitleCredits + "\n"), std::string::npos) << run.out;
    Picture picture = ReadPng(dir / "default.png");
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    EXPECT_GT(CountPixels(picture, SeriesColour(1)), 300) << "542 V observations of alpha Ori";
    EXPECT_EQ(CountPixels(picture, SeriesColour(2)), 0);
}

// T UMi is red: its B magnitudes are larger than its V magnitudes, so the series of the B file is
// drawn lower than that of the V band, whatever colour a mistake would give it.
TEST(Snapshot, DrawsEachPreparedBandInItsSeriesColour) {
    ScratchDirectory dir;
    RunResult prepared = RunProgram(dir.path(), {Prepare, Fixtures + "/TUMi_1995-2017.csv", "Star", "B", "TG"});
    ASSERT_EQ(prepared.exitStatus, 0) << prepared.err;
    RunResult run = RunProgram(dir.path(), {Snapshot, "--output", "bands.png", "Filter=V", "Star"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    Picture picture = ReadPng(dir / "bands.png");
    ASSERT_EQ(picture.width, 796);
    for (int series = 1; series <= 3; ++series) {
        EXPECT_GT(CountPixels(picture, SeriesColour(series)), 100) << "series " << series;
    }
    EXPECT_EQ(CountPixels(picture, SeriesColour(4)), 0);
    EXPECT_GT(MeanRow(picture, SeriesColour(2)), MeanRow(picture, SeriesColour(1)) + 20)
        << "B (series 2) lies below V (series 1)";
}

}  // namespace
