// Shared by the plot suites: observations placed in the pool the way the loader leaves them, a
// fresh state with the first size's window, and the scene list read back in its parts.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "draw/font_palette.h"
#include "draw/journal.h"
#include "draw/literal_painter.h"
#include "draw/primitives.h"
#include "draw/scene.h"
#include "plot/overlay.h"
#include "support/gl_recorder.h"
#include "support/platform_double.h"
#include "support/program_reset.h"

namespace plottest {

struct Observation {
    double time;
    double magnitude;
};
using Series = std::vector<Observation>;

// Series 1 first, then the others, in one pair of columns; seriesStart, the counts and the vertex
// scratch as the loader sets them (the same requests, so the arrays have the loader's sizes).
inline void PlaceSeries(PlotState& state, const std::vector<Series>& series) {
    int32_t total = 0;
    for (const Series& s : series) total += static_cast<int32_t>(s.size());
    PoolIndex second = 0;
    state.timeBase = RequestArray(total + 5, ObservationColumns, second);
    state.magnitudeBase = second;
    int32_t i = 0;
    state.seriesStart[1] = 0;
    for (std::size_t k = 0; k < series.size(); ++k) {
        for (const Observation& o : series[k]) {
            *PoolDouble(state.timeBase + i) = o.time;
            *PoolDouble(state.magnitudeBase + i) = o.magnitude;
            ++i;
        }
        state.seriesStart[k + 2] = i;
    }
    state.seriesCount = static_cast<int32_t>(series.size());
    state.vertexBase = RequestArray(2 * total + 6, VertexScratch, second);
    state.pointCount = state.visibleCount = state.seriesStart[2];
    state.visibleFirst = 0;
}

// A hand-made magnitude axis: magnitude 10 at 300 units and 1000 units a magnitude, lines every
// half magnitude, labels of 4 characters with one decimal, and time labels of 10.
inline void SetHandMadeMagnitudeAxis(PlotState& state) {
    state.axisOrigin[1] = 10.0;
    state.axisOffset[1] = 300;
    state.tickStep[1] = 0.5;
    state.tickSpacing[1] = 500.0;
    state.axisScale[1] = 1000.0;
    state.labelLength[0] = 10;
    state.labelLength[1] = 4;
    state.labelDecimals[1] = 1;
}

// A hand-made layout: whole days 400 units apart from day 41500 at 0 on the time axis, and the
// hand-made magnitude axis.
inline void SetHandMadeLayout(PlotState& state) {
    state.axisOrigin[0] = 41500.0;
    state.axisOffset[0] = 0;
    state.tickStep[0] = 1.0;
    state.tickSpacing[0] = 400.0;
    state.axisScale[0] = 400.0;
    SetHandMadeMagnitudeAxis(state);
}

inline glrec::Colour PaletteColour(int index) { return glrec::ColourOf(Palette[index]); }

// A fresh recording GL, pool and state: the loader's defaults and a first size that made the
// window 0..width across and 0..height up, text unstretched.
class SceneTest : public ::testing::Test {
protected:
    PlotState& state = plotState;

    void SetUp() override {
        ResetProgramForTests();
        BuildFontAndPalette();
        state.joinGap[0] = 0.04;
        state.joinGap[1] = 3.0;
        state.curveColour = 4;
        state.animationStep = 0.002;
        state.animationHalfWidth = -1.0;
        SetWindow(4095.0, 4095.0);
        state.aspectRatio = 1.0f;
    }

    void SetWindow(double width, double height) { state.unitWindow = UnitRect{0.0, width, 0.0, height}; }
};

// The scene list in its parts, told apart by their geometry: grid lines run one window beyond each
// edge, the rest (centre mark, segments, diamonds) do not. Series primitives follow the grid.
struct SceneParts {
    std::vector<glrec::Primitive> timeLines;       // vertical grid lines, in drawing order
    std::vector<glrec::Primitive> magnitudeLines;  // horizontal grid lines, in drawing order
    std::vector<glrec::Primitive> others;          // centre mark, segments and diamonds, in order
    std::vector<glrec::TextCall> dates;            // turned texts
    std::vector<glrec::TextCall> upright;          // magnitude labels, then the series numbers
};

inline bool Near(float a, double b) { return std::fabs(a - b) < 1e-3; }

inline SceneParts ReadScene(const UnitRect& window) {
    const double width = window.right - window.left;
    const double height = window.top - window.bottom;
    SceneParts parts;
    const glrec::ListRecord& list = glrec::List(SceneList);
    for (const glrec::Primitive& p : list.primitives) {
        bool twoPoints = p.mode == GL_LINE_STRIP && p.vertices.size() == 2;
        if (twoPoints && p.vertices[0][0] == p.vertices[1][0] && Near(std::fabs(p.vertices[0][1] - p.vertices[1][1]), 3 * height)) {
            parts.timeLines.push_back(p);
        } else if (twoPoints && p.vertices[0][1] == p.vertices[1][1] &&
                   Near(std::fabs(p.vertices[0][0] - p.vertices[1][0]), 3 * width)) {
            parts.magnitudeLines.push_back(p);
        } else {
            parts.others.push_back(p);
        }
    }
    for (const glrec::TextCall& t : list.texts) {
        (t.listBase == VerticalListOffset ? parts.dates : parts.upright).push_back(t);
    }
    return parts;
}

inline int CountMode(const std::vector<glrec::Primitive>& primitives, GLenum mode) {
    int count = 0;
    for (const glrec::Primitive& p : primitives) count += p.mode == mode ? 1 : 0;
    return count;
}

// The date of a day number (day 0 = 31/12/1899) by the civil-from-days rule, written the way the
// labels are: "%2d/%2d/%4d".
inline std::string CivilDate(long dayNumber) {
    long z = dayNumber + 693900;  // days since 01/03/0000
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    long d = doy - (153 * mp + 2) / 5 + 1;
    long m = mp < 10 ? mp + 3 : mp - 9;
    char text[80];
    std::snprintf(text, sizeof text, "%2ld/%2ld/%4ld", d, m, y + (m <= 2 ? 1 : 0));
    return text;
}

}  // namespace plottest
