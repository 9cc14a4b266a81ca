// Where things must appear on the screen, computed from the data with the program's own start-up
// and mapping run inside the test (against the recording GL): the same files and command line,
// the same client size, so the same PlotState as in the program under test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

struct PixelPoint {
    int x = 0, y = 0;  // client-area pixel, rows from the top
};

// Whether a pixel of `colour` lies within `reach` pixels of `centre` (either way, on both axes).
bool ColourAround(const Picture& image, PixelPoint centre, const Rgb& colour, int reach = 1);

struct ExpectedPlot {
    int width = 0, height = 0;  // the client size the plot was laid out for
    int referenceWidth = 0, referenceHeight = 0;
    Rgb background, grid, white;
    std::vector<Rgb> seriesColour;  // [k - 1] for series k
    // Pixel columns of the whole-day time grid lines inside the window.
    std::vector<int> timeGridColumns;
    // Pixel rows of the magnitude grid lines inside the window.
    std::vector<int> magnitudeGridRows;
    // Per series, the observations that carry a diamond with nothing else drawn near them: no
    // segment of any series reaches them and no other observation is close.
    std::vector<std::vector<PixelPoint>> isolatedDiamonds;
    // The first and last observation of the first series.
    PixelPoint firstSeriesStart, firstSeriesEnd;
    // Leftmost pixel column of the magnitude labels.
    int magnitudeLabelColumn = 0;
};

// Starts the program's own start-up in `folder` with `commandLine`, as the program does before
// its window exists (the test process holds one PlotState, which this resets first).
void LoadStar(const std::string& folder, const std::string& commandLine);
// The first size of the client area, then any later one, as the window layer handles them; each
// returns the plot that the program then shows.
ExpectedPlot LayOut(int width, int height);

// A program run started on a star and shown: its first picture, its usual title and its client
// size, with the test's own start-up laid out at that size.
struct ShownStar {
    std::unique_ptr<ProgramRun> run;
    Picture first;
    std::string usualTitle;
    int width = 0, height = 0;
};
// False when no window came.
bool ShowStar(ShownStar& star, const std::string& name, const std::vector<FixtureFile>& files,
              const std::string& commandLine);

}  // namespace e2e
