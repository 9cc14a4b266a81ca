// The --time and --magnitude values as the snapshot reads them: a date given as the file writes it
// becomes exactly the time the loader stores for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/array_pool.h"
#include "data/observation_loader.h"
#include "snapshot/view_range.h"
#include "tool_run.h"

namespace {

TEST(ViewRange, TimeEdgesAreTheStoredTimesOfTheSameDates) {
    // Dates with digits that no binary fraction holds exactly, in ascending order.
    const std::vector<std::string> dates = {"2400000.5", "2415020.123456789", "2459945.52", "2459970",
                                            "2460310.99999"};
    ScratchDirectory dir;
    std::string lines;
    for (const std::string& date : dates) lines += date + ",5.0,,,V,OBS\n";
    WriteText(dir / "Dates_1", lines);
    ResetPoolForTests();
    PlotState state{};
    std::snprintf(state.filePrefix, sizeof state.filePrefix, "%s", (dir / "Dates_").c_str());
    ASSERT_EQ(LoadObservations(state), 1);
    ASSERT_EQ(state.pointCount, static_cast<int32_t>(dates.size()));
    const double* stored = PoolDouble(state.timeBase);
    for (std::size_t i = 0; i + 1 < dates.size(); ++i) {
        SCOPED_TRACE(dates[i]);
        double from = 0, to = 0;
        ASSERT_TRUE(ParseTimeRange(dates[i] + ":" + dates[i + 1], from, to));
        EXPECT_EQ(from, stored[i]);
        EXPECT_EQ(to, stored[i + 1]);
    }
}

TEST(ViewRange, ReadsMagnitudesWithTheirSigns) {
    struct Case {
        const char* text;
        bool valid;
        double bright, faint;
    };
    const Case cases[] = {
        {"4.5:9", true, 4.5, 9.0},  {"-1.5:+2", true, -1.5, 2.0}, {".5:1.", true, 0.5, 1.0},
        {"9:4.5", false, 0, 0},     {"4.5:4.5", false, 0, 0},     {"4.5", false, 0, 0},
        {"1e1:2e1", false, 0, 0},   {"nan:5", false, 0, 0},       {"4:5:6", false, 0, 0},
        {"- 1:5", false, 0, 0},     {"-:5", false, 0, 0},         {" 4:5", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double bright = 0, faint = 0;
        EXPECT_EQ(ParseMagnitudeRange(c.text, bright, faint), c.valid);
        if (c.valid) {
            EXPECT_EQ(bright, c.bright);
            EXPECT_EQ(faint, c.faint);
        }
    }
}

}  // namespace
