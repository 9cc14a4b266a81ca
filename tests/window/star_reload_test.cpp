// F5: the star's files read again with the start-up's command line. The view keeps its range when
// there is something to show in it, and is that of a fresh start when the first file is gone or
// empty; the memory of the load before is given back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/array_pool.h"
#include "draw/literal_painter.h"
#include "draw/primitives.h"
#include "interaction/input_messages.h"
#include "startup/command_line.h"
#include "support/gl_recorder.h"
#include "support/platform_double.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/view.h"

namespace {

// The blocks the pool holds, by address, with their sizes.
std::map<void*, std::size_t> liveBlocks;

void* CountingAllocate(std::size_t bytes) {
    void* block = std::malloc(bytes);
    liveBlocks[block] = bytes;
    return block;
}
void CountingRelease(void* block) {
    liveBlocks.erase(block);
    std::free(block);
}
const PoolAllocator CountingAllocator = {CountingAllocate, CountingRelease};

std::size_t LiveBytes() {
    std::size_t total = 0;
    for (const auto& block : liveBlocks) total += block.second;
    return total;
}

class StarReloadTest : public StarTest {
protected:
    void SetUp() override {
        StarTest::SetUp();
        liveBlocks.clear();
        SetPoolAllocator(&CountingAllocator);
    }
    void TearDown() override {
        SetPoolAllocator(nullptr);
        StarTest::TearDown();
    }

    void Append(const std::vector<Observation>& observations) {
        std::FILE* file = std::fopen((folder / "star_1").string().c_str(), "ab");
        ASSERT_NE(file, nullptr);
        for (const Observation& o : observations) std::fprintf(file, "%s\n", ObservationLine(o.time, o.magnitude).c_str());
        std::fclose(file);
    }
};

TEST_F(StarReloadTest, KeepsTheRangeAndShowsTheObservationsAddedWhereTheyFall) {
    WriteSeries(1, EvenSeries(100.0, 1.0, 50));
    WriteSeries(2, EvenSeries(110.0, 2.0, 5));
    StartFromCommandLine();
    HandleTypedChar('z');  // a zoom: the range is no longer the fitted one
    HandleTypedChar('b');  // a longer join gap
    const PlotState before = plotState;
    const std::string title = titleText;
    ASSERT_LT(before.dataRange.right, 149.0);

    // One observation inside the range, one after it.
    Append({{0.5 * (before.dataRange.left + before.dataRange.right), 0.3}, {200.0, 0.9}});
    ResetPlatformRecord();
    HandleKeyDown(KeyF5);

    EXPECT_EQ(plotState.pointCount, 52);
    EXPECT_EQ(plotState.seriesCount, 2);
    EXPECT_EQ(plotState.seriesStart[3] - plotState.seriesStart[2], 5);
    EXPECT_DOUBLE_EQ(Times()[51], 200.0);
    ExpectSameRange(plotState.dataRange, before.dataRange);
    EXPECT_EQ(plotState.rangeMode, 1);
    // The new observation inside the range is among those drawn.
    EXPECT_LE(plotState.visibleFirst, 50);
    EXPECT_GT(plotState.visibleFirst + plotState.visibleCount, 50);
    EXPECT_EQ(plotState.joinGap[0], before.joinGap[0]);
    EXPECT_EQ(platformRecord.lastTitle, title);
    EXPECT_STREQ(titleText, title.c_str());
    EXPECT_GE(platformRecord.repaintRequests, 1);
    ExpectPlotStateInvariants("after F5");
}

TEST_F(StarReloadTest, UnchangedFilesGiveTheSameScene) {
    WriteSeries(1, EvenSeries(100.0, 1.0, 50));
    StartFromCommandLine();
    const std::vector<glrec::Primitive> before = glrec::Flatten(SceneList);
    const UnitRect range = plotState.dataRange;
    HandleKeyDown(KeyF5);
    ExpectSameRange(plotState.dataRange, range);
    ExpectSameScene(glrec::Flatten(SceneList), before);
}

// The first file gone or without an observation of the band: the title and the scene are those of
// a fresh start on the same files, and no observation of the load before is left.
TEST_F(StarReloadTest, WithoutTheFirstSeriesTitleAndSceneAreThoseOfAFreshStart) {
    struct Case {
        const char* name;
        std::vector<std::string> firstFile;  // empty: no file
        const char* title;                   // after the folder's star name
    };
    const Case cases[] = {
        {"missing", {}, "Please, create at least the file "},
        {"no observation of the band", {"JD,Magnitude,Uncertainty,HQuncertainty,Band", "2450100.5,0.42,,,B"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        WriteSeries(1, EvenSeries(100.0, 1.0, 50));
        WriteSeries(2, EvenSeries(110.0, 2.0, 5));
        StartFromCommandLine();
        HandleTypedChar('z');
        std::filesystem::remove(folder / "star_1");
        if (!c.firstFile.empty()) WriteFile(1, c.firstFile);
        ResetPlatformRecord();
        HandleKeyDown(KeyF5);
        const std::string title = titleText;
        const std::vector<glrec::Primitive> reloaded = glrec::Flatten(SceneList);
        EXPECT_EQ(plotState.pointCount, 0);
        EXPECT_EQ(platformRecord.lastTitle, title);
        if (c.title != nullptr) {
            EXPECT_EQ(title, (c.title + (folder / "star").string() + "_1 !").substr(0, TitleTextSize - 1));
        }

        ResetProgramForTests();
        StartFromCommandLine();
        EXPECT_EQ(title, titleText);
        ExpectSameScene(reloaded, glrec::Flatten(SceneList));
        TearDown();
    }
}

TEST_F(StarReloadTest, ReturningFirstFileGivesTheFittedViewOfAFreshStart) {
    WriteSeries(1, EvenSeries(100.0, 1.0, 50));
    StartFromCommandLine();
    const UnitRect fitted = plotState.dataRange;
    HandleTypedChar('z');
    std::filesystem::rename(folder / "star_1", folder / "kept");
    HandleKeyDown(KeyF5);
    std::filesystem::rename(folder / "kept", folder / "star_1");
    HandleKeyDown(KeyF5);
    EXPECT_EQ(plotState.pointCount, 50);
    ExpectSameRange(plotState.dataRange, fitted);
}

// Shift held, a sweep running: F5 keeps what the keyboard holds and ends the sweep with its timer.
TEST_F(StarReloadTest, KeepsShiftAndEndsTheSweep) {
    WriteSeries(1, EvenSeries(100.0, 0.25, 400));
    StartFromCommandLine();
    HandleKeyDown(KeyShift);
    HandleTypedChar('k');
    ASSERT_NE(plotState.animationState, AnimOff);
    ASSERT_GT(platformRecord.runningPeriod, 0);
    HandleKeyDown(KeyF5);
    EXPECT_EQ(plotState.animationState, AnimOff);
    EXPECT_EQ(platformRecord.runningPeriod, -1);
    EXPECT_EQ(plotState.shiftSelect, 1);
    HandleKeyUp(KeyShift);
    EXPECT_EQ(plotState.shiftSelect, 0);
    HandleTimerTick();  // a tick already queued changes nothing
    EXPECT_EQ(plotState.animationState, AnimOff);
}

// The columns and the vertex scratch of each load are given back: a star that shrank holds only
// what its new files need, and reading the same files a thousand times holds no more than once.
TEST_F(StarReloadTest, GivesBackTheMemoryOfTheLoadBefore) {
    WriteSeries(1, EvenSeries(100.0, 0.25, 4000));
    StartFromCommandLine();
    const int32_t largeColumns = PoolCapacity(ObservationColumns);
    WriteSeries(1, EvenSeries(100.0, 0.25, 40));
    HandleKeyDown(KeyF5);
    EXPECT_LT(PoolCapacity(ObservationColumns), largeColumns / 10);
    EXPECT_LT(PoolCapacity(VertexScratch), largeColumns / 10);

    WriteSeries(1, EvenSeries(100.0, 0.25, 400));
    HandleKeyDown(KeyF5);
    const std::size_t liveAfterOne = LiveBytes();
    const int32_t columns = PoolCapacity(ObservationColumns);
    const int32_t vertices = PoolCapacity(VertexScratch);
    for (int i = 0; i < 1000; ++i) HandleKeyDown(KeyF5);
    EXPECT_EQ(LiveBytes(), liveAfterOne);
    EXPECT_EQ(PoolCapacity(ObservationColumns), columns);
    EXPECT_EQ(PoolCapacity(VertexScratch), vertices);
    EXPECT_EQ(plotState.pointCount, 400);
}

}  // namespace
