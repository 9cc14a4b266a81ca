// The real program opened on a path, as a desktop opens files: a path on the command line (under
// wine a Windows path, which wine quotes in the command line for its blanks) and files dropped
// onto the window by the drag-and-drop protocol of X (a file manager's drop, which wine hands to
// the Windows programs as WM_DROPFILES); and --help and --version.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "file_drop_source.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

using e2e::FixtureFile;
using e2e::ProgramRun;

const std::string Credits = " _ AAVSO data processed by TGAQ [Tolvan GASKE] _ X axis in UniversalTime";
const std::string BandV = " _ Filter = V";
const std::string MissingFile = "Please, create at least the file ";

FixtureFile Fixture(const std::string& name, const std::string& source) {
    return {name, e2e::DataFolder() + "/" + source};
}

// A path as the program under test names files: under wine a Windows path on the drive that wine
// maps to the root of the file system.
std::string ProgramPath(const std::string& path) {
    if (!e2e::ProgramUnderTest().underWine) return path;
    std::string windows = "Z:" + path;
    for (char& c : windows) c = c == '/' ? '\\' : c;
    return windows;
}

// A run of its own for a picture to compare with: CTest runs each test in a process of its own,
// side by side, and two runs of one name would share their folder.
std::string ReferenceRun(const char* which) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("reference-") + which + "-" + test->test_suite_name() + "-" + test->name();
    for (char& c : name) c = c == '/' ? '-' : c;
    return name;
}

// The first picture of alfOri in V opened by its star name from its own folder, as the definition
// opens it, with alfOri_2 or without: what the same files opened any other way must show. Taken
// while no other program runs.
Picture StarByName(bool secondFile) {
    std::vector<FixtureFile> files{Fixture("alfOri_1", "alfOri_1")};
    if (secondFile) files.push_back(Fixture("alfOri_2", "alfOri_2"));
    ProgramRun run(ReferenceRun(secondFile ? "by-name" : "by-name-alone"), files, "Filter=V alfOri");
    EXPECT_TRUE(run.WaitForWindow());
    return run.WaitForPaint("first-paint");
}
const Picture& TwoSeries() {
    static const Picture picture = StarByName(true);
    return picture;
}
const Picture& FirstSeriesAlone() {
    static const Picture picture = StarByName(false);
    return picture;
}
// The picture of a start whose star has no file 1: the grid and labels alone.
const Picture& NoStar() {
    static const Picture picture = [] {
        ProgramRun run(ReferenceRun("no-star"), {}, "Filter=V alfOri");
        EXPECT_TRUE(run.WaitForWindow());
        return run.WaitForPaint("first-paint");
    }();
    return picture;
}

struct PathCase {
    const char* name;
    std::vector<FixtureFile> files;  // in the run folder
    const char* path;                // given in full, after "Filter=V"
    const char* starName;            // as the title begins
    const char* savedAs;             // P's picture, beside the star's files
    bool secondSeries;               // whether a second file is read as series 2
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.path; }

class OpenedByPath : public ::testing::TestWithParam<PathCase> {};

// From another folder than the program's, through a folder with a blank in its name.
TEST_P(OpenedByPath, ShowsTheStarAndSavesBesideItsFiles) {
    const PathCase& c = GetParam();
    const Picture& expected = c.secondSeries ? TwoSeries() : FirstSeriesAlone();
    const std::string runName = std::string("path-") + c.name;
    const std::string folder = e2e::RunFolder(runName);
    ProgramRun run(runName, c.files, std::vector<std::string>{"Filter=V", ProgramPath(folder + "/" + c.path)});
    ASSERT_TRUE(run.WaitForWindow());
    const Picture picture = run.WaitForPaint("first-paint");
    // A star named whole keeps its folder in the title, as a star name does; the title is then cut.
    const std::string starName = c.starName != nullptr ? c.starName : ProgramPath(folder + "/" + c.path);
    EXPECT_EQ(run.Title(), (starName + Credits + BandV).substr(0, 127));
    EXPECT_TRUE(picture == expected) << "the star differs from the same files opened by the star's name";

    run.Focus();
    run.Type("p");
    const std::string saved = ProgramPath(folder + "/" + c.savedAs);
    EXPECT_EQ(run.WaitForTitle("Saved " + saved), "Saved " + saved);
    EXPECT_TRUE(ReadPng(folder + "/" + c.savedAs) == picture);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OpenedByPath,
    ::testing::Values(
        PathCase{"first_file",
                 {Fixture("my data/alfOri_1", "alfOri_1"), Fixture("my data/alfOri_2", "alfOri_2")},
                 "my data/alfOri_1", "alfOri", "my data/alfOri_view_1.png", true},
        PathCase{"second_file",
                 {Fixture("my data/alfOri_1", "alfOri_1"), Fixture("my data/alfOri_2", "alfOri_2")},
                 "my data/alfOri_2", "alfOri", "my data/alfOri_view_1.png", true},
        PathCase{"star_name",
                 {Fixture("my data/alfOri_1", "alfOri_1"), Fixture("my data/alfOri_2", "alfOri_2")},
                 "my data/alfOri", nullptr, "my data/alfOri_view_1.png", true},
        // A folder whose name is not ASCII: UTF-8 on Linux; under wine the command line in the ANSI
        // code page, which holds the letter.
        PathCase{"non_ascii_folder",
                 {Fixture("donn\xC3\xA9" "es/alfOri_1", "alfOri_1"), Fixture("donn\xC3\xA9" "es/alfOri_2", "alfOri_2")},
                 "donn\xC3\xA9" "es/alfOri_2", "alfOri", "donn\xC3\xA9" "es/alfOri_view_1.png", true},
        PathCase{"single_export",
                 {Fixture("my data/aavsodata_5f1c2e.txt", "alfOri_1"), Fixture("my data/alfOri_2", "alfOri_2")},
                 "my data/aavsodata_5f1c2e.txt", "aavsodata_5f1c2e.txt",
                 "my data/aavsodata_5f1c2e.txt_view_1.png", false}),
    [](const ::testing::TestParamInfo<PathCase>& param) { return std::string(param.param.name); });

// A path that names nothing keeps the definition's parse: the star name is its first word (under
// wine with the quote that opens the path).
TEST(OpenedByPath, AMissingPathGivesTheDefinitionsMessage) {
    const std::string folder = e2e::RunFolder("path-missing");
    ProgramRun run("path-missing", {Fixture("my data/alfOri_1", "alfOri_1")},
                   std::vector<std::string>{"Filter=V", ProgramPath(folder + "/my data/alfOri_2")});
    ASSERT_TRUE(run.WaitForWindow());
    const std::string quote = e2e::ProgramUnderTest().underWine ? "\"" : "";
    EXPECT_EQ(run.Title(), (MissingFile + quote + ProgramPath(folder + "/my") + "_1 !").substr(0, 127));
}

// Files dropped onto the window, from the drag-and-drop source of the test: each opens as its path
// on the command line would, with the band option of the command line, in a fresh first view, and
// F5 then reads the dropped star.
class FileDrop : public ::testing::Test {
protected:
    void SetUp() override {
        // The pictures to compare with are taken first: the harness finds a program by its being
        // the one window on the screen.
        TwoSeries();
        FirstSeriesAlone();
        NoStar();
        // A folder for each test: CTest runs them side by side.
        const std::string runName = std::string("drop-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder_ = e2e::RunFolder(runName);
        run_ = std::make_unique<ProgramRun>(
            runName,
            std::vector<FixtureFile>{Fixture("alfOri_1", "alfOri_1"), Fixture("alfOri_2", "alfOri_2"),
                                     Fixture("dropped star/Betelgeuse_1", "alfOri_1"),
                                     Fixture("dropped star/Betelgeuse_2", "alfOri_2"),
                                     Fixture("dropped star/aavsodata_5f1c2e.txt", "alfOri_1")},
            "Filter=V alfOri");
        ASSERT_TRUE(run_->WaitForWindow());
        first_ = run_->WaitForPaint("first-paint");
        run_->Focus();
    }

    // Drops the files (paths in the run folder) onto the middle of the window; returns the title
    // it shows then.
    std::string Drop(const std::vector<std::string>& paths) {
        std::vector<std::string> uris;
        for (const std::string& path : paths) uris.push_back(e2e::FileUri(folder_ + "/" + path));
        const std::string before = run_->Title();
        const auto [width, height] = run_->ClientSize();
        const auto [x, y] = run_->OnScreen(width / 2, height / 2);
        const e2e::DropOutcome outcome = e2e::DropUris(uris, x, y);
        EXPECT_TRUE(outcome.targetFound) << "no drop target under the window's middle";
        EXPECT_TRUE(outcome.accepted) << "the window refused the files";
        EXPECT_TRUE(outcome.finished && outcome.taken) << "the drop was not taken";
        return run_->WaitForTitleWhere([&](const std::string& title) { return title != before; });
    }

    // Zooms in, so that only a fresh first view shows the first picture again.
    void ZoomIn() {
        run_->Type("z");
        EXPECT_FALSE(run_->WaitForChange(first_, "zoomed") == first_);
    }

    std::string folder_;
    std::unique_ptr<ProgramRun> run_;
    Picture first_;
};

TEST_F(FileDrop, OpensTheFirstFileInAFreshViewAndF5ReadsItAgain) {
    ASSERT_TRUE(first_ == TwoSeries());
    ZoomIn();
    // Of two files the first: a star in another folder, found by its second file.
    EXPECT_EQ(Drop({"dropped star/Betelgeuse_2", "alfOri_1"}), "Betelgeuse" + Credits + BandV);
    EXPECT_TRUE(run_->WaitForPicture(first_, "dropped-star") == first_) << "not the first view of the same observations";

    ZoomIn();
    run_->Type("p");
    const std::string saved = ProgramPath(folder_ + "/dropped star/Betelgeuse_view_1.png");
    EXPECT_EQ(run_->WaitForTitle("Saved " + saved), "Saved " + saved);
    EXPECT_TRUE(fs::exists(folder_ + "/dropped star/Betelgeuse_view_1.png"));

    // F5 reads the dropped star, not the command line's.
    fs::remove(folder_ + "/dropped star/Betelgeuse_1");
    run_->PressKey(XK_F5);
    run_->ReleaseKey(XK_F5);
    EXPECT_EQ(run_->WaitForTitle(MissingFile + "Betelgeuse_1 !"), MissingFile + "Betelgeuse_1 !");

    // A single export under any name is read alone, with the band of the command line.
    EXPECT_EQ(Drop({"dropped star/aavsodata_5f1c2e.txt"}), "aavsodata_5f1c2e.txt" + Credits + BandV);
    EXPECT_TRUE(run_->WaitForPicture(FirstSeriesAlone(), "dropped-export") == FirstSeriesAlone());
}

TEST_F(FileDrop, AFolderGivesTheMissingFileMessage) {
    const std::string message = MissingFile + ProgramPath(folder_ + "/dropped star") + "_1 !";
    EXPECT_EQ(Drop({"dropped star"}), message.substr(0, 127));
    EXPECT_TRUE(run_->WaitForChange(first_, "folder") == NoStar()) << "not the picture of a start without data";
}

// --- --help and --version ------------------------------------------------------------------------

Command ProgramCommand(const std::string& argument) {
    const e2e::TestedProgram& program = e2e::ProgramUnderTest();
    Command command;
    if (program.underWine) command.words.push_back("wine");
    command.words.push_back(program.path);
    command.words.push_back(argument);
    command.folder = e2e::OutputFolder();
    return command;
}

// The name the program gives itself: its file's name under Windows.
std::string ProgramName() {
    const e2e::TestedProgram& program = e2e::ProgramUnderTest();
    return program.underWine ? program.name + ".exe" : program.name;
}

// With standard output to a pipe (a file under Windows' rules too) the text goes there, with the
// line ends of the program's system.
TEST(ProgramInformation, HelpAndVersionAreWrittenToStandardOutputAndEndWithStatusZero) {
    const std::string lineEnd = e2e::ProgramUnderTest().underWine ? "\r\n" : "\n";
    RunResult version = RunCommand(ProgramCommand("--version"));
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, ProgramName() + " " + LUMICURVE_VERSION + lineEnd);

    RunResult help = RunCommand(ProgramCommand("--help"));
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.out.rfind("usage: " + ProgramName() + " [Filter=BAND] [STAR | FILE] [OPTION...]" + lineEnd, 0), 0u)
        << help.out;
    for (const char* part : {"Fainter=mark|hide", "STHBW", "dropped onto the window", "F5 ", "Backspace", "wheel"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
}

// A program of the Windows subsystem started without a standard output, as from a prompt or a
// shortcut, shows the text in a message box, and ends when it is closed.
TEST(ProgramInformation, WithoutStandardOutputTheWindowsProgramsShowAMessageBox) {
    if (!e2e::ProgramUnderTest().underWine) GTEST_SKIP() << "the X11 program writes to its standard output";
    ProgramRun run("version-box", {}, std::vector<std::string>{"--version"}, e2e::Permissions::Root,
                   e2e::Output::Closed);
    ASSERT_TRUE(run.WaitForWindow()) << "no message box";
    EXPECT_EQ(run.Title(), ProgramName());
    run.Save(run.Screenshot(), "message-box");
    run.Focus();
    run.PressKey(XK_Return);
    run.ReleaseKey(XK_Return);
    EXPECT_EQ(run.WaitForExit(), 0);
}

}  // namespace
