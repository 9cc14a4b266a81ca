// lumicurve-snapshot with Observer= and Legend=on, on a real export: the rings change only the
// pixels around the marks of the observers named, at the positions an independent model of the
// first view's mapping gives (the data range and its margins mapped linearly onto the client
// area, computed here from the export's text), the report's title counts their observations in
// view, and the legend changes the pixels of one framed box in the corner with the fewest
// observations under it, which holds every series colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/comma_fields.h"
#include "tool_run.h"

namespace {

const std::string Snapshot = LUMICURVE_SNAPSHOT;
const std::string Fixtures = LUMICURVE_FIXTURES;
constexpr int Width = 796;
constexpr int Height = 558;
// How far from a mark's centre its ring may reach: its half width of 5 pixels, the pixel the
// centre is snapped to and the model's rounding.
constexpr int RingReach = 7;
const Rgb White = PaletteColour(0xFFF);

struct ExportLine {
    double julianDate;
    double magnitude;
    std::string band;
    std::string observer;
};

// The observations of the export, as its fields write them.
std::vector<ExportLine> ReadExport(const std::string& path) {
    std::vector<ExportLine> lines;
    const std::vector<std::string> text = SplitLines(ReadText(path));
    for (std::size_t i = 1; i < text.size(); ++i) {
        const std::vector<std::string> fields = CommaFields(text[i]);
        if (fields.size() < 6) continue;
        const std::string magnitude = fields[1][0] == '<' ? fields[1].substr(1) : fields[1];
        lines.push_back({std::atof(fields[0].c_str()), std::atof(magnitude.c_str()), fields[4], fields[5]});
    }
    return lines;
}

std::vector<ExportLine> OfBand(const std::vector<ExportLine>& lines, const std::string& band) {
    std::vector<ExportLine> kept;
    for (const ExportLine& line : lines)
        if (line.band == band) kept.push_back(line);
    return kept;
}

bool SameCode(std::string a, std::string b) {
    for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : b) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return a == b;
}

// The first view of a series: its time span (or phases -0.5 to 1.5) widened by a tenth of itself
// on each side, its magnitudes by a twentieth, brighter ones up. With a period, each observation
// has two marks, at its phase within -0.5 to 0.5 and a cycle later.
struct ViewModel {
    double left = 0, right = 0, bright = 0, faint = 0;
    double period = 0, epoch = 0;  // a period of 0: the time view

    std::vector<double> Abscissae(double julianDate) const {
        if (period == 0) return {julianDate};
        const double cycles = (julianDate - epoch) / period;
        double phase = cycles - std::floor(cycles);
        if (phase >= 0.5) phase -= 1.0;
        return {phase, phase + 1.0};
    }
};

ViewModel FirstView(const std::vector<ExportLine>& series1, double period, double epoch) {
    ViewModel view;
    double tMin = series1[0].julianDate, tMax = tMin, mMin = series1[0].magnitude, mMax = mMin;
    for (const ExportLine& line : series1) {
        tMin = std::min(tMin, line.julianDate);
        tMax = std::max(tMax, line.julianDate);
        mMin = std::min(mMin, line.magnitude);
        mMax = std::max(mMax, line.magnitude);
    }
    if (period > 0) {
        tMin = -0.5;
        tMax = 1.5;
    }
    view.left = tMin - 0.1 * (tMax - tMin);
    view.right = tMax + 0.1 * (tMax - tMin);
    view.bright = mMin - 0.05 * (mMax - mMin);
    view.faint = mMax + 0.05 * (mMax - mMin);
    view.period = period;
    view.epoch = epoch;
    return view;
}

struct Mark {
    double x, y;  // client pixels, rows from the top
};

std::vector<Mark> MarksOf(const ViewModel& view, const std::vector<ExportLine>& lines) {
    std::vector<Mark> marks;
    for (const ExportLine& line : lines) {
        for (double abscissa : view.Abscissae(line.julianDate)) {
            marks.push_back({(abscissa - view.left) / (view.right - view.left) * Width,
                             (line.magnitude - view.bright) / (view.faint - view.bright) * Height});
        }
    }
    return marks;
}

bool Inside(const Mark& mark, double margin = 0.0) {
    return mark.x >= margin && mark.x < Width - margin && mark.y >= margin && mark.y < Height - margin;
}

bool NearAMark(const std::vector<Mark>& marks, int x, int y) {
    for (const Mark& mark : marks)
        if (std::fabs(x + 0.5 - mark.x) <= RingReach && std::fabs(y + 0.5 - mark.y) <= RingReach) return true;
    return false;
}

struct Snap {
    int exitStatus;
    Picture picture;
    std::string report;
};

Snap TakeSnapshot(const ScratchDirectory& dir, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{Snapshot, "--output", "picture.png"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const RunResult run = RunCommand({words, dir.path()});
    Snap snap{run.exitStatus, ReadPng(dir / "picture.png"), run.out + run.err};
    std::remove((dir / "picture.png").c_str());
    return snap;
}

// Observer=: the rings are white and lie only around the marks of the observers named (in any
// case, one or several), every mark of theirs inside the window has its ring, and the title of the
// report counts the observations of theirs with a mark in view; a code no line has draws nothing.
// In the time view, a chosen time range, and the phase view.
TEST(ObserverHighlight, RingsOnlyThatObserversMarksAndCountsThemInView) {
    struct Case {
        std::vector<std::string> options;       // after "Filter=V Star", in both pictures
        std::vector<std::string> observerWords; // after those, in the ringed picture only
        std::vector<std::string> observers;
        const char* named;                      // as the title names them
        std::vector<std::string> before;        // snapshot options before the command line
        double period, epoch;
        double timeFrom, timeTo;                // a chosen time range; 0 for the first view's
    };
    const Case cases[] = {
        {{}, {"Observer=AAM"}, {"AAM"}, "Observer AAM", {}, 0, 0, 0, 0},
        {{}, {"Observer=slq"}, {"SLQ"}, "Observer slq", {}, 0, 0, 0, 0},
        {{}, {"Observer=AAM+PLN"}, {"AAM", "PLN"}, "Observers AAM+PLN", {}, 0, 0, 0, 0},
        {{}, {"Observer=SFRA", "Observer", "=", "dubf"}, {"SFRA", "DUBF"}, "Observers SFRA+dubf", {}, 0, 0, 0, 0},
        {{}, {"Observer=NOBODY"}, {"NOBODY"}, "Observer NOBODY", {}, 0, 0, 0, 0},
        {{}, {"Observer=AAM"}, {"AAM"}, "Observer AAM", {"--time", "2454500:2456500"}, 0, 0, 2454500, 2456500},
        {{"Period=321.5", "Epoch=2452000"}, {"Observer=SLQ"}, {"SLQ"}, "Observer SLQ", {}, 321.5, 2452000, 0, 0},
    };
    ScratchDirectory dir;
    CopyFile(Fixtures + "/TUMi_1995-2017.csv", dir / "Star_1");
    const std::vector<ExportLine> v = OfBand(ReadExport(Fixtures + "/TUMi_1995-2017.csv"), "V");
    for (const Case& c : cases) {
        std::string what = c.named;
        for (const std::string& word : c.before) what += " " + word;
        std::vector<std::string> plainLine = c.before;
        plainLine.insert(plainLine.end(), {"Filter=V", "Star"});
        plainLine.insert(plainLine.end(), c.options.begin(), c.options.end());
        std::vector<std::string> ringedLine = plainLine;
        ringedLine.insert(ringedLine.end(), c.observerWords.begin(), c.observerWords.end());
        const Snap plain = TakeSnapshot(dir, plainLine);
        const Snap ringed = TakeSnapshot(dir, ringedLine);
        ASSERT_EQ(plain.exitStatus, 0) << what << ": " << plain.report;
        ASSERT_EQ(ringed.exitStatus, 0) << what << ": " << ringed.report;

        ViewModel view = FirstView(v, c.period, c.epoch);
        if (c.timeTo > 0) {
            view.left = c.timeFrom;
            view.right = c.timeTo;
        }
        std::vector<ExportLine> theirs;
        for (const ExportLine& line : v)
            for (const std::string& observer : c.observers)
                if (SameCode(line.observer, observer)) theirs.push_back(line);
        const std::vector<Mark> marks = MarksOf(view, theirs);

        int differing = 0, stray = 0, notWhite = 0;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                if (plain.picture.At(x, y) == ringed.picture.At(x, y)) continue;
                ++differing;
                if (!NearAMark(marks, x, y)) ++stray;
                if (ringed.picture.At(x, y) != White) ++notWhite;
            }
        }
        EXPECT_EQ(stray, 0) << what << ": pixels changed away from the observer's marks";
        EXPECT_EQ(notWhite, 0) << what << ": changed pixels not white";
        EXPECT_EQ(differing == 0, theirs.empty()) << what;
        for (const Mark& mark : marks) {
            if (!Inside(mark, RingReach + 1)) continue;
            bool ringed_ = false;
            for (int dy = -RingReach; dy <= RingReach && !ringed_; ++dy)
                for (int dx = -RingReach; dx <= RingReach && !ringed_; ++dx) {
                    const int x = static_cast<int>(mark.x) + dx, y = static_cast<int>(mark.y) + dy;
                    ringed_ = plain.picture.At(x, y) != ringed.picture.At(x, y);
                }
            EXPECT_TRUE(ringed_) << what << ": no ring at " << mark.x << "," << mark.y;
        }

        std::size_t inView = 0;
        for (const ExportLine& line : theirs) {
            const std::vector<Mark> both = MarksOf(view, {line});
            if (std::any_of(both.begin(), both.end(), [](const Mark& m) { return Inside(m); })) ++inView;
        }
        if (c.timeTo > 0) {
            EXPECT_LT(inView, theirs.size()) << what << ": the chosen range shows every observation";
        }
        const std::string counted = std::string(" _ ") + c.named + ": " + std::to_string(inView) +
                                    (inView == 1 ? " observation" : " observations") + " in view; ";
        EXPECT_NE(ringed.report.find(counted), std::string::npos) << what << ": " << ringed.report;
        EXPECT_EQ(plain.report.find(" _ Observer"), std::string::npos) << what << ": " << plain.report;
    }
}

struct Box {
    int left = Width, top = Height, right = -1, bottom = -1;  // inclusive
};

bool InBox(const Box& box, double x, double y) {
    return x >= box.left && x < box.right + 1 && y >= box.top && y < box.bottom + 1;
}

// Legend=on: the changed pixels are those of one framed box in a quarter of the window, holding
// every series colour (and the ring's white with an observer highlighted), in the corner whose box
// of that size has the fewest marks under it by the model.
TEST(Legend, OneFramedBoxInTheCornerWithTheFewestObservationsHoldingEverySeriesColour) {
    struct Case {
        std::vector<std::string> commandLine;
        double period, epoch;
        int series;
        bool observer;
    };
    const Case cases[] = {
        {{"Filter=V", "Star", "B", "Vis."}, 0, 0, 4, false},
        {{"Filter=V", "Star", "Period=321.5", "Epoch=2452000"}, 321.5, 2452000, 2, false},
        {{"Filter=V", "Star", "B", "Observer=AAM"}, 0, 0, 3, true},
        {{"Star"}, 0, 0, 2, false},
    };
    ScratchDirectory dir;
    CopyFile(Fixtures + "/TUMi_1995-2017.csv", dir / "Star_1");
    CopyFile(Fixtures + "/alfOri_2023.csv", dir / "Star_2");
    const std::vector<ExportLine> tumi = ReadExport(Fixtures + "/TUMi_1995-2017.csv");
    const std::vector<ExportLine> alfOri = ReadExport(Fixtures + "/alfOri_2023.csv");
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& word : c.commandLine) what += word + " ";
        std::vector<std::string> withLegend = c.commandLine;
        withLegend.push_back("Legend=on");
        const Snap plain = TakeSnapshot(dir, c.commandLine);
        const Snap legend = TakeSnapshot(dir, withLegend);
        ASSERT_EQ(plain.exitStatus, 0) << what << plain.report;
        ASSERT_EQ(legend.exitStatus, 0) << what << legend.report;

        Box box;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (plain.picture.At(x, y) != legend.picture.At(x, y)) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
        ASSERT_GE(box.right, box.left) << what << ": the legend changed nothing";
        EXPECT_TRUE(box.right < Width / 2 || box.left >= Width / 2) << what << ": the box spans the middle";
        EXPECT_TRUE(box.bottom < Height / 2 || box.top >= Height / 2) << what << ": the box spans the middle";
        // One frame around it: its outline is of one colour.
        const Rgb frame = legend.picture.At(box.left, box.top);
        int offFrame = 0;
        for (int x = box.left; x <= box.right; ++x)
            offFrame += (legend.picture.At(x, box.top) != frame) + (legend.picture.At(x, box.bottom) != frame);
        for (int y = box.top; y <= box.bottom; ++y)
            offFrame += (legend.picture.At(box.left, y) != frame) + (legend.picture.At(box.right, y) != frame);
        EXPECT_EQ(offFrame, 0) << what << ": the changed pixels are not one framed box";

        std::vector<Rgb> wanted;
        for (int k = 1; k <= c.series; ++k) wanted.push_back(SeriesColour(k));
        if (c.observer) wanted.push_back(White);
        for (const Rgb& colour : wanted) {
            bool found = false;
            for (int y = box.top; y <= box.bottom && !found; ++y)
                for (int x = box.left; x <= box.right && !found; ++x) found = legend.picture.At(x, y) == colour;
            EXPECT_TRUE(found) << what << ": no " << Describe(colour) << " in the legend";
        }

        // The series as the command line makes them: the band of the option, then the band words,
        // then file 2 whole; the first view is that of series 1.
        const bool banded = c.commandLine[0] == "Filter=V";
        std::vector<std::vector<ExportLine>> series{banded ? OfBand(tumi, "V") : tumi};
        for (const char* band : {"B", "Vis."})
            if (std::find(c.commandLine.begin(), c.commandLine.end(), band) != c.commandLine.end())
                series.push_back(OfBand(tumi, band));
        series.push_back(alfOri);
        ASSERT_EQ(static_cast<int>(series.size()), c.series) << what;
        const ViewModel view = FirstView(series[0], c.period, c.epoch);
        std::vector<Mark> marks;
        for (const std::vector<ExportLine>& lines : series) {
            const std::vector<Mark> more = MarksOf(view, lines);
            marks.insert(marks.end(), more.begin(), more.end());
        }
        // The same box in each corner, as far from its edges.
        const int w = box.right - box.left, h = box.bottom - box.top;
        const int gapX = std::min(box.left, Width - 1 - box.right), gapY = std::min(box.top, Height - 1 - box.bottom);
        const Box corners[4] = {{gapX, gapY, gapX + w, gapY + h},
                                {Width - 1 - gapX - w, gapY, Width - 1 - gapX, gapY + h},
                                {gapX, Height - 1 - gapY - h, gapX + w, Height - 1 - gapY},
                                {Width - 1 - gapX - w, Height - 1 - gapY - h, Width - 1 - gapX, Height - 1 - gapY}};
        auto under = [&](const Box& b) {
            return std::count_if(marks.begin(), marks.end(), [&](const Mark& m) { return InBox(b, m.x, m.y); });
        };
        const auto chosen = under(box);
        for (const Box& corner : corners)
            EXPECT_LE(chosen, under(corner)) << what << ": a corner at " << corner.left << "," << corner.top
                                             << " has fewer observations under it";
        EXPECT_EQ(legend.report, plain.report) << what << ": the legend changed the title";
    }
}

}  // namespace
