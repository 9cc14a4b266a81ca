// The window of the real program: its title, the plot on the screen at the places the data give,
// resizing, minimising and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "expected_plot.h"
#include "harness.h"

namespace {

using e2e::ExpectedPlot;
using e2e::FixtureFile;
using e2e::PixelPoint;
using e2e::ProgramRun;

// Begins with a space and ends without one, so a case puts the star name directly before it and "
// _ Filter = V" directly after it. A refused command line gives a title that is the message alone,
// without this text.
const std::string CompleteTitle = " _ AAVSO data processed by TGAQ [Tolvan GASKE] _ X axis in UniversalTime";

std::vector<FixtureFile> AlphaOrionis() {
    return {{"alfOri_1", e2e::DataFolder() + "/alfOri_1"}, {"alfOri_2", e2e::DataFolder() + "/alfOri_2"}};
}

// The name goes into the name of the run and is also the GoogleTest parameter name, so it must be
// unique and keep to letters, digits and underscores.
struct TitleCase {
    const char* name;
    const char* commandLine;
    std::string title;
};

class WindowTitle : public ::testing::TestWithParam<TitleCase> {};

// Each case starts its own program in a folder that holds the two alfOri files whatever star the
// command line names. That is why asking for betOri ends in the message about a missing first
// file.
TEST_P(WindowTitle, IsTheComposedTitleOrMessage) {
    const TitleCase& c = GetParam();
    ProgramRun run(std::string("title-") + c.name, AlphaOrionis(), c.commandLine);
    ASSERT_TRUE(run.WaitForWindow()) << "no window for \"" << c.commandLine << "\"";
    EXPECT_EQ(run.Title(), c.title);
}

// The title gives the band's full name, not the word typed: "filter=vis" has to come out as
// "Filter = Visual". "Filter B" lacks the equals sign and so counts as no filter at all, while
// "Filter=G" is a filter with an unknown band; the two messages differ.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, WindowTitle,
    ::testing::Values(TitleCase{"band", "Filter=V alfOri", "alfOri" + CompleteTitle + " _ Filter = V"},
                      TitleCase{"visual", "filter=vis alfOri", "alfOri" + CompleteTitle + " _ Filter = Visual"},
                      TitleCase{"unlisted_band", "Filter=G alfOri",
                                "Please, give a known filter, \"Filter=B\" for instance !"},
                      TitleCase{"missing_band", "Filter B alfOri",
                                "Please, give a filter, \"Filter=Visual\" for instance !"},
                      TitleCase{"missing_file", "Filter=V betOri", "Please, create at least the file betOri_1 !"}),
    [](const ::testing::TestParamInfo<TitleCase>& param) { return std::string(param.param.name); });

// --- pixel checks -------------------------------------------------------------------------------

// Rows in the lower part of the plot, clear of the date labels at the top and of the
// magnitude grid lines, where a vertical grid line shows on its own.
std::vector<int> SampleRows(const ExpectedPlot& plot) {
    std::vector<int> rows;
    // At a height of 600 this tries the rows 180, 185, ... 535, which are 71 rows. A magnitude
    // line at row 300 takes out row 300 alone, as 295 and 305 are more than 2 rows away.
    for (int row = plot.height * 3 / 10; row < plot.height * 9 / 10; row += 5) {
        bool nearLine = std::any_of(plot.magnitudeGridRows.begin(), plot.magnitudeGridRows.end(),
                                    [row](int line) { return std::abs(line - row) <= 2; });
        if (!nearLine) rows.push_back(row);
    }
    return rows;
}

// Share of the sample rows at which a grid pixel lies within one column of `column`.
double GridShare(const Picture& image, const ExpectedPlot& plot, int column, const std::vector<int>& rows) {
    // A row counts once even if several of its three columns match, so the share stays between 0
    // and 1.
    int hits = 0;
    for (int row : rows)
        if (ColourAround(image, PixelPoint{column, row}, plot.grid, 0) ||
            ColourAround(image, PixelPoint{column - 1, row}, plot.grid, 0) ||
            ColourAround(image, PixelPoint{column + 1, row}, plot.grid, 0))
            ++hits;
    // Without rows the division would be 0/0, hence the explicit 0.0.
    return rows.empty() ? 0.0 : static_cast<double>(hits) / static_cast<double>(rows.size());
}

void ExpectBackground(const Picture& image, const ExpectedPlot& plot) {
    // The key packs a colour as red, green, blue from the high byte down: (16, 32, 48) becomes
    // 0x102030, and the shifts further down take it apart again. The picture must have at least
    // one pixel, or there would be no largest count to read.
    std::map<int, int> counts;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgb pixel = image.At(x, y);
            ++counts[(pixel.red << 16) | (pixel.green << 8) | pixel.blue];
        }
    auto most = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    Rgb common{static_cast<unsigned char>(most->first >> 16), static_cast<unsigned char>((most->first >> 8) & 0xFF),
               static_cast<unsigned char>(most->first & 0xFF)};
    EXPECT_TRUE(Near(common, plot.background))
        << "most pixels are " << Describe(common) << ", not the background " << Describe(plot.background);
}

void ExpectTimeGrid(const Picture& image, const ExpectedPlot& plot) {
    // Two lines are the least that leave a gap to check; with fewer, the second loop would have
    // nothing to test.
    ASSERT_GE(plot.timeGridColumns.size(), 2u) << "the fixture should show several whole-day grid lines";
    std::vector<int> rows = SampleRows(plot);
    ASSERT_GE(rows.size(), 10u);
    // The limits leave room for labels and diamonds that cover a line or cross a gap. With 71
    // sample rows, a line needs at least 57 hits and a gap may have at most 14.
    for (int column : plot.timeGridColumns)
        EXPECT_GE(GridShare(image, plot, column, rows), 0.8) << "no time grid line at column " << column;
    for (std::size_t i = 0; i + 1 < plot.timeGridColumns.size(); ++i) {
        // Lines at columns 100 and 160 are checked at 130. GridShare also looks one column to each
        // side, so the lines must lie further apart than that for the gap to read as empty.
        int between = (plot.timeGridColumns[i] + plot.timeGridColumns[i + 1]) / 2;
        EXPECT_LE(GridShare(image, plot, between, rows), 0.2) << "a grid line between the days, at column " << between;
    }
}

void ExpectDiamonds(const Picture& image, const ExpectedPlot& plot) {
    ASSERT_EQ(plot.seriesColour.size(), 2u);
    for (std::size_t k = 0; k < plot.seriesColour.size(); ++k) {
        // The colours and the isolated diamonds share the series index. An empty list fails the
        // test, since the loop below would otherwise pass without looking at a pixel.
        const auto& diamonds = plot.isolatedDiamonds[k];
        ASSERT_FALSE(diamonds.empty()) << "series " << k + 1 << " has no diamond on its own in the fixture";
        for (const PixelPoint& diamond : diamonds)
            EXPECT_TRUE(ColourAround(image, diamond, plot.seriesColour[k]))
                << "series " << k + 1 << ": no diamond in " << Describe(plot.seriesColour[k]) << " at ("
                << diamond.x << ", " << diamond.y << "), found " << Describe(image.At(diamond.x, diamond.y));
    }
}

// The leftmost white pixel of the magnitude labels, below the date labels; -1 if none.
int LeftmostLabelColumn(const Picture& image, const ExpectedPlot& plot) {
    // Columns form the outer loop, so the first white pixel found is the leftmost one. The search
    // stops at a quarter of the width.
    for (int x = 0; x < image.width / 4; ++x)
        for (int y = plot.height * 3 / 10; y < plot.height * 9 / 10; ++y)
            if (Near(image.At(x, y), plot.white)) return x;
    return -1;
}

// The end row is exclusive, and both bounds must lie within the picture.
bool WhiteInRows(const Picture& image, const ExpectedPlot& plot, int firstRow, int endRow) {
    for (int y = firstRow; y < endRow; ++y)
        for (int x = 0; x < image.width; ++x)
            if (Near(image.At(x, y), plot.white)) return true;
    return false;
}

void ExpectLabels(const Picture& image, const ExpectedPlot& plot) {
    EXPECT_TRUE(WhiteInRows(image, plot, 0, plot.height / 6)) << "no white date label near the top";
    int column = LeftmostLabelColumn(image, plot);
    EXPECT_NEAR(column, plot.magnitudeLabelColumn, 1) << "the magnitude labels do not start where expected";
}

// --- the star in its window ---------------------------------------------------------------------

class StarWindow : public ::testing::Test {
protected:
    // The client size is read from the running window and handed to LayOut, so that the expected
    // positions belong to the size really shown. The star is loaded into the test's own state
    // before the layout. A failed ASSERT leaves only this method, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void Open(const std::string& name) {
        run_ = std::make_unique<ProgramRun>(name, AlphaOrionis(), "Filter=V alfOri");
        ASSERT_TRUE(run_->WaitForWindow());
        first_ = run_->WaitForPaint("first-paint");
        auto [width, height] = run_->ClientSize();
        e2e::LoadStar(run_->folder(), "Filter=V alfOri");
        plot_ = e2e::LayOut(width, height);
    }
    std::unique_ptr<ProgramRun> run_;
    Picture first_;
    ExpectedPlot plot_;
};

TEST_F(StarWindow, ShowsBothSeriesOnTheirGrid) {
    ASSERT_NO_FATAL_FAILURE(Open("plot"));
    ASSERT_EQ(first_.width, plot_.width);
    ExpectBackground(first_, plot_);
    ExpectTimeGrid(first_, plot_);
    ExpectDiamonds(first_, plot_);
    ExpectLabels(first_, plot_);
}

TEST_F(StarWindow, WiderWindowShowsTheWholeSeriesAtTheSameScale) {
    ASSERT_NO_FATAL_FAILURE(Open("resize"));
    const int labelColumn = LeftmostLabelColumn(first_, plot_);
    const int wider = plot_.width + 300;
    ASSERT_TRUE(run_->Resize(wider, plot_.height));
    Picture resized = run_->WaitForChange(first_, "wider");
    // Laid out again without loading the star anew, so the test's state goes through the same
    // change of size as the program. The result stays out of plot_, whose reference width is still
    // needed for the comparison.
    ExpectedPlot plot = e2e::LayOut(wider, plot_.height);
    ASSERT_EQ(resized.width, wider);
    // The PlotUnits keep the size they got at the first size: more of them fit on the right.
    EXPECT_EQ(plot.referenceWidth, plot_.referenceWidth);
    EXPECT_EQ(LeftmostLabelColumn(resized, plot), labelColumn) << "the labels changed their size in pixels";
    ExpectTimeGrid(resized, plot);
    ExpectDiamonds(resized, plot);
    // The ends of the series are checked by themselves, since the isolated diamonds need not
    // include them.
    EXPECT_TRUE(ColourAround(resized, plot.firstSeriesStart, plot.seriesColour[0])) << "first observation missing";
    EXPECT_TRUE(ColourAround(resized, plot.firstSeriesEnd, plot.seriesColour[0])) << "last observation missing";
}

TEST_F(StarWindow, RestoringAfterMinimisingShowsTheWholeSeriesAgain) {
    if (e2e::ProgramUnderTest().underWine)
        GTEST_SKIP() << "wine minimises only at a real window manager's request; this harness is none";
    ASSERT_NO_FATAL_FAILURE(Open("minimise"));
    run_->Focus();
    run_->Type("z");
    Picture zoomed = run_->WaitForChange(first_, "zoomed");
    // If Z had no effect, the comparison with the first picture at the end would prove nothing
    // about restoring.
    ASSERT_FALSE(zoomed == first_) << "Z did not zoom";
    run_->Minimise();
    // Waits up to 5 seconds, 100 times 50 ms, and stops as soon as the window is hidden.
    for (int i = 0; i < 100 && run_->Shown(); ++i) usleep(50000);
    EXPECT_FALSE(run_->Shown());
    EXPECT_TRUE(run_->Running());
    run_->Restore();
    Picture restored = run_->WaitForPaint("restored");
    EXPECT_TRUE(restored == first_) << "the restored window does not show the first view again";
    ExpectDiamonds(restored, plot_);
}

TEST_F(StarWindow, ClosingEndsTheProgramWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(Open("close"));
    run_->Close();
    EXPECT_EQ(run_->WaitForExit(), 0);
}

}  // namespace
