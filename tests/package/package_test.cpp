// A package's program as a user starts it: the package's files in an empty folder and the program
// started there, with no argument (the default star beside the program) and with the T UMi sample
// files. The title must name the star and the plot must show the observations where the program's
// own start-up and mapping, run here on the same files, put them.
//
// The Windows programs run under wine. The expected plot is laid out with the first-series rule of
// this Linux build; both cases give the same order under either rule (the default star is stored
// newest first, and with a band given no program reverses T_UMi_1, which runs in time order).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "expected_plot.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

const std::string Credits = " _ AAVSO data processed by TGAQ [Tolvan GASKE] _ X axis in UniversalTime";

// Every file of the unpacked package folder, and the sample stars when asked.
std::vector<e2e::FixtureFile> FolderFiles(bool withSamples) {
    std::vector<e2e::FixtureFile> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(LUMICURVE_PACKAGE_FOLDER))
        if (entry.is_regular_file()) files.push_back({entry.path().filename().string(), entry.path().string()});
    if (withSamples)
        for (const char* name : {"T_UMi_1", "T_UMi_2"})
            files.push_back({name, std::string(LUMICURVE_EXAMPLES) + "/" + name});
    return files;
}

// Rounding may move a mark by one pixel from its observation's pixel.
bool ColourNear(const Picture& image, e2e::PixelPoint centre, const std::vector<Rgb>& colours) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            for (const Rgb& colour : colours)
                if (image.Contains(centre.x + dx, centre.y + dy) && Near(image.At(centre.x + dx, centre.y + dy), colour))
                    return true;
    return false;
}

struct StartCase {
    const char* name;
    const char* commandLine;
    bool copiesSamples;  // the sample files of examples/ copied beside a zip's program
    std::string title;
    std::size_t series;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name << " \"" << c.commandLine << "\""; }

class PackagedProgram : public ::testing::TestWithParam<StartCase> {};

TEST_P(PackagedProgram, ShowsTheStarUnderItsTitle) {
    const StartCase& c = GetParam();
    ASSERT_TRUE(fs::is_directory(LUMICURVE_PACKAGE_FOLDER)) << LUMICURVE_PACKAGE_FOLDER << " is not unpacked";
    // One run folder for every case: the program's path is fixed, inside it.
    e2e::ProgramRun run("unpacked", FolderFiles(c.copiesSamples && LUMICURVE_PACKAGE_ADDS_SAMPLES), c.commandLine);
    ASSERT_TRUE(run.WaitForWindow()) << "no window for \"" << c.commandLine << "\"";
    EXPECT_EQ(run.Title(), c.title);
    Picture first = run.WaitForPaint(c.name);
    auto [width, height] = run.ClientSize();
    e2e::LoadStar(run.folder(), c.commandLine);
    e2e::ExpectedPlot plot = e2e::LayOut(width, height);
    ASSERT_EQ(first.width, plot.width);
    ASSERT_EQ(plot.seriesColour.size(), c.series);
    // The first view frames the whole first series: its first and last observations are drawn
    // (in some series' colour: T_UMi_2 repeats the V observations of T_UMi_1 and is drawn on top).
    EXPECT_TRUE(ColourNear(first, plot.firstSeriesStart, plot.seriesColour)) << "the first observation is not drawn";
    EXPECT_TRUE(ColourNear(first, plot.firstSeriesEnd, plot.seriesColour)) << "the last observation is not drawn";
    // Every diamond with nothing else drawn near it, in its series' colour.
    for (std::size_t k = 0; k < c.series; ++k)
        for (const e2e::PixelPoint& diamond : plot.isolatedDiamonds[k])
            EXPECT_TRUE(ColourNear(first, diamond, {plot.seriesColour[k]}))
                << "series " << k + 1 << ": no diamond in " << Describe(plot.seriesColour[k]) << " at ("
                << diamond.x << ", " << diamond.y << ")";
    run.Close();
    EXPECT_EQ(run.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PackagedProgram,
    ::testing::Values(StartCase{"default_star", "", false, "Quillstar88" + Credits, 1},
                      StartCase{"sample_star", "Filter=V T_UMi", true, "T_UMi" + Credits + " _ Filter = V", 2}),
    [](const ::testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

}  // namespace
