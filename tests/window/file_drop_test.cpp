// A file dropped onto the window: the star it names opens in the first view of a fresh start,
// with the command line's band, its title shown; F5, P and the readout then work on it. Under
// wine the Windows programs' own handler is sent WM_DROPFILES with a drop made as Explorer makes
// one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "draw/literal_painter.h"
#include "draw/primitives.h"
#include "startup/command_line.h"
#include "support/gl_recorder.h"
#include "support/platform_double.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/view.h"

#ifdef _WIN32
#include <direct.h>
#include <shlobj.h>
#include <windows.h>

#include "window/win32/file_drop.h"
#endif

namespace {

namespace fs = std::filesystem;

const std::string Credits = " _ AAVSO data processed by TGAQ [Tolvan GASKE] _ X axis in UniversalTime";

class FileDropTest : public StarTest {
protected:
    void SetUp() override {
        StarTest::SetUp();
        WriteSeries(1, EvenSeries(100.0, 1.0, 50));
        WriteSeries(2, EvenSeries(110.0, 2.0, 5));
        fs::create_directory(folder / "other folder");
        WriteStar("other folder/Mira", EvenSeries(300.0, 0.5, 80), EvenSeries(290.0, 3.0, 12));
    }

    // Files 1 and 2 of the star `path` (in the folder), in band V and in B, which the band option
    // of the command line leaves out of the first file.
    void WriteStar(const std::string& path, const std::vector<Observation>& first, const std::vector<Observation>& second) {
        for (int n = 1; n <= 2; ++n) {
            std::ofstream file(folder / (path + "_" + std::to_string(n)), std::ios::binary);
            for (const Observation& o : n == 1 ? first : second) file << ObservationLine(o.time, o.magnitude) << '\n';
            if (n == 1) file << ObservationLine(first.front().time + 0.1, 1.0, "B") << '\n';
        }
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }
};

TEST_F(FileDropTest, OpensTheStarInTheFirstViewOfAFreshStart) {
    StartFromCommandLine();
    HandleTypedChar('z');
    HandleTypedChar('b');
    HandleTypedChar('k');  // a sweep running
    ResetPlatformRecord();
    HandleFileDrop(Path("other folder/Mira_2").c_str());

    const std::string title = "Mira" + Credits + " _ Filter = V";
    EXPECT_EQ(platformRecord.lastTitle, title);
    EXPECT_EQ(plotState.pointCount, 80) << "the band of the command line";
    EXPECT_EQ(plotState.seriesCount, 2);
    EXPECT_EQ(plotState.animationState, AnimOff);
    EXPECT_EQ(platformRecord.runningPeriod, -1) << "the sweep's timer stopped";
    const UnitRect range = plotState.dataRange;
    const double joinGap = plotState.joinGap[0];
    const std::vector<glrec::Primitive> dropped = glrec::Flatten(SceneList);
    ASSERT_GT(dropped.size(), 10u);
    ExpectPlotStateInvariants("after the drop");
    // Nor is there a view of the star before to go back to: the zoom was that star's.
    HandleKeyDown(KeyBackspace);
    ExpectSameRange(plotState.dataRange, range);

    // The same star started from the command line, in a window of the same size.
    const WindowView view = CurrentView();
    ResetProgramForTests();
    StartFromCommandLine(Path("other folder/Mira_2"), view.clientWidth, view.clientHeight);
    EXPECT_EQ(std::string(titleText), title);
    ExpectSameRange(plotState.dataRange, range);
    EXPECT_EQ(plotState.joinGap[0], joinGap);
    ExpectSameScene(dropped, glrec::Flatten(SceneList));
}

// F5 reads the dropped star again, P saves beside its files, the readout names it as the title.
TEST_F(FileDropTest, F5PAndTheReadoutWorkOnTheDroppedStar) {
    StartFromCommandLine();
    HandleFileDrop(Path("other folder/Mira_1").c_str());
    ASSERT_EQ(plotState.pointCount, 80);

    WriteStar("other folder/Mira", EvenSeries(300.0, 0.5, 90), EvenSeries(290.0, 3.0, 12));
    HandleKeyDown(KeyF5);
    EXPECT_EQ(plotState.pointCount, 90);
    EXPECT_EQ(platformRecord.lastTitle, "Mira" + Credits + " _ Filter = V");

    HandleTypedChar('p');
    const std::string saved = Path("other folder/Mira_view_1.png");
    EXPECT_EQ(platformRecord.lastTitle, "Saved " + saved);
    EXPECT_TRUE(fs::exists(saved));

    const WindowView& view = CurrentView();
    HandleMiddleButton(true, static_cast<unsigned>(view.clientWidth / 2), static_cast<unsigned>(view.clientHeight / 2));
    EXPECT_EQ(platformRecord.lastTitle.rfind("Mira, ", 0), 0u) << platformRecord.lastTitle;
    HandleMiddleButton(false, 0, 0);
}

TEST_F(FileDropTest, AFolderGivesTheMissingFileMessageAndAnEmptyPicture) {
    StartFromCommandLine();
    HandleFileDrop(Path("other folder").c_str());
    EXPECT_EQ(platformRecord.lastTitle,
              ("Please, create at least the file " + Path("other folder") + "_1 !").substr(0, TitleTextSize - 1));
    EXPECT_EQ(plotState.pointCount, 0);
    EXPECT_EQ(plotState.seriesCount, 0);
    ExpectPlotStateInvariants("after a folder was dropped");
}

#ifdef _WIN32
// WM_DROPFILES as Explorer sends it: a DROPFILES block of ANSI names, each ended by a NUL and the
// list by another.
HGLOBAL MakeDrop(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += name + '\0';
    list += '\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size());
    GlobalUnlock(memory);
    return memory;
}

LRESULT CALLBACK DropTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DROPFILES) {
        OpenDroppedFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The first of several files, its folder's name in the ANSI code page (Windows-1252 here).
TEST_F(FileDropTest, WmDropFilesOpensTheFirstFileByItsAnsiName) {
    const std::string accented = Path("d\xE9j\xE0 vu");
    ASSERT_EQ(_mkdir(accented.c_str()), 0);
    for (int n = 1; n <= 2; ++n) {
        std::FILE* file = std::fopen((accented + "\\R_Leo_" + std::to_string(n)).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fprintf(file, "%s\n%s\n", ObservationLine(400.0, 5.0).c_str(), ObservationLine(401.0, 5.5).c_str());
        std::fclose(file);
    }
    StartFromCommandLine();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DropTarget;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "LumicurveDropTest";
    RegisterClassA(&windowClass);
    // A message-only window: the unit tests run without a display.
    HWND window = CreateWindowExA(0, "LumicurveDropTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    SendMessageA(window, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({accented + "\\R_Leo_2", Path("other folder\\Mira_1")})), 0);
    DestroyWindow(window);
    UnregisterClassA("LumicurveDropTest", windowClass.hInstance);
    EXPECT_EQ(platformRecord.lastTitle, "R_Leo" + Credits + " _ Filter = V");
    EXPECT_EQ(plotState.pointCount, 2);
    EXPECT_EQ(plotState.seriesCount, 2);
}
#endif

}  // namespace
