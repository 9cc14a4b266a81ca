// lumicurve-snapshot draws its scene in batches; the literal list of one glBegin per primitive is
// the picture it must give. For every real export (with and without a band, with a second series),
// over chosen time and magnitude ranges, at the default and at other sizes, and for a generated
// export of 1,000,000 lines, the snapshot's PNG file is written both ways through the program's
// own code on Mesa, and the two files must be the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "draw/primitives.h"
#include "draw/scene.h"
#include "files/png_writer.h"
#include "snapshot/snapshot_picture.h"
#include "snapshot/view_range.h"
#include "startup/startup.h"
#include "support/generated_star.h"
#include "support/program_reset.h"
#include "support/scratch_folder.h"
#include "window/window_core.h"

namespace {

namespace fs = std::filesystem;

// Under the address sanitizer Mesa's compile of a literal list of a million primitives takes
// minutes (its store grows by realloc, which the sanitizer always moves): a hundredth of it there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int GeneratedLines = 10000;
#else
constexpr int GeneratedLines = 1000000;
#endif

// In place of a fixture: the export of WriteGeneratedExport.
constexpr const char* Generated = nullptr;

struct SnapshotCase {
    const char* name;
    std::vector<const char*> files;  // fixtures copied as star_1, star_2, ...
    const char* band;                // the Filter= value, or empty for none
    SnapshotView view;
};

void PrintTo(const SnapshotCase& c, std::ostream* out) { *out << c.name; }

constexpr int DefaultWidth = 796;
constexpr int DefaultHeight = 558;

SnapshotView Size(int width, int height) { return SnapshotView{width, height}; }

// The ranges as --time and --magnitude give them.
SnapshotView Times(SnapshotView view, const char* range) {
    view.chosenTime = ParseTimeRange(range, view.timeFrom, view.timeTo);
    EXPECT_TRUE(view.chosenTime) << range;
    return view;
}

SnapshotView Magnitudes(SnapshotView view, const char* range) {
    view.chosenMagnitude = ParseMagnitudeRange(range, view.bright, view.faint);
    EXPECT_TRUE(view.chosenMagnitude) << range;
    return view;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t DistinctColours(const std::vector<unsigned char>& rgb) {
    std::set<unsigned> colours;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) colours.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return colours.size();
}

class SnapshotPaths : public ::testing::TestWithParam<SnapshotCase> {
protected:
    void SetUp() override {
        const SnapshotCase& c = GetParam();
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            const std::string target = folder_.File("star_" + std::to_string(i + 1));
            if (c.files[i] == Generated) {
                WriteGeneratedExport(target, GeneratedLines);
            } else {
                fs::copy_file(fs::path(LUMICURVE_FIXTURES) / c.files[i], target);
            }
        }
    }

    void TearDown() override { ResetProgramForTests(); }

    // The snapshot's picture of the case drawn one way, written as the program writes it.
    std::string WriteSnapshot(bool batched, std::vector<unsigned char>& rgb) {
        const SnapshotCase& c = GetParam();
        ResetProgramForTests();
        UseScenePainter(batched ? ScenePainter::Batched : ScenePainter::Literal);
        std::string commandLine = std::string(*c.band ? "Filter=" : "") + c.band + (*c.band ? " " : "") + "star";
        const fs::path back = fs::current_path();
        fs::current_path(folder_.path());
        StartProgram(commandLine.data());
        fs::current_path(back);
        std::string error;
        EXPECT_TRUE(DrawSnapshot(c.view, rgb, error)) << error;
        const std::string path = folder_.File(batched ? "batched.png" : "literal.png");
        EXPECT_TRUE(WritePngFile(path, rgb, c.view.width, c.view.height, true, error)) << error;
        return path;
    }

    ScratchFolder folder_;
};

TEST_P(SnapshotPaths, BatchedPictureIsTheLiteralOneByteForByte) {
    std::vector<unsigned char> literal, batched;
    const std::string literalPng = ReadBytes(WriteSnapshot(false, literal));
    const std::string batchedPng = ReadBytes(WriteSnapshot(true, batched));
    ASSERT_EQ(literal.size(), batched.size());
    // Background, grid and at least one series: the files compared are of a real picture.
    EXPECT_GE(DistinctColours(literal), 4u);
    ASSERT_FALSE(literalPng.empty());
    EXPECT_TRUE(literalPng == batchedPng) << "the PNG files differ; the pictures in "
                                          << (literal == batched ? "no pixel" : "some pixels");
}

const SnapshotView DefaultView = Size(DefaultWidth, DefaultHeight);

INSTANTIATE_TEST_SUITE_P(
    Stars, SnapshotPaths,
    ::testing::Values(
        SnapshotCase{"alfOri_V_with_2023", {"alfOri_2010-2026.csv", "alfOri_2023.csv"}, "V", DefaultView},
        SnapshotCase{"alfOri_V_with_2023_January_large",
                     {"alfOri_2010-2026.csv", "alfOri_2023.csv"},
                     "V",
                     Times(Size(1203, 677), "2459945.5:2459976.5")},
        SnapshotCase{"alfOri_no_band", {"alfOri_2010-2026.csv"}, "", DefaultView},
        SnapshotCase{"alfOri_visual_magnitudes_small",
                     {"alfOri_2010-2026.csv"},
                     "Visual",
                     Magnitudes(Size(320, 240), "-0.5:2")},
        SnapshotCase{"alfOri_cut_V_with_2023", {"alfOri_cut.csv", "alfOri_2023.csv"}, "V",
                     Magnitudes(DefaultView, "-1.5:2")},
        SnapshotCase{"TUMi_no_band", {"TUMi_1995-2017.csv"}, "", DefaultView},
        SnapshotCase{"TUMi_visual_with_alfOri_2023_range",
                     {"TUMi_1995-2017.csv", "alfOri_2023.csv"},
                     "Vis.",
                     Magnitudes(Times(Size(1000, 700), "2452000:2453000"), "7:14")},
        SnapshotCase{"SSCyg_no_band", {"SSCyg_1963-1981_headerless.csv"}, "", DefaultView},
        SnapshotCase{"SSCyg_visual_range",
                     {"SSCyg_1963-1981_headerless.csv"},
                     "Vis.",
                     Magnitudes(Times(Size(1203, 677), "2440000:2440400"), "8:13")},
        SnapshotCase{"SSCyg_B", {"SSCyg_1963-1981_headerless.csv"}, "B", DefaultView},
        SnapshotCase{"generated_no_band", {Generated}, "", DefaultView},
        SnapshotCase{"generated_B", {Generated}, "B", DefaultView},
        SnapshotCase{"generated_B_with_TUMi_range",
                     {Generated, "TUMi_1995-2017.csv"},
                     "B",
                     Times(Size(1203, 677), "2456000:2456100")}),
    [](const ::testing::TestParamInfo<SnapshotCase>& c) { return std::string(c.param.name); });

}  // namespace
