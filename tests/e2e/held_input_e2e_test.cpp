// Input that lasts while other things happen, in the real program: the middle button held while F5
// reads a shorter star, F5 held down or pressed again and again while the program is busy, and a
// button let go outside the window, where the program sees no release.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "draw/font_palette.h"
#include "expected_plot.h"
#include "harness.h"
#include "interaction/input_messages.h"
#include "interaction/readout.h"
#include "plot/plot_composition.h"
#include "plot/plot_mapping.h"
#include "window/backend.h"

namespace {

namespace fs = std::filesystem;

using e2e::PixelPoint;
using e2e::ProgramRun;

const char CommandLine[] = "Filter=V alfOri";
constexpr unsigned MiddleButton = 2;
constexpr unsigned RightButton = 3;

std::vector<e2e::FixtureFile> AlphaOrionis() {
    return {{"alfOri_1", e2e::DataFolder() + "/alfOri_1"}, {"alfOri_2", e2e::DataFolder() + "/alfOri_2"}};
}

// How often the program opened one file of its folder: every reading of the star opens its first
// file, so the count says how many times F5 read the star, without any timing.
class FileOpenings {
public:
    FileOpenings(const std::string& folder, std::string name) : name_(std::move(name)) {
        watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(watch_, 0);
        EXPECT_GE(inotify_add_watch(watch_, folder.c_str(), IN_OPEN), 0);
    }
    ~FileOpenings() { close(watch_); }
    FileOpenings(const FileOpenings&) = delete;
    FileOpenings& operator=(const FileOpenings&) = delete;

    // The openings since the last call.
    int Take() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(watch_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && name_ == event->name) ++count;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    std::string name_;
    int watch_ = -1;
};

Rgb SeriesColour(int k) {
    int colour = plotState.curveColour;
    for (int i = 0; i < k; ++i) colour = NextSeriesColour(colour);
    return FromFloats(Palette[colour]);
}

// Where the test's own program state draws observation `index`, in client pixels.
PixelPoint Shown(int32_t index) {
    const ScreenPoint at =
        ScreenPosition(plotState, PoolDouble(plotState.timeBase)[index], PoolDouble(plotState.magnitudeBase)[index]);
    return PixelPoint{static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y))};
}

// Share of the first series' observations drawn well inside the window at which the picture has
// the series' colour, for the test's own program state.
double ShareDrawnWhereExpected(const Picture& picture) {
    int inside = 0, hits = 0;
    for (int32_t i = plotState.visibleFirst; i < plotState.visibleFirst + plotState.visibleCount; ++i) {
        const PixelPoint p = Shown(i);
        if (p.x < 6 || p.y < 6 || p.x >= plotState.viewport.width - 6 || p.y >= plotState.viewport.height - 6) continue;
        ++inside;
        if (e2e::ColourAround(picture, p, SeriesColour(1), 2)) ++hits;
    }
    return inside == 0 ? 0.0 : static_cast<double>(hits) / inside;
}

class HeldInput : public ::testing::Test {
protected:
    void Open(const std::string& name, const std::vector<e2e::FixtureFile>& files = AlphaOrionis(),
              const std::string& commandLine = CommandLine) {
        commandLine_ = commandLine;
        ASSERT_TRUE(e2e::ShowStar(star_, "held-" + name, files, commandLine));
        RestoreButtonStateForTests(0);
        star_.run->Focus();
    }

    bool WaitForTitle(const std::function<bool(const std::string&)>& wanted, double seconds = 30.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!wanted(star_.run->Title()) && std::chrono::steady_clock::now() < end) usleep(50000);
        return wanted(star_.run->Title());
    }
    bool WaitForTitle(const std::string& title) {
        return WaitForTitle([&](const std::string& t) { return t == title; });
    }

    // C, in the program and in the test's own state: the next colours. Once the picture shows
    // them, the program has taken every input sent before.
    Picture StepColours(const std::string& label) {
        star_.run->Type("c");
        HandleTypedChar('c');
        star_.first = star_.run->WaitForChange(star_.first, label);
        return star_.first;
    }

    void TapF5() {
        star_.run->PressKey(XK_F5);
        star_.run->ReleaseKey(XK_F5);
    }

    // How often one F5 opens the first file (once natively; wine may open it more often).
    void CountOneReading(FileOpenings& openings, int& perReading) {
        TapF5();
        StepColours("after-one-f5");
        perReading = openings.Take();
        ASSERT_GE(perReading, 1) << "F5 did not read the first file";
    }

    e2e::ShownStar star_;
    std::string commandLine_;
};

// --- F5 ------------------------------------------------------------------------------------------

// F5 held down for a second and a half: the server repeats it (after 660 ms, 25 times a second),
// as it repeats any held key. Each F5 would read the whole star again; the repeats are ignored.
TEST_F(HeldInput, F5HeldDownReadsTheStarOnce) {
    ASSERT_NO_FATAL_FAILURE(Open("f5-held"));
    FileOpenings openings(star_.run->folder(), "alfOri_1");
    int perReading = 0;
    ASSERT_NO_FATAL_FAILURE(CountOneReading(openings, perReading));

    star_.run->PressKey(XK_F5);
    usleep(1500000);
    star_.run->ReleaseKey(XK_F5);
    StepColours("after-f5-held");
    EXPECT_EQ(openings.Take(), perReading) << "the star was read more than once for one held F5";
    EXPECT_EQ(star_.run->Title(), star_.usualTitle);
}

// Four presses of F5 that wait together in the queue while the program is busy (here: stopped)
// read the star twice at most: the first, and one more for the presses that waited behind it.
TEST_F(HeldInput, F5PressesQueuedBehindAReloadGiveOneMoreAtMost) {
    ASSERT_NO_FATAL_FAILURE(Open("f5-queued"));
    FileOpenings openings(star_.run->folder(), "alfOri_1");
    int perReading = 0;
    ASSERT_NO_FATAL_FAILURE(CountOneReading(openings, perReading));

    star_.run->Suspend();
    for (int press = 0; press < 4; ++press) TapF5();
    star_.run->Resume();
    StepColours("after-queued-f5");
    EXPECT_EQ(openings.Take(), 2 * perReading) << "the queued presses did not collapse into one more reading";

    // A press after the queue has been taken reads the star again, as any F5.
    TapF5();
    StepColours("after-a-later-f5");
    EXPECT_EQ(openings.Take(), perReading);
}

// The middle button held near the end of a long first series, whose file is then cut to its first
// ten observations: F5 gives the columns back and reads the ten. The mark of the load before may
// not be drawn from the new columns; the readout searches them anew.
TEST_F(HeldInput, F5WithTheReadoutHeldOnAShorterFirstFileReadsOffTheStarAsReadAgain) {
    const fs::path generated = fs::path(e2e::OutputFolder()) / (e2e::ProgramUnderTest().name + "-long_1");
    {
        std::ofstream out(generated, std::ios::binary);
        out << "JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code\n";
        for (int i = 0; i < 200000; ++i) {
            char line[96];
            const double magnitude = i < 10 ? 5.0 : 5.0 + 0.8 * std::sin(i * 0.0003);
            std::snprintf(line, sizeof line, "%.5f,%.3f,0.01,,V,OBS\n", 2459000.5 + i * 0.0001, magnitude);
            out << line;
        }
    }
    ASSERT_NO_FATAL_FAILURE(Open("readout-f5", {{"Long_1", generated.string()}}, "Filter=V Long"));
    fs::remove(generated);
    const PixelPoint last = Shown(plotState.pointCount - 1);
    star_.run->MovePointer(std::min(last.x, star_.width - 1), std::min(last.y, star_.height - 1));
    star_.run->PressButton(MiddleButton);
    ASSERT_TRUE(WaitForTitle([](const std::string& t) { return t.rfind("Long, series 1: ", 0) == 0; }))
        << star_.run->Title();

    {
        const fs::path file = fs::path(star_.run->folder()) / "Long_1";
        std::ifstream in(file);
        std::string header, lines, line;
        std::getline(in, header);
        for (int i = 0; i < 10 && std::getline(in, line); ++i) lines += line + "\n";
        in.close();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << header << "\n" << lines;
    }
    star_.run->PressKey(XK_F5);
    star_.run->ReleaseKey(XK_F5);
    // The ten lie at the left end of the view kept; the last of them is the nearest to the pointer.
    e2e::LoadStar(star_.run->folder(), commandLine_);
    ASSERT_EQ(plotState.pointCount, 10);
    char expected[400];
    FormatReadout(plotState, PoolDouble(plotState.timeBase), PoolDouble(plotState.magnitudeBase), ObservationHit{1, 9},
                  expected, sizeof expected);
    EXPECT_TRUE(WaitForTitle(expected)) << "title: " << star_.run->Title();
    ASSERT_TRUE(star_.run->Running()) << "the program ended at F5";

    star_.run->ReleaseButton(MiddleButton);
    EXPECT_TRUE(WaitForTitle(star_.usualTitle)) << "title: " << star_.run->Title();
    EXPECT_TRUE(star_.run->Running());
}

// --- buttons let go outside the window ------------------------------------------------------------

// A right drag let go outside the window: the program sees no release there, and the first move
// back over the window, which says the button is no longer held, ends the drag as the release at
// the last point inside would have. The moves after it pan nothing.
TEST_F(HeldInput, ADragLetGoOutsideTheWindowEndsAtTheLastPointInside) {
    ASSERT_NO_FATAL_FAILURE(Open("drag-outside"));
    const int x0 = star_.width / 2, y0 = star_.height / 2, dx = 60, dy = 40;
    star_.run->MovePointer(x0, y0);
    star_.run->PressButton(RightButton);
    HandleButton(ButtonRightDown, x0, y0);
    for (int step = 1; step <= 4; ++step) {
        star_.run->MovePointer(x0 + dx * step / 4, y0 + dy * step / 4);
        HandlePointerMove(x0 + dx * step / 4, y0 + dy * step / 4);
    }
    // As a person sees the drag before leaving the window: the last move inside has been taken
    // (the program may show the moves before it one by one).
    star_.first = star_.run->WaitForPictureWhere(
        [](const Picture& p) { return ShareDrawnWhereExpected(p) >= 0.9; }, "dragging");
    star_.run->MovePointer(star_.width + 100, y0 + dy);
    star_.run->ReleaseButton(RightButton);
    HandleButton(ButtonRightUp, x0 + dx, y0 + dy);

    star_.run->MovePointer(x0 - 150, y0 - 100);
    star_.run->MovePointer(x0 - 120, y0 + 90);
    const Picture after = StepColours("after-drag-outside");
    EXPECT_GE(ShareDrawnWhereExpected(after), 0.9) << "the curve is not where the drag, ended inside, put it";
}

// The middle button let go outside the window: the first move back over it, which says the button
// is no longer held, takes the mark away and puts the usual title back.
TEST_F(HeldInput, TheMiddleButtonLetGoOutsideTheWindowEndsTheReadout) {
    ASSERT_NO_FATAL_FAILURE(Open("middle-outside"));
    star_.run->MovePointer(star_.width / 2, star_.height / 2);
    star_.run->PressButton(MiddleButton);
    ASSERT_TRUE(WaitForTitle([](const std::string& t) { return t.rfind("alfOri, series ", 0) == 0; }))
        << star_.run->Title();
    star_.run->MovePointer(star_.width + 100, star_.height / 2);
    star_.run->ReleaseButton(MiddleButton);
    star_.run->MovePointer(star_.width / 3, star_.height / 3);
    EXPECT_TRUE(WaitForTitle(star_.usualTitle)) << "title: " << star_.run->Title();
    EXPECT_TRUE(star_.run->WaitForPicture(star_.first, "after-middle-outside") == star_.first) << "the mark is still drawn";
}

}  // namespace
