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

struct FailingCall {
    const char* option;
    const char* message;
};

// Four observations of magnitude 5 a day apart, each on a day of its own of eight: a plain one,
// a fainter-than, a discrepant one and one of uncertainty 0.5.
const char MarkedStar[] =
    "JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code,Comment Code(s),Comp Star 1,Comp Star 2,"
    "Charts,Comments,Transfomed,Airmass,Validation Flag\n"
    "2459945.5,5.0,,,V,OBS,,,,,,,,Z\n"
    "2459947.5,<5.0,,,V,OBS,,,,,,,,Z\n"
    "2459949.5,5.0,,,V,OBS,,,,,,,,T\n"
    "2459951.5,5.0,0.5,,V,OBS,,,,,,,,Z\n";

// The options of the marks, in a view of days 2459944.5 to 2459952.5 and magnitudes 4 to 6, where
// a model of the mapping puts observation k (of days 1, 3, 5, 7 of the eight) at k/8 of the width
// and magnitude 5 half-way down: under Fainter=mark the triangle hangs below the fainter-than's
// value where its diamond does not reach; under Discrepant=grey the discrepant one is grey; under
// Errors=on the bar of the last reaches a tenth of the height (0.2 magnitudes) above and below it.
// Each option changes nothing else of the picture but the pixels of the series.
TEST(MarkOptions, DrawTheirMarksWhereTheModelPutsThem) {
    struct Case {
        const char* option;
        double day;       // of the eight, from the left
        double rowShift;  // of the pixel looked at, in heights below the value
        bool grey;        // the option draws it grey, else in the series colour
    };
    const Case cases[] = {
        {"Fainter=mark", 3.0, 0.008, false},
        {"Discrepant=grey", 5.0, 0.0, true},
        {"Errors=on", 7.0, -0.1, false},
        {"Errors=on", 7.0, 0.1, false},
    };
    ScratchDirectory dir;
    WriteText(dir / "Marked_1", MarkedStar);
    const std::vector<std::string> view{"--time", "2459944.5:2459952.5", "--magnitude", "4:6", "--size", "800x600",
                                        "Marked"};
    const Snap plain = TakeSnapshot(dir, view);
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    WriteText(dir / "plain.png", plain.picture);
    const Picture without = ReadPng(dir / "plain.png");
    const Rgb series = SeriesColour(1);
    const Rgb grey = PaletteColour(0x888);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " at row shift " + std::to_string(c.rowShift));
        std::vector<std::string> words = view;
        words.push_back(c.option);
        const Snap marked = TakeSnapshot(dir, words);
        ASSERT_EQ(marked.exitStatus, 0) << marked.err;
        EXPECT_EQ(marked.report, plain.report);
        WriteText(dir / "marked.png", marked.picture);
        const Picture with = ReadPng(dir / "marked.png");
        ASSERT_EQ(with.width, without.width);
        const int x = static_cast<int>(c.day / 8.0 * with.width);
        const int y = static_cast<int>((0.5 + c.rowShift) * with.height);
        // The model's column, or one beside it, as the rasteriser rounds a line one pixel wide.
        auto drawn = [&](const Picture& picture) {
            int found = 0;
            for (int column = x - 1; column <= x + 1; ++column) found += picture.At(column, y) == (c.grey ? grey : series);
            return found > 0;
        };
        EXPECT_TRUE(drawn(with));
        EXPECT_FALSE(drawn(without)) << "the plain picture has it too";
        int elsewhere = 0;
        for (int row = 0; row < with.height; ++row)
            for (int column = 0; column < with.width; ++column) {
                const Rgb now = with.At(column, row), before = without.At(column, row);
                if (now != before && now != series && now != grey && before != series) ++elsewhere;
            }
        EXPECT_EQ(elsewhere, 0) << "pixels changed that were and are not the series'";
    }
    const FailingCall refusals[] = {
        {"Fainter=blink", "lumicurve-snapshot: Please, give \"Fainter=mark\" or \"Fainter=hide\" !\n"},
        {"Discrepant=red", "lumicurve-snapshot: Please, give \"Discrepant=grey\" or \"Discrepant=hide\" !\n"},
        {"Errors=off", "lumicurve-snapshot: Please, give \"Errors=on\" !\n"},
    };
    for (const FailingCall& refused : refusals) {
        std::vector<std::string> words = view;
        words.push_back(refused.option);
        const Snap run = TakeSnapshot(dir, words);
        EXPECT_EQ(run.exitStatus, 2) << refused.option;
        EXPECT_EQ(run.err, refused.message);
        EXPECT_TRUE(run.picture.empty()) << refused.option;
    }
}

}  // namespace
