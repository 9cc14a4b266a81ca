// lumicurve-snapshot on the options of the data: band words after the star name draw exactly the
// star lumicurve-prepare makes of the export, Fainter=hide and Discrepant=hide draw exactly the
// star whose files lack those lines, and the report line says what each series holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/comma_fields.h"
#include "tool_run.h"

namespace {

const std::string Snapshot = LUMICURVE_SNAPSHOT;
const std::string Prepare = LUMICURVE_PREPARE;
const std::string Fixtures = LUMICURVE_FIXTURES;

struct Snap {
    int exitStatus;
    std::string picture;  // the PNG file's bytes
    std::string report;   // what follows the file name and size in the report line
    std::string err;
};

Snap TakeSnapshot(const ScratchDirectory& dir, const std::vector<std::string>& commandLine) {
    std::vector<std::string> words{Snapshot, "--output", "picture.png"};
    words.insert(words.end(), commandLine.begin(), commandLine.end());
    const RunResult run = RunCommand({words, dir.path()});
    Snap snap{run.exitStatus, FileExists(dir / "picture.png") ? ReadText(dir / "picture.png") : "", run.out, run.err};
    const std::size_t colon = snap.report.find("): ");
    if (colon != std::string::npos) snap.report.erase(0, colon + 3);
    std::remove((dir / "picture.png").c_str());
    return snap;
}

void ExpectSamePicture(const Snap& a, const Snap& b, const std::string& what) {
    ASSERT_EQ(a.exitStatus, 0) << what << ": " << a.err;
    ASSERT_EQ(b.exitStatus, 0) << what << ": " << b.err;
    EXPECT_FALSE(a.picture.empty()) << what;
    EXPECT_TRUE(a.picture == b.picture) << what << ": the PNG files differ";
    EXPECT_EQ(a.report, b.report) << what;
}

// `Filter=V STAR B Vis.` on the export draws what `Filter=V STAR` draws after `lumicurve-prepare
// EXPORT STAR B Vis.`, with or without a further file after the export; the band words in any
// case. The report line names the same series with the same counts.
TEST(BandsAfterTheStarName, DrawThePreparedStar) {
    struct Case {
        const char* exportName;
        std::vector<std::string> before;       // the command line before the star name
        std::vector<std::string> bandWords;    // after it
        std::vector<std::string> prepareBands; // as lumicurve-prepare takes them
        bool furtherFile;
        const char* report;                    // of the run with band words, after the title
    };
    const Case cases[] = {
        {"TUMi_1995-2017.csv", {"Filter=V"}, {"B", "Vis."}, {"B", "Vis."}, false,
         "series 1: 1547 observations, series 2: 456 observations, series 3: 7307 observations"},
        {"TUMi_1995-2017.csv", {"Filter=V"}, {"b", "visual"}, {"B", "Vis."}, true,
         "series 1: 1547 observations, series 2: 456 observations, series 3: 7307 observations, "
         "series 4: 192 observations"},
        {"TUMi_1995-2017.csv", {}, {"TG"}, {"TG"}, true,
         "series 1: 10330 observations, series 2: 503 observations, series 3: 192 observations"},
        {"SSCyg_1963-1981_headerless.csv", {"Filter=Vis."}, {"V", "B", "U"}, {"V", "B", "U"}, false,
         "series 1: 51301 observations, series 2: 74 observations, series 3: 66 observations, "
         "series 4: 66 observations"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.exportName) + (c.furtherFile ? " with a further file" : "");
        ScratchDirectory words, prepared;
        CopyFile(Fixtures + "/" + c.exportName, words / "Star_1");
        std::vector<std::string> prepare{Prepare, Fixtures + "/" + c.exportName, "Star"};
        prepare.insert(prepare.end(), c.prepareBands.begin(), c.prepareBands.end());
        ASSERT_EQ(RunCommand({prepare, prepared.path()}).exitStatus, 0) << what;
        if (c.furtherFile) {
            CopyFile(Fixtures + "/alfOri_2023.csv", words / "Star_2");
            CopyFile(Fixtures + "/alfOri_2023.csv", prepared / ("Star_" + std::to_string(c.prepareBands.size() + 2)));
        }
        std::vector<std::string> withWords = c.before;
        withWords.push_back("Star");
        withWords.insert(withWords.end(), c.bandWords.begin(), c.bandWords.end());
        std::vector<std::string> plain = c.before;
        plain.push_back("Star");
        const Snap fromWords = TakeSnapshot(words, withWords);
        ExpectSamePicture(fromWords, TakeSnapshot(prepared, plain), what);
        EXPECT_NE(fromWords.report.find(std::string("; ") + c.report + "\n"), std::string::npos) << fromWords.report;
    }
}

// A band option after the star name stays ignored, as the command line defines it; a word that
// names no band refuses the command line by name, and no picture is written.
TEST(BandsAfterTheStarName, ABandOptionThereIsIgnoredAndAnUnknownWordRefused) {
    ScratchDirectory dir;
    CopyFile(Fixtures + "/TUMi_1995-2017.csv", dir / "Star_1");
    ExpectSamePicture(TakeSnapshot(dir, {"Star", "Filter=B"}), TakeSnapshot(dir, {"Star"}), "Star Filter=B");
    ExpectSamePicture(TakeSnapshot(dir, {"Filter=V", "Star", "Filter", "=", "B"}), TakeSnapshot(dir, {"Filter=V", "Star"}),
                      "Filter=V Star Filter = B");
    const Snap unknown = TakeSnapshot(dir, {"Filter=V", "Star", "B", "Green-Vis."});
    EXPECT_EQ(unknown.exitStatus, 2);
    EXPECT_EQ(unknown.err,
              "lumicurve-snapshot: Please, give a known filter in place of \"Green-Vis.\", \"B\" for instance !\n");
    EXPECT_TRUE(unknown.picture.empty());
}

// The lines of `text` but those whose magnitude field begins with "<" (fainter) or whose
// validation flag, field 14, is T or D (discrepant).
std::string WithoutLines(const std::string& text, bool fainter, bool discrepant) {
    std::string kept;
    for (const std::string& line : SplitLines(text)) {
        const std::vector<std::string> fields = CommaFields(line);
        const bool isFainter = fields.size() > 1 && fields[1].rfind('<', 0) == 0;
        const bool isDiscrepant = fields.size() > 13 && (fields[13] == "T" || fields[13] == "D");
        if ((fainter && isFainter) || (discrepant && isDiscrepant)) continue;
        kept += line + "\n";
    }
    return kept;
}

// Fainter=hide and Discrepant=hide draw the star as if those lines were not in its files: the
// first view, the joins and every series, by the build's first-series order.
TEST(HidingOptions, DrawTheStarWithoutThoseLines) {
    struct Case {
        std::vector<std::string> options;
        bool fainter, discrepant;
    };
    const Case cases[] = {
        {{"Fainter=hide"}, true, false},
        {{"Discrepant=hide"}, false, true},
        {{"discrepant", "=", "HIDE", "Fainter=Hide"}, true, true},
    };
    const std::string tumi = ReadText(Fixtures + "/TUMi_1995-2017.csv");
    const std::string alfOri = ReadText(Fixtures + "/alfOri_2010-2026.csv");
    for (const Case& c : cases) {
        for (const std::vector<std::string>& before : {std::vector<std::string>{}, {"Filter=Vis."}}) {
            const std::string what = c.options[0] + (before.empty() ? "" : " with " + before[0]);
            ScratchDirectory whole, without;
            WriteText(whole / "Star_1", tumi);
            WriteText(whole / "Star_2", alfOri);
            WriteText(without / "Star_1", WithoutLines(tumi, c.fainter, c.discrepant));
            WriteText(without / "Star_2", WithoutLines(alfOri, c.fainter, c.discrepant));
            std::vector<std::string> hiding = before;
            hiding.push_back("Star");
            hiding.insert(hiding.end(), c.options.begin(), c.options.end());
            std::vector<std::string> plain = before;
            plain.push_back("Star");
            const Snap hidden = TakeSnapshot(whole, hiding);
            ExpectSamePicture(hidden, TakeSnapshot(without, plain), what);
            EXPECT_FALSE(hidden.picture == TakeSnapshot(whole, plain).picture) << what << ": nothing was left out";
        }
    }
}

}  // namespace
