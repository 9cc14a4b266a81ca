// Stars observed before 31/12/1899, the day 0 of the time axis: their grid lines and dates stand on
// negative day numbers, as the loader, the layout and the composition make them for a user.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "draw/scene.h"
#include "plot/plot_composition.h"
#include "plot/scene_rebuild.h"
#include "scene_support.h"
#include "support/test_files.h"
#include "window/view.h"

namespace {

using plottest::CivilDate;
using plottest::ReadScene;
using plottest::SceneParts;

// The lines of an export of a Mira-like star in the visual band, one estimate about every nine
// days from Julian Date `first` to `last`: the export's columns, observer codes and magnitudes
// with one decimal, as the exports of the old records look.
std::string EarlyExport(double first, double last) {
    std::string text = "JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code,Comment Code(s),Comp Star 1,"
                       "Comp Star 2,Charts,Comments,Transfomed,Airmass,Validation Flag,Cmag,Kmag,HJD,Star Name,"
                       "Observer Affiliation,Measurement Method,Grouping Method,ADS Reference,Digitizer,Credit\n";
    const char* observers[] = {"WPL", "LEW", "YEN", "PKR"};
    int k = 0;
    for (double jd = first; jd <= last; jd += 9.3, ++k) {
        char line[200];
        double magnitude = 8.5 + 2.5 * std::sin(jd / 330.0 * 2 * 3.14159265358979);
        std::snprintf(line, sizeof line, "%.1f,%.1f,,,Vis.,%s,,,,,,,,V,,,,R LEO,AAVSO,STD,,,,\n", jd, magnitude,
                      observers[k % 4]);
        text += line;
    }
    return text;
}

class EarlyDatesTest : public plottest::SceneTest {
protected:
    // Loads the export as the star's only file, with the visual band, and lays out its first view.
    void LoadAndCompose(const std::string& exportText) {
        folder.Write("Early_1", exportText);
        std::snprintf(state.filePrefix, sizeof state.filePrefix, "%s", folder.Prefix("Early").c_str());
        std::snprintf(state.bandName, sizeof state.bandName, "Vis.");
        ASSERT_EQ(LoadObservations(state), 1);
        ASSERT_GT(state.pointCount, 100);
        int32_t referenceWidth = 0, referenceHeight = 0;
        ResizeView(state, 1, 788, 546, referenceWidth, referenceHeight);
        RebuildScene(state);
    }

    double DayOfLine(const glrec::Primitive& line) const {
        double x = line.vertices[0][0];
        return state.axisOrigin[0] + (x - state.axisOffset[0]) / state.tickSpacing[0] * state.tickStep[0];
    }

    TempFolder folder;
};

// Each line is a whole day with its date; the window holds lines before 1900 and after it as the
// observations do.
TEST_F(EarlyDatesTest, GridLinesAndDatesOnBothSidesOf1900AndLongBefore) {
    struct Case {
        const char* star;
        double firstJd, lastJd;
        bool linesBefore1900, linesAfter1900;
    };
    const Case cases[] = {
        {"observed 1896 to 1904", 2413560.3, 2416845.2, true, true},  // 02/01/1896 to 30/12/1904
        {"observed in the 1880s", 2407716.4, 2411367.1, true, false},  // 03/01/1880 to 30/12/1889
        {"observed 1850 to 1853", 2396758.6, 2397850.0, true, false},  // dates before 2400000 too
        {"observed 1950 to 1953", 2433283.4, 2434373.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        SetUp();
        LoadAndCompose(EarlyExport(c.firstJd, c.lastJd));
        SceneParts scene = ReadScene(state.unitWindow);
        ASSERT_EQ(scene.dates.size(), scene.timeLines.size());
        int before = 0, after = 0;
        for (std::size_t i = 0; i < scene.timeLines.size(); ++i) {
            double day = DayOfLine(scene.timeLines[i]);
            ASSERT_NEAR(day, std::round(day), 1e-3) << i;  // vertices are float32
            EXPECT_EQ(scene.dates[i].bytes, CivilDate(std::lround(day))) << i;
            float x = scene.timeLines[i].vertices[0][0];
            if (x < state.unitWindow.left || x > state.unitWindow.right) continue;
            (day < 0 ? before : after) += 1;
        }
        EXPECT_EQ(before > 0, c.linesBefore1900) << before << " lines before 1900 in the window";
        EXPECT_EQ(after > 0, c.linesAfter1900) << after << " lines from 1900 on in the window";
        EXPECT_GE(before + after, 3);
    }
}

// A grid of half days around day 0: the whole days on both sides get their lines and dates, the
// half days (-0.5 among them) none.
TEST_F(EarlyDatesTest, WholeDaysOnBothSidesOfDayZero) {
    state.axisOrigin[0] = -20.0;
    state.axisOffset[0] = 0;
    state.tickStep[0] = 0.5;
    state.tickSpacing[0] = 100.0;
    state.axisScale[0] = 200.0;
    plottest::SetHandMadeMagnitudeAxis(state);
    Vertex scratch[3] = {};
    OpenSceneList();
    ComposePlot(state, nullptr, nullptr, scratch);
    CloseSceneList();
    SceneParts scene = ReadScene(state.unitWindow);
    // The grid runs from one window left of the window to one window right of it: 122 values half
    // a day apart, from day -40 to day 20.5, of which the 61 whole days -40 to 20 get lines.
    ASSERT_EQ(scene.timeLines.size(), 61u);
    ASSERT_EQ(scene.dates.size(), 61u);
    for (std::size_t i = 0; i < scene.timeLines.size(); ++i) {
        double day = DayOfLine(scene.timeLines[i]);
        EXPECT_NEAR(day, -40.0 + static_cast<double>(i), 1e-6) << i;
        EXPECT_EQ(scene.dates[i].bytes, CivilDate(std::lround(day))) << i;
    }
    EXPECT_EQ(scene.dates.front().bytes, "21/11/1899");
    EXPECT_EQ(scene.dates[40].bytes, "31/12/1899");
    EXPECT_EQ(scene.dates.back().bytes, "20/ 1/1900");
}

}  // namespace
