// The options of the data in the real program: band words after the star name draw the window
// that the prepared files of those bands draw, and the hiding options the window of the files
// without those lines, pixel for pixel and with the same title. The keys F and D step the
// fainter-thans and the discrepant observations through marked (grey), hidden and back in the
// same view, E switches the error bars, typed as a person types.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "support/comma_fields.h"

namespace {

namespace fs = std::filesystem;

using e2e::FixtureFile;
using e2e::ProgramRun;

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The header and the lines of `text` that `keep` keeps, written as a fixture of this test.
template <typename Keep>
std::string WriteLines(const std::string& text, const std::string& name, Keep keep) {
    std::string kept;
    std::size_t start = 0;
    for (bool header = true; start < text.size(); header = false) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        if (header || keep(CommaFields(line))) kept += line;
        start = end;
    }
    const fs::path folder = fs::path(e2e::OutputFolder()) / "fixtures";
    fs::create_directories(folder);
    const std::string path = (folder / (e2e::ProgramUnderTest().name + "-" + name)).string();
    std::ofstream(path, std::ios::binary) << kept;
    return path;
}

struct Shown {
    Picture picture;
    std::string title;
};

Shown Open(const std::string& runName, const std::vector<FixtureFile>& files, const std::string& commandLine) {
    ProgramRun run("data-options-" + runName, files, commandLine);
    EXPECT_TRUE(run.WaitForWindow());
    return Shown{run.WaitForPaint("first-paint"), run.Title()};
}

TEST(DataOptions, BandWordsDrawThePreparedStar) {
    const std::string alfOri = ReadAll(e2e::DataFolder() + "/alfOri_1");
    auto band = [](const char* code) {
        return [code](const std::vector<std::string>& f) { return f.size() > 4 && f[4] == code; };
    };
    const std::string b = WriteLines(alfOri, "alfOri-B", band("B"));
    const std::string visual = WriteLines(alfOri, "alfOri-Vis", band("Vis."));
    const Shown words = Open("band-words", {{"alfOri_1", e2e::DataFolder() + "/alfOri_1"}}, "Filter=V alfOri b visual");
    const Shown prepared =
        Open("prepared-bands", {{"alfOri_1", e2e::DataFolder() + "/alfOri_1"}, {"alfOri_2", b}, {"alfOri_3", visual}},
             "Filter=V alfOri");
    EXPECT_EQ(words.title, prepared.title);
    EXPECT_TRUE(words.picture == prepared.picture) << "the band words do not draw the prepared star";
    const Shown alone = Open("band-alone", {{"alfOri_1", e2e::DataFolder() + "/alfOri_1"}}, "Filter=V alfOri");
    EXPECT_FALSE(alone.picture == words.picture) << "the band words drew nothing more";
}

TEST(DataOptions, HidingOptionsDrawTheStarWithoutThoseLines) {
    const std::string tumi = ReadAll(e2e::DataFolder() + "/TUMi_1");
    const std::string without = WriteLines(tumi, "TUMi-without", [](const std::vector<std::string>& f) {
        return !(f.size() > 1 && f[1].rfind('<', 0) == 0) && !(f.size() > 13 && f[13] == "T");
    });
    const Shown hidden =
        Open("hidden", {{"TUMi_1", e2e::DataFolder() + "/TUMi_1"}}, "Filter=Vis. TUMi Fainter=hide Discrepant=hide");
    const Shown removed = Open("removed", {{"TUMi_1", without}}, "Filter=Vis. TUMi");
    EXPECT_EQ(hidden.title, removed.title);
    EXPECT_TRUE(hidden.picture == removed.picture) << "the hidden lines still show";
    const Shown all = Open("all", {{"TUMi_1", e2e::DataFolder() + "/TUMi_1"}}, "Filter=Vis. TUMi");
    EXPECT_FALSE(all.picture == hidden.picture) << "nothing was hidden";
}

bool IsFainterThan(const std::vector<std::string>& f) { return f.size() > 1 && f[1].rfind('<', 0) == 0; }
bool IsDiscrepant(const std::vector<std::string>& f) { return f.size() > 13 && f[13] == "T"; }

// TUMi_1 but its brightest line, a fainter-than: its other two lie inside the first view the
// others give, so that the star without them has the same first view.
std::string InteriorLimits() {
    return WriteLines(ReadAll(e2e::DataFolder() + "/TUMi_1"), "TUMi-interior-limits",
                      [](const std::vector<std::string>& f) { return !(f.size() > 1 && f[1] == "<8.2"); });
}

// A run of TUMi_1 from `file`, zoomed in once with Z, kept open.
struct Zoomed {
    std::unique_ptr<ProgramRun> run;
    Picture picture;
};

Zoomed ZoomedOnce(const std::string& name, const std::string& file) {
    Zoomed zoomed{std::make_unique<ProgramRun>("mark-keys-" + name, std::vector<FixtureFile>{{"TUMi_1", file}},
                                               "Filter=Vis. TUMi"),
                  Picture{}};
    if (!zoomed.run->WaitForWindow()) return zoomed;
    const Picture first = zoomed.run->WaitForPaint("first-paint");
    zoomed.run->Focus();
    zoomed.run->Type("z");
    zoomed.picture = zoomed.run->WaitForChange(first, "zoomed");
    return zoomed;
}

// F twice hides the limits in the view shown, a zoom of the first view, which is here also the
// first view of the star without them: the picture of that star zoomed once. A third F gives the
// picture before back; D likewise with the discrepant ones.
TEST(MarkKeys, FAndDStepThroughMarkedAndHiddenAndBack) {
    const std::string interior = InteriorLimits();
    const std::string text = ReadAll(interior);
    const std::string withoutLimits =
        WriteLines(text, "TUMi-without-limits", [](const std::vector<std::string>& f) { return !IsFainterThan(f); });
    const std::string withoutDiscrepant = WriteLines(text, "TUMi-without-discrepant",
                                                     [](const std::vector<std::string>& f) { return !IsDiscrepant(f); });
    const Picture noLimits = ZoomedOnce("no-limits", withoutLimits).picture;
    const Picture noDiscrepant = ZoomedOnce("no-discrepant", withoutDiscrepant).picture;

    Zoomed zoomed = ZoomedOnce("f-d", interior);
    ProgramRun& run = *zoomed.run;
    const Picture first = zoomed.picture;
    ASSERT_GT(first.width, 0) << "no window";
    struct Step {
        const char* key;
        const Picture* hidden;  // the picture of the second press
    };
    for (const Step& step : {Step{"f", &noLimits}, Step{"D", &noDiscrepant}}) {
        SCOPED_TRACE(step.key);
        run.Type(step.key);
        const Picture marked = run.WaitForChange(first, std::string(step.key) + "-marked");
        run.Type(step.key);
        const Picture hidden = run.WaitForChange(marked, std::string(step.key) + "-hidden");
        EXPECT_TRUE(hidden == *step.hidden) << DifferingPixels(hidden, *step.hidden)
                                            << " pixels differ from the star without those lines";
        run.Type(step.key);
        const Picture back = run.WaitForChange(hidden, std::string(step.key) + "-back");
        EXPECT_TRUE(back == first) << DifferingPixels(back, first) << " pixels differ from the first picture";
    }
}

// E draws the bars of alpha Orionis' V estimates, and E again the first picture.
TEST(MarkKeys, EAndEAgainGiveTheFirstPictureBack) {
    ProgramRun run("mark-keys-e", {{"alfOri_1", e2e::DataFolder() + "/alfOri_1"}}, "Filter=V alfOri");
    ASSERT_TRUE(run.WaitForWindow());
    const Picture first = run.WaitForPaint("first-paint");
    run.Focus();
    run.Type("e");
    const Picture bars = run.WaitForChange(first, "e");
    EXPECT_GT(DifferingPixels(bars, first), 20) << "the bars";
    run.Type("E");
    const Picture back = run.WaitForChange(bars, "e-again");
    EXPECT_TRUE(back == first) << DifferingPixels(back, first) << " pixels differ from the first picture";
}

}  // namespace
