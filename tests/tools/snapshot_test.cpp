// lumicurve-snapshot without a display: the start-up messages as errors, the picture of real stars,
// and each band of a prepared star in its series colour.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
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

const char PeriodRefused[] = "lumicurve-snapshot: Please, give a period in days, \"Period=0.5\" for instance !\n";
const char EpochRefused[] =
    "lumicurve-snapshot: Please, give an epoch as a Julian Date, \"Epoch=2459945.5\" for instance !\n";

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
        {"time without a colon", {"--time", "2459945.5", "T_UMi"}, 2, "lumicurve-snapshot: --time needs FROM:TO"},
        {"time running backwards", {"--time=2459970:2459945.5", "T_UMi"}, 2, "lumicurve-snapshot: --time needs FROM:TO"},
        {"time of no width", {"--time", "2459970:2459970.0", "T_UMi"}, 2, "lumicurve-snapshot: --time needs FROM:TO"},
        {"time with a decimal comma", {"--time", "2459945,5:2459970", "T_UMi"}, 2, "lumicurve-snapshot: --time needs FROM:TO"},
        {"time as a calendar date", {"--time", "2023-01-01:2023-02-01", "T_UMi"}, 2, "lumicurve-snapshot: --time needs FROM:TO"},
        {"time of one digit", {"--time", "5:6", "T_UMi"}, 2, "lumicurve-snapshot: --time needs FROM:TO"},
        {"time without a value", {"--time"}, 2, "lumicurve-snapshot: --time needs FROM:TO"},
        {"magnitudes the wrong way", {"--magnitude", "9:4.5", "T_UMi"}, 2, "lumicurve-snapshot: --magnitude needs BRIGHT:FAINT"},
        {"magnitude missing", {"--magnitude=4.5:", "T_UMi"}, 2, "lumicurve-snapshot: --magnitude needs BRIGHT:FAINT"},
        {"magnitude not a number", {"--magnitude", "inf:9", "T_UMi"}, 2, "lumicurve-snapshot: --magnitude needs BRIGHT:FAINT"},
        {"magnitude with trailing text", {"--magnitude", "4.5:9x", "T_UMi"}, 2, "lumicurve-snapshot: --magnitude needs BRIGHT:FAINT"},
        {"magnitude of 308 nines", {"--magnitude", "1:" + std::string(308, '9'), "T_UMi"}, 2,
         "lumicurve-snapshot: --magnitude needs BRIGHT:FAINT"},
        {"magnitude of 400 nines", {"--magnitude=1:" + std::string(400, '9'), "T_UMi"}, 2,
         "lumicurve-snapshot: --magnitude needs BRIGHT:FAINT"},
        {"time to a 401-digit date", {"--time", "2459945.5:24" + std::string(399, '9'), "T_UMi"}, 2,
         "lumicurve-snapshot: --time needs FROM:TO"},
        {"period of zero", {"Filter=Visual", "T_UMi", "Period=0"}, 2, PeriodRefused},
        {"negative period", {"T_UMi", "Period=-314"}, 2, PeriodRefused},
        {"period with a unit", {"T_UMi", "Period=314d"}, 2, PeriodRefused},
        {"period with an exponent", {"T_UMi", "Period=3.14e2"}, 2, PeriodRefused},
        {"period without a value", {"T_UMi", "Period", "="}, 2, PeriodRefused},
        {"period beyond the doubles", {"T_UMi", "Period=1" + std::string(400, '0')}, 2, PeriodRefused},
        {"epoch as a calendar date", {"T_UMi", "Period=314", "Epoch=2010-06-01"}, 2, EpochRefused},
        {"epoch with a decimal comma", {"T_UMi", "Period=314", "Epoch=2455348,5"}, 2, EpochRefused},
        {"epoch of two digits", {"T_UMi", "Period=314", "Epoch=55"}, 2, EpochRefused},
        {"negative epoch", {"T_UMi", "Period=314", "Epoch=-2455348.5"}, 2, EpochRefused},
        {"epoch without a period's value", {"T_UMi", "Epoch=2455348.5", "Period="}, 2, PeriodRefused},
        {"time with a period", {"--time", "2455000:2456000", "T_UMi", "Period=314"}, 2,
         "lumicurve-snapshot: --time draws Julian Dates, and with a period the picture shows phases"},
    };
    for (const FailingCall& c : cases) {
        ScratchDirectory dir;
        CopyExamples(dir);
        std::vector<std::string> words{Snapshot, "--output", dir / "out.png"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        RunResult run = RunCommand({words, dir.path()});
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name;
        EXPECT_EQ(run.err.compare(0, std::string(c.message).size(), c.message), 0) << c.name << ": " << run.err;
        EXPECT_FALSE(FileExists(dir / "out.png")) << c.name;
    }
}

TEST(Snapshot, NeedsAnOutputFileAndNamesTheDefaultStarWhenItsFileIsMissing) {
    ScratchDirectory dir;
    RunResult noOutput = RunCommand({{Snapshot, "Filter=V", "T_UMi"}, dir.path()});
    EXPECT_EQ(noOutput.exitStatus, 2);
    EXPECT_NE(noOutput.err.find("--output FILE.png is required"), std::string::npos) << noOutput.err;

    RunResult noStar = RunCommand({{Snapshot, "--output", "out.png"}, dir.path()});
    EXPECT_EQ(noStar.exitStatus, 1);
    EXPECT_EQ(noStar.err, "lumicurve-snapshot: Please, create at least the file Quillstar88_1 !\n");
    EXPECT_FALSE(FileExists(dir / "out.png"));
}

TEST(Snapshot, DrawsTheBundledTwoSeriesStarAtTheDefaultSize) {
    ScratchDirectory dir;
    CopyExamples(dir);
    RunResult run = RunCommand({{Snapshot, "--output", "t_umi.png", "Filter=Visual", "T_UMi"}, dir.path()});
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
    RunResult run = RunCommand({{Snapshot, "--size", "640x480", "--output", "default.png"}, dir.path()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find(std::string(": Quillstar88") + TitleCredits + "; series 1: 542 observations\n"),
              std::string::npos)
        << run.out;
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
    RunResult prepared = RunCommand({{Prepare, Fixtures + "/TUMi_1995-2017.csv", "Star", "B", "TG"}, dir.path()});
    ASSERT_EQ(prepared.exitStatus, 0) << prepared.err;
    RunResult run = RunCommand({{Snapshot, "--output", "bands.png", "Filter=V", "Star"}, dir.path()});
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

// Labels=jd after the star name, written as any option may be: the time labels along the top are
// Julian Dates, and nothing else in the picture changes.
TEST(Snapshot, LabelsJdWritesTheTimeLabelsAsJulianDates) {
    ScratchDirectory dir;
    CopyExamples(dir);
    RunResult datesRun = RunCommand({{Snapshot, "--output", "dates.png", "Filter=Visual", "T_UMi"}, dir.path()});
    ASSERT_EQ(datesRun.exitStatus, 0) << datesRun.err;
    const Picture dates = ReadPng(dir / "dates.png");
    const Rgb white = PaletteColour(0xFFF);
    const std::vector<std::vector<std::string>> spellings = {{"Labels=jd"}, {"labels", "=", "JD"}, {"LABELS=", "Jd"}};
    for (const std::vector<std::string>& spelling : spellings) {
        SCOPED_TRACE(spelling[0]);
        std::vector<std::string> words{Snapshot, "--output", "jd.png", "Filter=Visual", "T_UMi"};
        words.insert(words.end(), spelling.begin(), spelling.end());
        RunResult run = RunCommand({words, dir.path()});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("T_UMi") + TitleCredits + " _ Filter = Visual"), std::string::npos) << run.out;
        const Picture julianDates = ReadPng(dir / "jd.png");
        ASSERT_EQ(julianDates.width, dates.width);
        ASSERT_EQ(julianDates.height, dates.height);
        int changed = 0, elsewhere = 0;
        for (int y = 0; y < dates.height; ++y)
            for (int x = 0; x < dates.width; ++x) {
                if (julianDates.At(x, y) == dates.At(x, y)) continue;
                ++changed;
                const bool label = julianDates.At(x, y) == white || dates.At(x, y) == white;
                if (y >= dates.height / 6 || !label) ++elsewhere;
            }
        EXPECT_GT(changed, 200) << "the labels are the dates";
        EXPECT_EQ(elsewhere, 0) << "of " << changed << " pixels that changed";
    }
    RunResult refused = RunCommand({{Snapshot, "--output", "jd.png", "Filter=Visual", "T_UMi", "Labels=mjd"}, dir.path()});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.err, "lumicurve-snapshot: Please, give \"Labels=jd\" !\n");
}

// A star of 7.3 days observed 1500 times over eleven years at random times, its light curve a
// rise of a fifth of the cycle to one sharp maximum and a slow fall, with 0.02 magnitudes of noise.
void WritePeriodicStar(const ScratchDirectory& dir) {
    constexpr double Period = 7.3;
    constexpr double Pi = 3.14159265358979323846;
    std::mt19937 random(7300);
    std::uniform_real_distribution<double> gap(0.1, 5.2);
    std::normal_distribution<double> noise(0.0, 0.02);
    std::string lines;
    double jd = 2455010.0;  // after the phase origin, so that fmod takes no negative time
    char line[80];
    for (int k = 0; k < 1500; ++k) {
        jd += gap(random);
        const double phase = std::fmod(jd - 2455001.3, Period) / Period;
        const double light = phase < 0.2 ? std::sin(phase / 0.2 * Pi / 2) : std::cos((phase - 0.2) / 0.8 * Pi / 2);
        std::snprintf(line, sizeof line, "%.5f,%.3f,,,V,OBS\n", jd, 10.0 - 2.5 * light + noise(random));
        lines += line;
    }
    WriteText(dir / "Cep_1", lines);
}

// The series' rows in one pixel column: the topmost and the lowest, -1 for a column without one.
struct ColumnRows {
    int top = -1, bottom = -1;
};

std::vector<ColumnRows> SeriesRows(const Picture& picture) {
    std::vector<ColumnRows> columns(picture.width);
    for (int x = 0; x < picture.width; ++x)
        for (int y = 0; y < picture.height; ++y)
            if (picture.At(x, y) == SeriesColour(1)) {
                if (columns[x].top < 0) columns[x].top = y;
                columns[x].bottom = y;
            }
    return columns;
}

// The median of the columns' heights, counted over the columns the series reaches.
int MedianColumnHeight(const std::vector<ColumnRows>& columns) {
    std::vector<int> heights;
    for (const ColumnRows& c : columns)
        if (c.top >= 0) heights.push_back(c.bottom - c.top);
    if (heights.empty()) return -1;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

// Folded on its period, eleven years make one thin curve, its maximum (phase 0: the brightest
// observation) drawn twice, one cycle apart, at phases 0 and 1 of the window's -0.7 to 1.7; on a
// period 2 % off they make a cloud. The magnitudes are chosen as in the time view.
TEST(Snapshot, APeriodicStarFoldsIntoAThinCurveOnItsPeriodAndNotOnAnother) {
    ScratchDirectory dir;
    WritePeriodicStar(dir);
    struct Case {
        const char* period;
        bool thin;
    } const cases[] = {{"7.3", true}, {"7.45", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        RunResult run = RunCommand({{Snapshot, "--output", "folded.png", "Cep", std::string("Period=") + c.period}, dir.path()});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const Picture picture = ReadPng(dir / "folded.png");
        ASSERT_EQ(picture.width, 796);
        const std::vector<ColumnRows> columns = SeriesRows(picture);
        const int height = MedianColumnHeight(columns);
        if (!c.thin) {
            EXPECT_GT(height, 200) << "a cloud";
            continue;
        }
        EXPECT_LT(height, 25) << "a thin curve";
        // In each half of the window, the columns where the curve comes within two pixels of its
        // highest: the maximum of one cycle, around their middle.
        double maxima[2] = {0, 0};
        for (int half = 0; half < 2; ++half) {
            int highest = picture.height;
            for (int x = half * 398; x < (half + 1) * 398; ++x)
                if (columns[x].top >= 0) highest = std::min(highest, columns[x].top);
            double sum = 0;
            int count = 0;
            for (int x = half * 398; x < (half + 1) * 398; ++x)
                if (columns[x].top >= 0 && columns[x].top <= highest + 2) {
                    sum += x + 0.5;
                    ++count;
                }
            ASSERT_GT(count, 0);
            maxima[half] = sum / count;
            EXPECT_NEAR(maxima[half], (half + 0.7) / 2.4 * 796, 6.0) << "the maximum at phase " << half;
        }
        EXPECT_NEAR(maxima[1] - maxima[0], 796 / 2.4, 2.0) << "one cycle apart";
    }
    // The magnitudes chosen: the curve, 7.5 to 10 magnitudes, in the upper third of 7 to 15.
    RunResult chosen = RunCommand({{Snapshot, "--output", "folded.png", "--magnitude", "7:15", "Cep", "Period=7.3"}, dir.path()});
    ASSERT_EQ(chosen.exitStatus, 0) << chosen.err;
    const Picture picture = ReadPng(dir / "folded.png");
    EXPECT_LT(MeanRow(picture, SeriesColour(1)), picture.height / 3.0);
    EXPECT_LT(MedianColumnHeight(SeriesRows(picture)), 15);
}

// Twenty observations of magnitude 5 in January 2023, no others.
void WriteFlatStar(const ScratchDirectory& dir) {
    std::string lines;
    for (int day = 0; day < 20; ++day) lines += std::to_string(2459945 + day) + ".5,5.0,,,V,OBS\n";
    WriteText(dir / "Flat_1", lines);
}

// --time and --magnitude choose the range drawn: observations outside it are not in the picture,
// and the bright end of --magnitude is at the top.
TEST(Snapshot, DrawsTheChosenTimeAndMagnitudeRange) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        bool seriesDrawn;
        const char* where;  // "upper", "lower" or "" for either half of the picture
    };
    const Case cases[] = {
        {"time around the observations", {"--time", "2459940:2459970"}, true, ""},
        {"time a year before them", {"--time", "2459580.5:2459610"}, false, ""},
        {"time a year after them", {"--time=2460310:2460340"}, false, ""},
        {"magnitude around them", {"--magnitude", "4:6"}, true, ""},
        {"magnitude fainter than all", {"--magnitude", "8:9.5"}, false, ""},
        {"magnitude brighter than all", {"--magnitude", "-1.5:2"}, false, ""},
        {"faint end far below them", {"--magnitude", "4:12"}, true, "upper"},
        {"bright end far above them", {"--magnitude", "-2:6"}, true, "lower"},
        {"both", {"--time", "2459940:2459970", "--magnitude", "4:12"}, true, "upper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        WriteFlatStar(dir);
        std::vector<std::string> words{Snapshot, "--output", "flat.png"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        words.push_back("Flat");
        RunResult run = RunCommand({words, dir.path()});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        Picture picture = ReadPng(dir / "flat.png");
        ASSERT_EQ(picture.width, 796);
        int drawn = CountPixels(picture, SeriesColour(1));
        if (!c.seriesDrawn) {
            EXPECT_EQ(drawn, 0);
            continue;
        }
        EXPECT_GE(drawn, 20) << "a pixel at least for each observation";
        double row = MeanRow(picture, SeriesColour(1));
        if (std::string(c.where) == "upper") {
            EXPECT_LT(row, picture.height / 2.0);
        } else if (std::string(c.where) == "lower") {
            EXPECT_GT(row, picture.height / 2.0);
        }
    }
}

// The extremes a range may take are drawn as asked: an observation a tenth of the way from FROM and
// BRIGHT (series 1) stands a tenth of the picture from its left and top, one nine tenths of the way
// (series 2) nine tenths from there. The number of each series stands beside its observation.
TEST(Snapshot, DrawsTheExtremeRangesAsAsked) {
    struct Mark {
        const char* date;
        const char* magnitude;
    };
    struct Case {
        const char* what;
        const char* time;
        const char* magnitudes;
        Mark first, second;
    };
    const Case cases[] = {
        {"the widest magnitudes", "2459940:2459950", "-1000000000000000:1000000000000000",
         {"2459941", "-800000000000000"}, {"2459949", "800000000000000"}},
        {"magnitudes a billionth of their size apart and more", "2459940:2459950", "1000000:1000000.01",
         {"2459941", "1000000.001"}, {"2459949", "1000000.009"}},
        {"the least magnitude width", "2459940:2459950", "0:0.000000000001",
         {"2459941", "0.0000000000001"}, {"2459949", "0.0000000000009"}},
        {"dates a billionth of their stored size apart and more", "2459945.5:2459945.50005", "0:10",
         {"2459945.500005", "1"}, {"2459945.500045", "9"}},
        {"dates at the limit", "240500000000015019.5:241000000000015019.5", "0:10",
         {"240550000000015019.5", "1"}, {"240950000000015019.5", "9"}},
        {"eight million days", "1000000:9000000", "0:10", {"1800000", "1"}, {"8200000", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        WriteText(dir / "Edge_1", std::string(c.first.date) + "," + c.first.magnitude + ",,,V,OBS\n");
        WriteText(dir / "Edge_2", std::string(c.second.date) + "," + c.second.magnitude + ",,,V,OBS\n");
        RunResult run = RunCommand(
            {{Snapshot, "--output", "edge.png", "--time", c.time, "--magnitude", c.magnitudes, "Edge"}, dir.path()});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        Picture picture = ReadPng(dir / "edge.png");
        ASSERT_EQ(picture.width, 796);
        const double tenthAcross = picture.width * 0.1, tenthDown = picture.height * 0.1;
        EXPECT_NEAR(MeanColumn(picture, SeriesColour(1)), tenthAcross, 20);
        EXPECT_NEAR(MeanRow(picture, SeriesColour(1)), tenthDown, 8);
        EXPECT_NEAR(MeanColumn(picture, SeriesColour(2)), 9 * tenthAcross, 20);
        EXPECT_NEAR(MeanRow(picture, SeriesColour(2)), 9 * tenthDown, 8);
    }
}

// --output may name a device, a FIFO or a link to one: the picture goes straight into it, and when
// the device refuses it (/dev/full: no space left) the run fails and the node is still there.
TEST(Snapshot, WritesIntoSpecialFilesAndNeverRemovesThem) {
    ScratchDirectory dir;
    CopyExamples(dir);
    std::filesystem::create_symlink("/dev/full", dir / "full-link.png");
    bool haveNode = mknod((dir / "full-node.png").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;  // needs root
    for (std::string name : {"full-link.png", "full-node.png"}) {
        if (name == "full-node.png" && !haveNode) continue;
        RunResult run = RunCommand({{Snapshot, "--output", name, "Filter=Visual", "T_UMi"}, dir.path()});
        EXPECT_EQ(run.exitStatus, 3) << name;
        EXPECT_EQ(run.err, "lumicurve-snapshot: could not write " + name + ": No space left on device\n") << name;
        struct stat node;
        ASSERT_EQ(stat((dir / name).c_str(), &node), 0) << name << " was removed";
        EXPECT_TRUE(S_ISCHR(node.st_mode)) << name;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "full-link.png"));

    ASSERT_EQ(mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    Picture received;
    std::thread reader([&] { received = ReadPng(dir / "fifo.png"); });
    RunResult run = RunCommand({{Snapshot, "--output", "fifo.png", "Filter=Visual", "T_UMi"}, dir.path()});
    reader.join();
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(received.width, 796);
    EXPECT_GT(CountPixels(received, SeriesColour(1)), 500);
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.png"));
}

// A link at --output is never replaced: a dangling one is written through to the file it names, one
// that loops is refused.
TEST(Snapshot, WritesThroughALinkAndNeverReplacesIt) {
    ScratchDirectory dir;
    CopyExamples(dir);
    std::filesystem::create_directory(dir / "pictures");
    std::filesystem::create_symlink("pictures/view.png", dir / "view.png");
    std::filesystem::create_symlink("loop.png", dir / "loop.png");
    RunResult dangling = RunCommand({{Snapshot, "--output", "view.png", "Filter=Visual", "T_UMi"}, dir.path()});
    EXPECT_EQ(dangling.exitStatus, 0) << dangling.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "view.png"));
    EXPECT_EQ(ReadPng(dir / "pictures/view.png").width, 796);
    RunResult loop = RunCommand({{Snapshot, "--output", "loop.png", "Filter=Visual", "T_UMi"}, dir.path()});
    EXPECT_EQ(loop.exitStatus, 3);
    EXPECT_EQ(loop.err, "lumicurve-snapshot: could not write loop.png: Too many levels of symbolic links\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "loop.png"));
}

// What a link names, and the link itself, or empty when `path` is no link.
std::string LinkAndTarget(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return std::string();
    return std::to_string(link.st_dev) + ":" + std::to_string(link.st_ino) + " -> " +
           std::filesystem::read_symlink(path).string();
}

// Started with standard output closed, the snapshot cannot write into it: the run fails, and the
// link that names it stays. A link of the same kind in the test's own folder is tried first, so
// that the system's /dev/stdout is only named once the writer is seen to leave such a link alone.
TEST(Snapshot, RefusesAClosedStandardOutputAndKeepsItsLink) {
    ScratchDirectory dir;
    CopyExamples(dir);
    std::filesystem::create_symlink("/proc/self/fd/1", dir / "stdout");
    const std::string systemLink = LinkAndTarget("/dev/stdout");
    ASSERT_NE(systemLink, "") << "/dev/stdout is no link here";
    for (const std::string& output : {dir / "stdout", std::string("/dev/stdout")}) {
        SCOPED_TRACE(output);
        const std::string before = LinkAndTarget(output);
        Command command({Snapshot, "--output", output, "Filter=Visual", "T_UMi"}, dir.path());
        command.beforeExec = [] { close(1); };
        RunResult run = RunCommand(command);
        ASSERT_EQ(run.exitStatus, 3) << run.err;
        ASSERT_EQ(run.err, "lumicurve-snapshot: could not write " + output + ": Bad file descriptor\n");
        ASSERT_EQ(LinkAndTarget(output), before);
        ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
                  4) << "the three star files and the link, nothing beside them";
    }
    EXPECT_EQ(LinkAndTarget("/dev/stdout"), systemLink);
}

// --output /dev/stdout: standard output holds the picture and nothing else, the report goes to
// standard error.
TEST(Snapshot, WritesThePictureAloneToStandardOutput) {
    ScratchDirectory dir;
    CopyExamples(dir);
    RunResult run = RunCommand({{Snapshot, "--output", "/dev/stdout", "Filter=Visual", "T_UMi"}, dir.path()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err.compare(0, 39, "lumicurve-snapshot: wrote /dev/stdout ("), 0) << run.err;
    const std::string end("IEND\xAE\x42\x60\x82", 8);
    ASSERT_GT(run.out.size(), end.size());
    EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end) << "nothing after the PNG's last chunk";
    WriteText(dir / "captured.png", run.out);
    Picture picture = ReadPng(dir / "captured.png");
    EXPECT_EQ(picture.width, 796);
    EXPECT_GT(CountPixels(picture, SeriesColour(1)), 500);
}

// An earlier file is replaced by the whole picture, and no temporary file is left beside it.
TEST(Snapshot, ReplacesAnEarlierPicture) {
    ScratchDirectory dir;
    CopyExamples(dir);
    WriteText(dir / "view.png", "an earlier picture");
    RunResult run = RunCommand({{Snapshot, "--output", "view.png", "Filter=Visual", "T_UMi"}, dir.path()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(ReadPng(dir / "view.png").width, 796);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              4) << "the three star files and the picture, no temporary file";
}

// A file the user may not write is not replaced, as the shell's "> file" does not write it: what
// the system says for the user decides, not the mode bits alone (root may write a read-only
// file of its own, a user with the bits applying may not, nor another user's file that only its
// owner may write).
TEST(Snapshot, RefusesAnOutputFileTheUserMayNotWrite) {
    constexpr unsigned OtherUser = 4321;
    struct Case {
        const char* what;
        std::filesystem::perms mode;
        bool othersFile;
        bool throughLink;
        bool bitsApply;
        bool replaced;
    };
    using std::filesystem::perms;
    const perms readOnly = perms::owner_read | perms::group_read | perms::others_read;
    const perms ownerWrites = readOnly | perms::owner_write;
    const perms allWrite = ownerWrites | perms::group_write | perms::others_write;
    const Case cases[] = {
        {"a read-only file", readOnly, false, false, true, false},
        {"a link to a read-only file", readOnly, false, true, true, false},
        {"another user's file that its owner alone may write", ownerWrites, true, false, true, false},
        {"a file the user may write", ownerWrites, false, false, true, true},
        {"another user's file that all may write", allWrite, true, false, true, true},
        {"a read-only file, with root's overrides", readOnly, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        CopyExamples(dir);
        WriteText(dir / "view.png", "an earlier picture");
        std::filesystem::permissions(dir / "view.png", c.mode);
        if (c.othersFile) {
            ASSERT_EQ(chown((dir / "view.png").c_str(), OtherUser, OtherUser), 0);
        }
        std::string output = "view.png";
        if (c.throughLink) {
            std::filesystem::create_symlink("view.png", dir / "link.png");
            output = "link.png";
        }
        Command command({Snapshot, "--output", output, "Filter=Visual", "T_UMi"}, dir.path());
        command.permissionBitsApply = c.bitsApply;
        RunResult run = RunCommand(command);
        if (c.replaced) {
            EXPECT_EQ(run.exitStatus, 0) << run.err;
            EXPECT_EQ(ReadPng(dir / "view.png").width, 796);
        } else {
            EXPECT_EQ(run.exitStatus, 3);
            EXPECT_EQ(run.err, "lumicurve-snapshot: could not write " + output + ": Permission denied\n");
            EXPECT_TRUE(ReadText(dir / "view.png") == "an earlier picture") << "the file was replaced";
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
                  c.throughLink ? 5 : 4) << "no temporary file is left";
    }
}

// The star named by a path, as a desktop hands a file over, draws the picture of the same files
// named by the star name; a path that names nothing keeps the definition's message.
TEST(Snapshot, DrawsTheStarThatAPathNames) {
    ScratchDirectory dir;
    std::filesystem::create_directories(dir / "my data");
    std::filesystem::create_directories(dir / "other");
    for (const char* name : {"T_UMi_1", "T_UMi_2"}) CopyFile(Examples + "/" + name, dir / ("my data/" + std::string(name)));
    CopyFile(Examples + "/T_UMi_1", dir / "other/aavsodata_5f1c2e.txt");
    CopyFile(Examples + "/T_UMi_1", dir / "other/T_UMi_1");
    RunResult byName = RunCommand({{Snapshot, "--output", "../both.png", "Filter=Visual", "T_UMi"}, dir / "my data"});
    RunResult firstAlone = RunCommand({{Snapshot, "--output", "../alone.png", "Filter=Visual", "T_UMi"}, dir / "other"});
    ASSERT_EQ(byName.exitStatus, 0) << byName.err;
    ASSERT_EQ(firstAlone.exitStatus, 0) << firstAlone.err;

    const std::string visual = std::string(TitleCredits) + " _ Filter = Visual";
    // What the report adds of the series: the visual estimates of file 1, and file 2 whole.
    const std::string firstCount = "; series 1: 701 observations";
    const std::string bothCounts = firstCount + ", series 2: 287 observations";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // after the band option
        std::string title;
        const char* picture;  // the picture it must give
    } const cases[] = {
        {"file 1 through a folder with a blank", {"my data/T_UMi_1"}, "T_UMi" + visual + bothCounts, "both.png"},
        {"file 2 by its full path", {dir / "my data/T_UMi_2"}, "T_UMi" + visual + bothCounts, "both.png"},
        {"file 2 in two words", {"my", "data/T_UMi_2"}, "T_UMi" + visual + bothCounts, "both.png"},
        {"the star name with its folder", {"my data/T_UMi"}, "my data/T_UMi" + visual + bothCounts, "both.png"},
        {"a single export under any name", {"other/aavsodata_5f1c2e.txt"},
         "aavsodata_5f1c2e.txt" + visual + firstCount, "alone.png"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words{Snapshot, "--output", "path.png", "Filter=Visual"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        RunResult run = RunCommand({words, dir.path()});
        ASSERT_EQ(run.exitStatus, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "lumicurve-snapshot: wrote path.png (796x558): " + c.title + "\n") << c.name;
        EXPECT_TRUE(ReadPng(dir / "path.png") == ReadPng(dir / c.picture)) << c.name;
    }
    EXPECT_FALSE(ReadPng(dir / "both.png") == ReadPng(dir / "alone.png"));

    RunResult missing = RunCommand({{Snapshot, "--output", "path.png", "Filter=Visual", "my data/T_UMi_3"}, dir.path()});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.err, "lumicurve-snapshot: Please, create at least the file my_1 !\n");
}

TEST(Snapshot, SaysItsVersion) {
    ScratchDirectory dir;
    RunResult run = RunCommand({{Snapshot, "--version"}, dir.path()});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, std::string("lumicurve-snapshot ") + LUMICURVE_VERSION + "\n");
    EXPECT_EQ(run.err, "");
}

}  // namespace
