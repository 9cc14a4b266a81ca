// lumicurve-prepare on the real exports: what each numbered file holds, the Band column rule, the
// refusal to overwrite, and the reports on bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/band_column.h"
#include "prepare/put_back_report.h"
#include "tool_run.h"

namespace {

const std::string Prepare = LUMICURVE_PREPARE;
const std::string Fixtures = LUMICURVE_FIXTURES;
const std::string Examples = LUMICURVE_EXAMPLES;

std::string Fixture(const std::string& name) { return Fixtures + "/" + name; }

// The fifth field split at every comma, inside quotes or not.
std::string FifthFieldAtEveryComma(const std::string& line) {
    std::size_t start = 0;
    for (int commas = 0; commas < 4; ++commas) {
        start = line.find(',', start);
        if (start == std::string::npos) return "<none>";
        ++start;
    }
    return line.substr(start, line.find(',', start) - start);
}

struct BandColumnCase {
    const char* name;
    const char* line;
    bool found;
    const char* band;
};

TEST(BandColumn, TakesTheFifthFieldOfALine) {
    const BandColumnCase cases[] = {
        {"modern export", "2455409.941,0.4,,,Vis.,CKB,,3,11,SA (1968),,,,Z,,,,alf Ori,AAVSO,STD,,,,\n", true, "Vis."},
        {"quoted comments after the band",
         "2455411.5,0.5,0.01,,V,XYZ,,,,,\"a, b, c\",,,V,,,,alf Ori,AAVSO,STD,,,,\n", true, "V"},
        {"crlf line end", "2455411.5,0.5,,,TG\r\n", true, "TG"},
        {"band is the last field, no line end", "2455411.5,0.5,,,B", true, "B"},
        {"quoted comma before the band", "2455411.5,\"0,5\",,,V,XYZ\n", true, "V"},
        {"doubled quote inside quotes", "2455411.5,\"\"\"0,5\"\"\",,,R,XYZ\n", true, "R"},
        {"empty band field", "2455411.5,0.5,,,,XYZ\n", true, ""},
        {"four fields", "2455411.5,0.5,,V\n", false, ""},
        {"blank separated", "2455411.5 0.5 0.01 x V\n", false, ""},
        {"empty line", "\n", false, ""},
    };
    for (const BandColumnCase& c : cases) {
        bool found = !c.found;
        std::string_view band = FileLineBandColumn(c.line, found);
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(std::string(band), c.band) << c.name;
    }
}

// Honouring quotes changes no band of a real file: a reading that counts every comma parts from
// it only on a quoted comma before the Band column, and a real export has none (JD, Magnitude,
// Uncertainty and HQuncertainty are numbers).
TEST(BandColumn, QuotesChangeNoBandOfTheRealExports) {
    for (const char* name : {"TUMi_1995-2017.csv", "alfOri_2010-2026.csv", "alfOri_2023.csv",
                             "SSCyg_1963-1981_headerless.csv"}) {
        std::vector<std::string> lines = SplitLines(ReadText(Fixture(name)));
        ASSERT_GT(lines.size(), 100u) << name;
        int differing = 0;
        for (const std::string& line : lines) {
            bool found = false;
            std::string band(FileLineBandColumn(line, found));
            differing += (found ? band : "<none>") != FifthFieldAtEveryComma(line) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << name;
    }
}

struct SplitCase {
    const char* exportName;
    std::vector<std::string> bands;
    bool header;
    std::vector<int> observations;  // per band, counted with Python's csv module on the fixture
};

// Each further file holds the header (when the export has one) and exactly the lines of its band,
// in the export's order; STAR_1 is the export byte for byte.
TEST(Prepare, SplitsTheRealExportsByTheirBandColumn) {
    const SplitCase cases[] = {
        {"TUMi_1995-2017.csv", {"V", "Vis.", "TG", "N/A", "CR"}, true, {1547, 7307, 503, 5, 1}},
        {"alfOri_2023.csv", {"Vis.", "B", "MA"}, true, {166, 5, 2}},
        {"alfOri_2010-2026.csv", {"U", "TB"}, true, {23, 371}},
        {"SSCyg_1963-1981_headerless.csv", {"V", "Green-Vis.", "U"}, false, {74, 6, 66}},
    };
    for (const SplitCase& c : cases) {
        ScratchDirectory dir;
        std::vector<std::string> words{Prepare, Fixture(c.exportName), "Star"};
        words.insert(words.end(), c.bands.begin(), c.bands.end());
        RunResult run = RunCommand({words, dir.path()});
        ASSERT_EQ(run.exitStatus, 0) << c.exportName << "\n" << run.err;
        std::string whole = ReadText(Fixture(c.exportName));
        EXPECT_EQ(ReadText(dir / "Star_1"), whole) << c.exportName;
        std::vector<std::string> exportLines = SplitLines(whole);
        for (std::size_t k = 0; k < c.bands.size(); ++k) {
            std::string name = "Star_" + std::to_string(k + 2);
            std::vector<std::string> lines = SplitLines(ReadText(dir / name));
            std::size_t first = c.header ? 1 : 0;
            ASSERT_EQ(lines.size(), first + c.observations[k]) << c.exportName << " " << c.bands[k];
            if (c.header) {
                EXPECT_EQ(lines[0], exportLines[0]) << name;
            }
            std::vector<std::string> expected;
            for (std::size_t i = first; i < exportLines.size(); ++i) {
                if (FifthFieldAtEveryComma(exportLines[i]) == c.bands[k]) expected.push_back(exportLines[i]);
            }
            EXPECT_EQ(std::vector<std::string>(lines.begin() + first, lines.end()), expected) << name;
            std::string said = name + ": " + std::to_string(lines.size()) + " line";
            EXPECT_NE(run.out.find(said), std::string::npos) << run.out;
        }
        EXPECT_FALSE(FileExists(dir / ("Star_" + std::to_string(c.bands.size() + 2))));
        EXPECT_EQ(run.err, "") << c.exportName;
    }
}

// Older exports write the visual band "Visual": the band "Vis." takes those lines as the viewer
// does, while "Visual" given itself takes only them.
TEST(Prepare, TheVisualOfOlderExportsIsTheVisualBand) {
    ScratchDirectory dir;
    const std::string visual = "2445000.1,9.2,,,Visual,AB,,,,,,No,,G,,,,SS Cyg,,STD,\n";
    const std::string vis = "2445000.2,9.3,,,Vis.,AB,,,,,,No,,D,,,,SS Cyg,,STD,\n";
    const std::string v = "2445000.3,9.4,,,V,AB,,,,,,No,,P,,,,SS Cyg,,STD,\n";
    WriteText(dir / "old.csv", visual + vis + v);
    RunResult run = RunCommand({{Prepare, "old.csv", "Star", "Vis.", "Visual", "V"}, dir.path()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(ReadText(dir / "Star_2"), visual + vis);
    EXPECT_EQ(ReadText(dir / "Star_3"), visual);
    EXPECT_EQ(ReadText(dir / "Star_4"), v);
}

// The bundled two-series star is what the program writes from its first file.
TEST(Prepare, WritesTheBundledTwoSeriesStar) {
    ScratchDirectory dir;
    RunResult run = RunCommand({{Prepare, Examples + "/T_UMi_1", "T_UMi", "V"}, dir.path()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(ReadText(dir / "T_UMi_1"), ReadText(Examples + "/T_UMi_1"));
    EXPECT_EQ(ReadText(dir / "T_UMi_2"), ReadText(Examples + "/T_UMi_2"));
}

TEST(Prepare, WarnsOfABandWithNoLineAndStillKeepsTheNumbering) {
    ScratchDirectory dir;
    // "v" is not "V": the Band column is compared exactly, as the viewer compares it.
    RunResult run = RunCommand({{Prepare, Fixture("alfOri_2023.csv"), "Star", "v", "Z", "B"}, dir.path()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find("warning: no line of " + Fixture("alfOri_2023.csv") + " has the band \"v\""),
              std::string::npos) << run.err;
    EXPECT_NE(run.err.find("has the band \"Z\""), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("\"B\";"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"Vis.\" 166"), std::string::npos) << "the bands present are listed: " << run.err;
    EXPECT_EQ(SplitLines(ReadText(dir / "Star_2")).size(), 1u);
    EXPECT_EQ(SplitLines(ReadText(dir / "Star_3")).size(), 1u);
    EXPECT_EQ(SplitLines(ReadText(dir / "Star_4")).size(), 6u);
}

TEST(Prepare, RefusesToOverwriteWithoutForce) {
    ScratchDirectory dir;
    WriteText(dir / "Star_3", "mine\n");
    RunResult refused = RunCommand({{Prepare, Fixture("alfOri_2023.csv"), "Star", "V", "B"}, dir.path()});
    EXPECT_NE(refused.exitStatus, 0);
    EXPECT_NE(refused.err.find("Star_3 exists"), std::string::npos) << refused.err;
    EXPECT_FALSE(FileExists(dir / "Star_1")) << "nothing is written when one file is refused";
    EXPECT_EQ(ReadText(dir / "Star_3"), "mine\n");

    RunResult forced = RunCommand({{Prepare, "--force", Fixture("alfOri_2023.csv"), "Star", "V", "B"}, dir.path()});
    ASSERT_EQ(forced.exitStatus, 0) << forced.err;
    EXPECT_EQ(SplitLines(ReadText(dir / "Star_3")).size(), 6u);
}

// The viewer reads numbered files up to the first missing one, so an old file right after the
// last one written would be drawn as one more series.
TEST(Prepare, WarnsOfAnOldFileTheViewerWouldReadNext) {
    ScratchDirectory dir;
    WriteText(dir / "Star_3", "2459945.520,0.3,,,Vis.\n");
    RunResult run = RunCommand({{Prepare, Fixture("alfOri_2023.csv"), "Star", "V"}, dir.path()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find("Star_3 exists from before; the viewer will draw it as series 3"), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadText(dir / "Star_3"), "2459945.520,0.3,,,Vis.\n");
}

struct BadCall {
    const char* name;
    std::vector<std::string> arguments;
    int exitStatus;
    const char* message;
};

TEST(Prepare, ReportsBadCallsAndWritesNothing) {
    const std::string real = Fixture("alfOri_2023.csv");
    const BadCall cases[] = {
        {"no arguments", {}, 2, "an export file and a star name are needed"},
        {"no star", {real}, 2, "an export file and a star name are needed"},
        {"unknown option", {"--overwrite", real, "Star"}, 2, "unknown option --overwrite"},
        {"star with a blank", {real, "T UMi"}, 2, "cannot be given to the viewer"},
        {"star with a comma", {real, "T,UMi"}, 2, "cannot be given to the viewer"},
        {"empty star", {real, ""}, 2, "cannot be given to the viewer"},
        {"missing export", {"no-such-export.csv", "Star", "V"}, 1,
         "cannot read the export no-such-export.csv: No such file or directory"},
        {"export is a directory", {".", "Star"}, 1, "cannot read the export .: it is a directory"},
    };
    for (const BadCall& c : cases) {
        ScratchDirectory dir;
        std::vector<std::string> words{Prepare};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        RunResult run = RunCommand({words, dir.path()});
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_FALSE(FileExists(dir / "Star_1")) << c.name;
    }
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every target is checked before anything is written: with --force a target that is not a regular
// file (a folder, a device) is refused, and the files before it stay untouched.
TEST(Prepare, RefusesATargetThatIsNotARegularFileBeforeWritingAny) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"link to a device", [](const std::string& path) { std::filesystem::create_symlink("/dev/full", path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        WriteText(dir / "Star_1", "mine\n");
        c.make(dir / "Star_2");
        RunResult run = RunCommand({{Prepare, "--force", Fixture("alfOri_2023.csv"), "Star", "Vis.", "B"}, dir.path()});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err, "lumicurve-prepare: Star_2 is not a regular file; nothing written\n");
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(ReadText(dir / "Star_1") == "mine\n") << "Star_1 was overwritten";
        EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Star_1", "Star_2"}));
    }
}

// A link among the targets is never replaced: it is written through to the file it names, and a
// dangling one is a name already taken without --force. One that cannot lead to a file is refused
// before any file is written.
TEST(Prepare, WritesThroughALinkAndNeverReplacesIt) {
    struct Case {
        const char* what;
        const char* linkTarget;
        bool force;
        bool fileThere;
        int exitStatus;
        const char* error;
    };
    const Case cases[] = {
        {"a dangling link", "elsewhere/Star_2", false, false, 1,
         "lumicurve-prepare: Star_2 exists; nothing written (give --force to overwrite)\n"},
        {"a dangling link, forced", "elsewhere/Star_2", true, false, 0, ""},
        {"a link to a file, forced", "elsewhere/Star_2", true, true, 0, ""},
        {"a loop, forced", "Star_2", true, false, 1,
         "lumicurve-prepare: could not write Star_2: Too many levels of symbolic links; nothing written\n"},
        {"a link into a missing folder, forced", "missing/Star_2", true, false, 1,
         "lumicurve-prepare: could not write Star_2: No such file or directory; nothing written\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        std::filesystem::create_directory(dir / "elsewhere");
        if (c.fileThere) WriteText(dir / "elsewhere/Star_2", "mine\n");
        std::filesystem::create_symlink(c.linkTarget, dir / "Star_2");
        std::vector<std::string> words{Prepare, Fixture("alfOri_2023.csv"), "Star", "B"};
        if (c.force) words.insert(words.begin() + 1, "--force");
        RunResult run = RunCommand({words, dir.path()});
        EXPECT_EQ(run.exitStatus, c.exitStatus);
        EXPECT_EQ(run.err, c.error);
        const std::string link = dir / "Star_2";
        EXPECT_EQ(std::filesystem::is_symlink(link) ? std::filesystem::read_symlink(link).string() : "replaced",
                  c.linkTarget);
        if (c.exitStatus == 0) {
            EXPECT_EQ(SplitLines(ReadText(dir / "elsewhere/Star_2")).size(), 6u) << "the header and 5 lines of B";
            EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Star_1", "Star_2", "elsewhere"}));
        } else {
            EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Star_2", "elsewhere"}));
            EXPECT_EQ(Names(dir / "elsewhere"), std::vector<std::string>{});
        }
    }
}

// All the files are written under temporary names first and put in place together.
TEST(Prepare, ForceReplacesEveryFileAndLeavesNoTemporaryFile) {
    ScratchDirectory dir;
    for (const char* name : {"Star_1", "Star_2", "Star_3"}) WriteText(dir / name, "mine\n");
    RunResult run = RunCommand({{Prepare, "--force", Fixture("alfOri_2023.csv"), "Star", "Vis.", "B"}, dir.path()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(ReadText(dir / "Star_1"), ReadText(Fixture("alfOri_2023.csv")));
    EXPECT_EQ(SplitLines(ReadText(dir / "Star_2")).size(), 167u);
    EXPECT_EQ(SplitLines(ReadText(dir / "Star_3")).size(), 6u);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Star_1", "Star_2", "Star_3"}));
}

// In a shared folder with the sticky bit, a user may not rename another user's file, even one that
// all may write: with --force the earlier files of the user are moved aside before that file is
// met, and all are put back, so that every file is as it was.
TEST(Prepare, ForcedWriteThatCannotReplaceAFilePutsEveryFileBack) {
    constexpr unsigned OtherUser = 4321;
    ScratchDirectory dir;
    const std::string shared = dir / "shared";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(chown(shared.c_str(), OtherUser, OtherUser), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    for (int k = 1; k <= 5; ++k) WriteText(shared + "/Star_" + std::to_string(k), "earlier " + std::to_string(k) + "\n");
    ASSERT_EQ(chown((shared + "/Star_3").c_str(), OtherUser, OtherUser), 0);
    ASSERT_EQ(chmod((shared + "/Star_3").c_str(), 0666), 0);
    Command command({Prepare, "--force", Fixture("alfOri_2023.csv"), "Star", "V", "Vis.", "B", "MA"}, shared);
    command.permissionBitsApply = true;
    RunResult run = RunCommand(command);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "lumicurve-prepare: could not write Star_3: Operation not permitted; nothing written, "
                       "every file is as it was\n");
    EXPECT_EQ(run.out, "");
    for (int k = 1; k <= 5; ++k) {
        const std::string name = "Star_" + std::to_string(k);
        EXPECT_TRUE(ReadText(shared + "/" + name) == "earlier " + std::to_string(k) + "\n") << name << " was replaced";
    }
    EXPECT_EQ(Names(shared), (std::vector<std::string>{"Star_1", "Star_2", "Star_3", "Star_4", "Star_5"}));
}

// Should a file not even be put back, the message says where each file is that is not as it was.
TEST(Prepare, SaysWhereEachFileIsThatCouldNotBePutBack) {
    auto file = [](const char* aside, bool earlierAside, bool newInPlace) {
        StagedFile staged;
        staged.aside = aside;
        staged.earlierAside = earlierAside;
        staged.newInPlace = newInPlace;
        return staged;
    };
    const StagedFile putBack = file("Star_1.7-0.earlier", false, false);
    const StagedFile notWritten = file("", false, false);
    const StagedFile newOverEarlier = file("Star_1.7-0.earlier", true, true);
    const StagedFile missing = file("Star_2.7-0.earlier", true, false);
    const StagedFile newWithoutEarlier = file("", false, true);
    const std::vector<std::string> names = {"Star_1", "Star_2", "Star_3"};
    EXPECT_EQ(PutBackReport(names, {putBack, notWritten}), "nothing written, every file is as it was");
    EXPECT_EQ(PutBackReport(names, {newOverEarlier, missing, notWritten}),
              "not every file could be put back:\n"
              "  Star_1 holds the new file, and the earlier one is Star_1.7-0.earlier\n"
              "  Star_2 is missing, and the earlier one is Star_2.7-0.earlier\n"
              "  every other file is as it was");
    EXPECT_EQ(PutBackReport(names, {putBack, putBack, newWithoutEarlier}),
              "not every file could be put back:\n"
              "  Star_3 holds the new file, and there was none before\n"
              "  every other file is as it was");
    EXPECT_EQ(PutBackReport(names, {newOverEarlier}),
              "not every file could be put back:\n"
              "  Star_1 holds the new file, and the earlier one is Star_1.7-0.earlier");
}

// An export that is not a regular file is refused at once: a FIFO without a writer would block the
// open, a link to /dev/zero would never end. (`timeout` ends a run that hangs.)
TEST(Prepare, RefusesAnExportThatIsNotARegularFile) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        const char* message;
    };
    const Case cases[] = {
        {"link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
         "lumicurve-prepare: cannot read the export export.csv: it is not a regular file\n"},
        {"FIFO without a writer", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "lumicurve-prepare: cannot read the export export.csv: it is not a regular file\n"},
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "lumicurve-prepare: cannot read the export export.csv: it is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        c.make(dir / "export.csv");
        RunResult run = RunCommand({{"timeout", "20", Prepare, "export.csv", "Star", "V"}, dir.path()});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"export.csv"});
    }
}

TEST(Prepare, SaysItsVersion) {
    ScratchDirectory dir;
    RunResult run = RunCommand({{Prepare, "--version"}, dir.path()});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, std::string("lumicurve-prepare ") + LUMICURVE_VERSION + "\n");
    EXPECT_EQ(run.err, "");
}

}  // namespace
