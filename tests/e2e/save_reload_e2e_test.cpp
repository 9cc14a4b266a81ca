// P and F5 in the real program: the saved picture is the client area as the screen shows it, a
// folder that refuses the file says so in the title, and F5 reads the star's files again.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "expected_plot.h"
#include "harness.h"
#include "interaction/input_messages.h"
#include "plot/plot_mapping.h"
#include "support/child_process.h"
#include "window/backend.h"

namespace {

namespace fs = std::filesystem;

using e2e::FixtureFile;
using e2e::ProgramRun;

const char CommandLine[] = "Filter=V alfOri";

std::vector<FixtureFile> AlphaOrionis() {
    return {{"alfOri_1", e2e::DataFolder() + "/alfOri_1"}, {"alfOri_2", e2e::DataFolder() + "/alfOri_2"}};
}

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::set<std::string> FolderNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class SaveAndReload : public ::testing::Test {
protected:
    void Open(const std::string& name, e2e::Permissions permissions = e2e::Permissions::Root) {
        run_ = std::make_unique<ProgramRun>("save-reload-" + name, AlphaOrionis(), CommandLine, permissions);
        ASSERT_TRUE(run_->WaitForWindow());
        first_ = run_->WaitForPaint("first-paint");
        usualTitle_ = run_->Title();
        run_->Focus();
    }
    fs::path InFolder(const std::string& name) const { return fs::path(run_->folder()) / name; }

    std::unique_ptr<ProgramRun> run_;
    Picture first_;
    std::string usualTitle_;
};

TEST_F(SaveAndReload, PSavesTheClientAreaAsOnScreenAndNeverOverwrites) {
    ASSERT_NO_FATAL_FAILURE(Open("save"));
    run_->Type("p");
    ASSERT_EQ(run_->WaitForTitle("Saved alfOri_view_1.png"), "Saved alfOri_view_1.png");
    const Picture screen = run_->Screenshot();
    run_->Save(screen, "after-p");
    const Picture saved = ReadPng(InFolder("alfOri_view_1.png"));
    ASSERT_EQ(saved.width, screen.width);
    ASSERT_EQ(saved.height, screen.height);
    EXPECT_TRUE(saved == screen) << "the saved picture differs from the client area on screen";
    EXPECT_TRUE(saved == first_) << "saving changed the view";

    // The next key brings the usual title back; a second P takes the next number.
    const std::string firstFile = ReadAll(InFolder("alfOri_view_1.png"));
    run_->Type("x");
    EXPECT_EQ(run_->WaitForTitle(usualTitle_), usualTitle_);
    run_->Type("p");
    EXPECT_EQ(run_->WaitForTitle("Saved alfOri_view_2.png"), "Saved alfOri_view_2.png");
    EXPECT_TRUE(ReadPng(InFolder("alfOri_view_2.png")) == screen);
    EXPECT_EQ(ReadAll(InFolder("alfOri_view_1.png")), firstFile);
}

// The program runs without root's power over permission bits (see e2e::Permissions), in a folder
// that it may read but not write: the picture goes into the user's pictures folder, and the title
// says where. The Linux program's user is given a home of its own, whose user-dirs file names the
// pictures folder; the Windows programs take their Pictures known folder.
TEST_F(SaveAndReload, AFolderWithoutWritePermissionSavesIntoThePicturesFolder) {
    const bool wine = e2e::ProgramUnderTest().underWine;
    const fs::path home = fs::path(e2e::OutputFolder()) / "runs" / (e2e::ProgramUnderTest().name + "-save-reload-home");
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    fs::create_directories(home / "Bilder");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const std::string savedHome = getenv("HOME") != nullptr ? getenv("HOME") : "";
    if (!wine) setenv("HOME", home.string().c_str(), 1);
    Open("refused", e2e::Permissions::BitsApply);
    setenv("HOME", savedHome.c_str(), 1);
    ASSERT_FALSE(HasFatalFailure());
    const std::set<std::string> before = FolderNames(run_->folder());
    ASSERT_EQ(chmod(run_->folder().c_str(), 0555), 0);
    run_->Type("p");
    const std::string title = run_->WaitForTitleWhere([&](const std::string& t) { return t.rfind("Saved ", 0) == 0; });
    chmod(run_->folder().c_str(), 0755);
    ASSERT_EQ(title.rfind("Saved ", 0), 0u) << title;
    const std::string name = title.substr(6);
    fs::path saved = name;
    if (wine) {
        RunResult unix = RunCommand({{"winepath", "-u", name}});
        ASSERT_EQ(unix.exitStatus, 0) << unix.err;
        saved = unix.out.substr(0, unix.out.find('\n'));
        EXPECT_NE(name.find("alfOri_view_"), std::string::npos) << name;
    } else {
        EXPECT_EQ(saved, home / "Bilder" / "alfOri_view_1.png");
    }
    EXPECT_TRUE(ReadPng(saved) == run_->Screenshot()) << "the saved picture is not the client area on screen";
    if (wine) fs::remove(saved);
    EXPECT_EQ(FolderNames(run_->folder()), before) << "a file was left in the folder";
}

// The last observation of the first series (band V) as its line in alfOri_1 gives it.
struct LastLine {
    double julianDate = 0.0;
    std::string rest;  // from the comma after the Julian Date, with the magnitude
};
LastLine LastVisualBandLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (line.find(",V,") != std::string::npos) last = line;
    LastLine result;
    result.julianDate = std::strtod(last.c_str(), nullptr);
    result.rest = last.substr(last.find(','));
    return result;
}

// Where the test's own program state draws observation `index` of the first series: the scene
// mapping, the mirror of the magnitudes, PlotUnits to pixels (rows from the top).
struct Pixel {
    int x, y;
};
Pixel ShownAt(int32_t index) {
    const double sceneX = DataToPlotUnits(plotState, 0, PoolDouble(plotState.timeBase)[index]);
    const double sceneY = DataToPlotUnits(plotState, 1, PoolDouble(plotState.magnitudeBase)[index]);
    const double mirrored = MirrorWithin(plotState.unitWindow, sceneY);
    return Pixel{static_cast<int>(std::floor(sceneX * plotState.viewport.width / plotState.unitWindow.right)),
                 static_cast<int>(std::floor(plotState.viewport.height -
                                             mirrored * plotState.viewport.height / plotState.unitWindow.top))};
}

// The test keeps its own copy of the program state (start-up, keys and F5 run in the test process
// against the recording GL), so that it knows where the new observation is drawn.
TEST_F(SaveAndReload, F5ShowsObservationsAddedToTheFirstFileWhereTheyFallInTheSameView) {
    ASSERT_NO_FATAL_FAILURE(Open("append"));
    auto [width, height] = run_->ClientSize();
    e2e::LoadStar(run_->folder(), CommandLine);
    e2e::LayOut(width, height);
    // Zoomed out twice: the view reaches past the last observation and is not the one F5 would fit.
    run_->Type("rr");
    HandleTypedChar('r');
    HandleTypedChar('r');
    const Picture zoomed = run_->WaitForChange(first_, "zoomed-out");
    const double lastTime = PoolDouble(plotState.timeBase)[plotState.pointCount - 1];
    const double added = (lastTime + plotState.dataRange.right) / 2;
    ASSERT_GT(plotState.dataRange.right - lastTime, 2.0) << "the view should reach past the last observation";

    const Pixel before = ShownAt(plotState.pointCount - 1);
    LastLine last = LastVisualBandLine(InFolder("alfOri_1"));
    {
        std::ofstream out(InFolder("alfOri_1"), std::ios::app);
        char julianDate[32];
        std::snprintf(julianDate, sizeof julianDate, "%.4f", last.julianDate + (added - lastTime));
        out << julianDate << last.rest << "\n";
    }
    run_->PressKey(XK_F5);
    run_->ReleaseKey(XK_F5);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(run_->folder().c_str()), 0);
    HandleKeyDown(KeyF5);
    ASSERT_EQ(chdir(here), 0);
    const Picture reloaded = run_->WaitForChange(zoomed, "reloaded");
    EXPECT_EQ(run_->Title(), usualTitle_);

    const int32_t index = plotState.pointCount - 1;
    ASSERT_NEAR(PoolDouble(plotState.timeBase)[index], added, 1e-3);
    const Pixel now = ShownAt(index);
    ASSERT_TRUE(reloaded.Contains(now.x, now.y));

    // Everything else stays where it was: the only pixels that changed make the new diamond and
    // the series number, which moves from the end of the series before to its new end.
    auto nearEnd = [](const Pixel& end, int column, int row) {
        return column >= end.x - 6 && column <= end.x + 24 && std::abs(row - end.y) <= 10;
    };
    int changed = 0;
    for (int row = 0; row < reloaded.height; ++row) {
        for (int column = 0; column < reloaded.width; ++column) {
            if (reloaded.At(column, row) == zoomed.At(column, row)) continue;
            ++changed;
            EXPECT_TRUE(nearEnd(now, column, row) || nearEnd(before, column, row))
                << "pixel (" << column << ", " << row << ") changed, away from the new observation at (" << now.x
                << ", " << now.y << ") and the end before it at (" << before.x << ", " << before.y << ")";
        }
    }
    int diamond = 0;
    for (int row = now.y - 2; row <= now.y + 2; ++row)
        for (int column = now.x - 2; column <= now.x + 2; ++column)
            if (!(reloaded.At(column, row) == zoomed.At(column, row))) ++diamond;
    EXPECT_GE(diamond, 1) << "no new diamond at (" << now.x << ", " << now.y << ")";
    EXPECT_GT(changed, diamond) << "the series number did not move to the new end";
}

TEST_F(SaveAndReload, F5WithoutTheFirstFileShowsTheTitleAndPictureOfAStartWithoutIt) {
    ASSERT_NO_FATAL_FAILURE(Open("deleted"));
    run_->Type("z");
    const Picture zoomed = run_->WaitForChange(first_, "zoomed");
    fs::remove(InFolder("alfOri_1"));
    run_->PressKey(XK_F5);
    run_->ReleaseKey(XK_F5);
    const std::string message = "Please, create at least the file alfOri_1 !";
    EXPECT_EQ(run_->WaitForTitle(message), message);
    const Picture reloaded = run_->WaitForChange(zoomed, "reloaded");
    run_.reset();

    ProgramRun fresh("save-reload-fresh-without-first", {{"alfOri_2", e2e::DataFolder() + "/alfOri_2"}}, CommandLine);
    ASSERT_TRUE(fresh.WaitForWindow());
    EXPECT_EQ(fresh.Title(), message);
    const Picture started = fresh.WaitForPaint("first-paint");
    EXPECT_TRUE(reloaded == started) << "F5 shows another picture than a start without the first file";
}

}  // namespace
