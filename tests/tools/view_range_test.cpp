// The --time and --magnitude values as the snapshot reads them: a date given as the file writes it
// becomes exactly the time the loader stores for it.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "data/array_pool.h"
#include "data/observation_loader.h"
#include "snapshot/view_range.h"
#include "tool_run.h"

namespace {

TEST(ViewRange, TimeEdgesAreTheStoredTimesOfTheSameDates) {
    // Dates with digits that no binary fraction holds exactly, in ascending order; those that do
    // not begin with "24" the loader reads whole.
    const std::vector<std::string> dates = {"100",           "999999.5",   "2300000.25", "2400000.5",
                                            "2415020.123456789", "2459945.52", "2459970",  "2460310.99999",
                                            "12345678.75"};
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

// Every value that is taken is one the view shows as asked: its ends within the limits the view
// holds, and its width neither below the least the view holds nor below a billionth of the ends'
// size, where the two ends could no longer be told apart from their own rounding. A date is read as
// the loader reads it.
TEST(ViewRange, TakesOnlyARangeTheViewShowsAsAsked) {
    const std::string nines308(308, '9');
    const std::string nines400(400, '9');
    struct Case {
        const char* what;
        bool time;
        std::string text;
        bool taken;
    };
    const Case cases[] = {
        {"308 nines", false, "1:" + nines308, false},
        {"400 nines", false, "1:" + nines400, false},
        {"400 nines, negative", false, "-" + nines400 + ":1", false},
        {"the widest range", false, "-1000000000000000:1000000000000000", true},
        {"an end just beyond the limit", false, "-1000000000000000.125:0", false},
        {"a faint end just beyond the limit", false, "0:1000000000000000.125", false},
        {"the least width", false, "0:0.000000000001", true},
        {"below the least width", false, "0:0.0000000000009", false},
        {"a millionth of the ends' size", false, "1000:1000.001", true},
        {"two billionths of their size", false, "1000:1000.000002", true},
        {"half a billionth of their size", false, "1000:1000.0000005", false},
        {"a limit-wide range at the limit", false, "999000000000000:1000000000000000", true},
        {"a day at the limit", false, "999999999999999:1000000000000000", false},
        {"a 401-digit date", true, "2459945.5:24" + std::string(399, '5'), false},
        {"a 401-digit date first", true, std::string(401, '2') + ":2459970", false},
        {"a date at the limit", true, "2459945.5:241000000000015019.5", true},
        {"a date just beyond the limit", true, "2459945.5:241000000000015019.625", false},
        {"five hundred-thousandths of a day in 2023", true, "2459945.5:2459945.50005", true},
        {"four hundred-thousandths of a day in 2023", true, "2459945.5:2459945.50004", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double first = std::numeric_limits<double>::quiet_NaN();
        double second = first;
        bool taken = c.time ? ParseTimeRange(c.text, first, second) : ParseMagnitudeRange(c.text, first, second);
        EXPECT_EQ(taken, c.taken);
        if (taken) {
            EXPECT_LT(first, second);
        }
    }
}

}  // namespace
