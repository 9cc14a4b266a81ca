// The batched scene against the recording GL: it draws what the literal list draws (the same
// segments and triangles in the same state, runs of one state in any order inside the run, text in
// order), leaves out only what lies wholly outside the projection shown, journals the same codes,
// and a paint of the same scene under the same projection draws the kept picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "base/block_sizes.h"
#include "draw/font_palette.h"
#include "draw/journal.h"
#include "draw/literal_painter.h"
#include "draw/primitives.h"
#include "draw/scene.h"
#include "support/gl_recorder.h"
#include "support/program_reset.h"

namespace {

using Points = std::vector<std::array<float, 2>>;

DrawStyle Style(int32_t colour, int32_t stipple = 1, int32_t lineWidth = 1, int32_t grid = 0) {
    return DrawStyle{colour, stipple, grid, 3, 0, lineWidth};
}

constexpr UnitRect Whole{0.0, 4095.0, 0.0, 4095.0};
constexpr Viewport Window{0, 0, 788, 546};

// One drawn piece in the state it is drawn with: a segment, a triangle, or another primitive whole.
struct Atom {
    GLenum mode;
    Points vertices;
    glrec::Colour colour;
    float width;     // lines only; 0 otherwise
    bool stippled;   // lines only
    GLint factor;    // while stippled
    GLushort pattern;

    bool SameState(const Atom& o) const {
        return colour == o.colour && width == o.width && stippled == o.stippled && factor == o.factor &&
               pattern == o.pattern;
    }
    bool operator<(const Atom& o) const {
        return std::tie(mode, vertices, width, stippled, factor, pattern) <
               std::tie(o.mode, o.vertices, o.width, o.stippled, o.factor, o.pattern);
    }
    bool operator==(const Atom& o) const { return mode == o.mode && vertices == o.vertices && SameState(o); }
};

Atom AtomOf(const glrec::Primitive& p, GLenum mode, Points vertices) {
    const bool line = mode == GL_LINES || mode == GL_LINE_STRIP;
    const bool stippled = line && p.stippleEnabled;
    return Atom{mode,
                std::move(vertices),
                p.colour,
                line ? p.lineWidth : 0.0f,
                stippled,
                stippled ? p.stippleFactor : GLint{0},
                stippled ? p.stipplePattern : GLushort{0}};
}

// Two-point strips and GL_LINES as segments, four-corner polygons and triangles as triangles (a
// polygon as its fan), anything else whole.
std::vector<Atom> Atoms(const std::vector<glrec::Primitive>& primitives) {
    std::vector<Atom> atoms;
    for (const glrec::Primitive& p : primitives) {
        const Points& v = p.vertices;
        if (p.mode == GL_LINES || (p.mode == GL_LINE_STRIP && v.size() == 2)) {
            for (std::size_t i = 0; i + 1 < v.size(); i += 2) atoms.push_back(AtomOf(p, GL_LINES, {v[i], v[i + 1]}));
        } else if (p.mode == GL_POLYGON && v.size() == 4) {
            atoms.push_back(AtomOf(p, GL_TRIANGLES, {v[0], v[1], v[2]}));
            atoms.push_back(AtomOf(p, GL_TRIANGLES, {v[0], v[2], v[3]}));
        } else if (p.mode == GL_TRIANGLES) {
            for (std::size_t i = 0; i + 2 < v.size(); i += 3) atoms.push_back(AtomOf(p, GL_TRIANGLES, {v[i], v[i + 1], v[i + 2]}));
        } else {
            atoms.push_back(AtomOf(p, p.mode, v));
        }
    }
    return atoms;
}

// Runs of one colour, each sorted: with nothing blended, the order inside a run cannot show.
std::vector<std::vector<Atom>> Runs(const std::vector<Atom>& atoms) {
    std::vector<std::vector<Atom>> runs;
    for (const Atom& a : atoms) {
        if (runs.empty() || runs.back().front().colour != a.colour) runs.emplace_back();
        runs.back().push_back(a);
    }
    for (auto& run : runs) std::sort(run.begin(), run.end());
    return runs;
}

class BatchedSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramForTests();
        BuildFontAndPalette();
    }
    void TearDown() override { UseScenePainter(ScenePainter::Literal); }

    static std::vector<int32_t> JournalCodes() {
        std::vector<int32_t> codes;
        for (int32_t i = 0; i < ::Journal().journalLength; ++i) codes.push_back(JournalCodeAt(i));
        return codes;
    }

    // Paints with a fresh record and returns what reached GL outside any list.
    static const glrec::ListRecord& Paint(const UnitRect& shown = Whole, const Viewport& viewport = Window) {
        glrec::Reset();
        PaintScene(shown, viewport);
        return glrec::Immediate();
    }
};

// Grid lines in two colours, a stippled strip of three points, a wide segment, crosses, text,
// then a series: diamonds and joining segments of one colour, a triangle, and its number.
void ComposeMixedScene() {
    const Vertex grid[2][2] = {{{100, -4095}, {100, 8190}}, {{-4095, 700}, {8190, 700}}};
    DrawPolyline(grid[0], 2, Style(9, 1, 1, 1));
    DrawPolyline(grid[1], 2, Style(9, 1, 1, 1));
    DrawPolyline(grid[1], 2, Style(35));
    const Vertex strip[] = {{10, 10}, {200, 300}, {400, 10}};
    DrawPolyline(strip, 3, Style(13, 3));
    DrawPolyline(strip, 2, Style(13, 4));
    DrawPolyline(strip + 1, 2, Style(13, 1, 3));
    const Vertex centres[] = {{500, 500}, {900, 600}};
    DrawCrosses(centres, 2, Style(6));
    DrawText(Vertex{40, 700}, 5, "12.50", DrawStyle{2, 1, 0, 4, 0, 1}, 1.3f);
    Vertex at{1000, 1000};
    for (int i = 0; i < 12; ++i) {
        const Vertex next{at.x + 30.0f, at.y + static_cast<float>((i * 37) % 50)};
        if (i % 4 == 0) {
            const Vertex diamond[] = {{next.x + 8, next.y}, {next.x, next.y + 8}, {next.x - 8, next.y}, {next.x, next.y - 8}};
            FillPolygon(diamond, 4, Style(7));
        } else {
            const Vertex segment[] = {at, next};
            DrawPolyline(segment, 2, Style(7));
        }
        at = next;
    }
    const Vertex triangle[] = {{1500, 1500}, {1600, 1500}, {1550, 1600}};
    FillPolygon(triangle, 3, Style(7));
    DrawText(at, 4, "   1", Style(7), 1.3f);
}

TEST_F(BatchedSceneTest, DrawsWhatTheLiteralListDrawsAndJournalsTheSame) {
    OpenSceneList();
    ComposeMixedScene();
    CloseSceneList();
    const std::vector<int32_t> literalJournal = JournalCodes();
    const std::vector<glrec::Primitive> literal = glrec::List(SceneList).primitives;
    const std::vector<glrec::TextCall> literalTexts = glrec::List(SceneList).texts;

    UseScenePainter(ScenePainter::Batched);
    glrec::Reset();
    OpenSceneList();
    ComposeMixedScene();
    CloseSceneList();
    EXPECT_EQ(JournalCodes(), literalJournal);
    EXPECT_EQ(::Journal().sceneJournalLength, static_cast<int32_t>(literalJournal.size()));
    EXPECT_FALSE(glrec::ListExists(SceneList)) << "the batched scene compiles no list";
    EXPECT_EQ(glrec::Immediate().primitives.size(), 0u) << "nothing is drawn before the paint";

    const glrec::ListRecord& painted = Paint();
    EXPECT_EQ(Runs(Atoms(painted.primitives)), Runs(Atoms(literal)));
    ASSERT_EQ(painted.texts.size(), literalTexts.size());
    for (std::size_t i = 0; i < literalTexts.size(); ++i) {
        EXPECT_EQ(painted.texts[i].bytes, literalTexts[i].bytes);
        EXPECT_EQ(painted.texts[i].listBase, literalTexts[i].listBase);
        EXPECT_EQ(painted.texts[i].colour, literalTexts[i].colour);
        EXPECT_EQ(painted.texts[i].translate, literalTexts[i].translate);
        EXPECT_EQ(painted.texts[i].scale, literalTexts[i].scale);
    }
    // The series' nine segments and three diamonds (18 vertices each way) reach GL in as few draws
    // as the draw chunk allows: one each, unless the chunks are tiny.
    const glrec::Colour series = glrec::ColourOf(Palette[7]);
    const int draws = static_cast<int>((18 + DrawChunkVertices - 1) / DrawChunkVertices);
    EXPECT_EQ(glrec::CountPrimitives(painted.primitives, GL_LINES, series), draws);
    EXPECT_EQ(glrec::CountPrimitives(painted.primitives, GL_TRIANGLES, series), draws);
    EXPECT_EQ(glrec::CountPrimitives(painted.primitives, GL_POLYGON, series), 1);
    // What the list leaves set, the paint leaves set: the overlay is drawn in that state.
    EXPECT_EQ(glrec::Current().lineWidth, 1.0f);
    EXPECT_FALSE(glrec::Current().stippleEnabled);
}

// Series as the composition draws them, each segment from an observation back to the one before:
// runs that follow each other, runs broken by a diamond, a run that changes colour, a segment that
// goes back over the last, and one whose point has the bits of the NaN that marks a chain. Every segment
// reaches GL as given, in the literal list's colours.
TEST_F(BatchedSceneTest, SegmentsThatJoinDrawTheSegmentsGiven) {
    float mark = 0;
    const uint32_t markBits = 0x7FC5A5A5u;
    std::memcpy(&mark, &markBits, sizeof mark);
    const std::vector<std::vector<Vertex>> runs = {
        {{10, 10}, {20, 30}, {30, 10}, {40, 50}},
        {{100, 100}, {110, 90}},
        {{110, 90}, {120, 95}, {110, 90}},
        {{300, 300}, {mark, mark}, {320, 300}, {330, 310}},
    };
    auto compose = [&] {
        int colour = 5;
        for (const std::vector<Vertex>& run : runs) {
            const Vertex start[] = {{run[0].x + 8, run[0].y}, {run[0].x, run[0].y + 8}, {run[0].x - 8, run[0].y},
                                    {run[0].x, run[0].y - 8}};
            FillPolygon(start, 4, Style(colour));
            for (std::size_t i = 1; i < run.size(); ++i) {
                const Vertex segment[] = {run[i], run[i - 1]};
                DrawPolyline(segment, 2, Style(colour));
            }
            colour += run.size() == 3 ? 1 : 0;
        }
    };
    auto segmentBits = [](const std::vector<glrec::Primitive>& primitives) {
        std::vector<std::vector<uint32_t>> segments;
        for (const glrec::Primitive& p : primitives) {
            if (p.mode != GL_LINES && p.mode != GL_LINE_STRIP) continue;
            for (std::size_t i = 0; i + 1 < p.vertices.size(); i += 2) {
                std::vector<uint32_t> bits(4);
                std::memcpy(bits.data(), p.vertices[i].data(), 8);
                std::memcpy(bits.data() + 2, p.vertices[i + 1].data(), 8);
                segments.push_back(bits);
            }
        }
        std::sort(segments.begin(), segments.end());
        return segments;
    };
    OpenSceneList();
    compose();
    CloseSceneList();
    const std::vector<glrec::Primitive> literal = glrec::List(SceneList).primitives;

    UseScenePainter(ScenePainter::Batched);
    OpenSceneList();
    compose();
    CloseSceneList();
    const glrec::ListRecord& painted = Paint(Whole, Window);
    EXPECT_EQ(segmentBits(painted.primitives), segmentBits(literal));
    EXPECT_EQ(segmentBits(literal).size(), 9u);
    std::vector<Atom> drawn = Atoms(painted.primitives);
    std::vector<Atom> given = Atoms(literal);
    auto hasMark = [](const Atom& a) { return std::any_of(a.vertices.begin(), a.vertices.end(), [](const auto& v) { return std::isnan(v[0]); }); };
    drawn.erase(std::remove_if(drawn.begin(), drawn.end(), hasMark), drawn.end());
    given.erase(std::remove_if(given.begin(), given.end(), hasMark), given.end());
    EXPECT_EQ(Runs(drawn), Runs(given)) << "each segment and diamond in its colour and state";
}

struct CullCase {
    const char* name;
    std::vector<Vertex> segment;  // two points, or four corners of a polygon
    bool drawn;
};

void PrintTo(const CullCase& c, std::ostream* out) { *out << c.name; }

class Culling : public BatchedSceneTest, public ::testing::WithParamInterface<CullCase> {};

// Shown: 0..1000 both ways over 100 x 100 pixels, so 10 units a pixel.
TEST_P(Culling, LeavesOutOnlyWhatLiesWhollyOutside) {
    const CullCase& c = GetParam();
    UseScenePainter(ScenePainter::Batched);
    OpenSceneList();
    if (c.segment.size() == 2) {
        DrawPolyline(c.segment.data(), 2, Style(7));
    } else {
        FillPolygon(c.segment.data(), 4, Style(7));
    }
    CloseSceneList();
    const glrec::ListRecord& painted = Paint(UnitRect{0, 1000, 0, 1000}, Viewport{0, 0, 100, 100});
    std::size_t vertices = 0;
    for (const glrec::Primitive& p : painted.primitives) vertices += p.vertices.size();
    EXPECT_EQ(vertices > 0, c.drawn);
    // Whatever the view, every primitive is drawn under a projection GL refused.
    Paint(UnitRect{0, 0, 0, 1000}, Viewport{0, 0, 100, 100});
    EXPECT_GT(glrec::Immediate().primitives.size(), 0u);
}

const float NaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, Culling,
    ::testing::Values(CullCase{"inside", {{100, 100}, {200, 200}}, true},
                      CullCase{"wholly_left", {{-300, 100}, {-50, 900}}, false},
                      CullCase{"wholly_above", {{100, 1100}, {900, 1050}}, false},
                      CullCase{"within_the_margin", {{-30, 100}, {-20, 900}}, true},
                      CullCase{"across_the_left_edge", {{-300, 100}, {10, 900}}, true},
                      CullCase{"across_the_view_ends_outside", {{-300, 500}, {1300, 500}}, true},
                      CullCase{"corner_to_corner_outside", {{-500, 500}, {500, -500}}, true},
                      CullCase{"not_a_number", {{NaN, 100}, {-500, 100}}, true},
                      CullCase{"diamond_wholly_right", {{1108, 500}, {1100, 508}, {1092, 500}, {1100, 492}}, false},
                      CullCase{"diamond_over_the_bottom", {{508, 2}, {500, 10}, {492, 2}, {500, -6}}, true}),
    [](const ::testing::TestParamInfo<CullCase>& c) { return std::string(c.param.name); });

TEST_F(BatchedSceneTest, AnUnchangedPaintDrawsTheKeptPicture) {
    UseScenePainter(ScenePainter::Batched);
    OpenSceneList();
    ComposeMixedScene();
    CloseSceneList();
    struct PaintCase {
        const char* what;
        UnitRect shown;
        Viewport viewport;
        bool rebuildFirst;
        bool kept;
    };
    const UnitRect moved{-300.0, 3795.0, 0.0, 4095.0};
    const PaintCase cases[] = {
        {"first paint", Whole, Window, false, false},
        {"the same again", Whole, Window, false, true},
        {"another projection", moved, Window, false, false},
        {"that one again", moved, Window, false, true},
        {"another viewport", moved, Viewport{0, 0, 700, 500}, false, false},
        {"a rebuilt scene", moved, Viewport{0, 0, 700, 500}, true, false},
        {"the rebuilt scene again", moved, Viewport{0, 0, 700, 500}, false, true},
    };
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rebuildFirst) {
            OpenSceneList();
            ComposeMixedScene();
            CloseSceneList();
        }
        const glrec::ListRecord& painted = Paint(c.shown, c.viewport);
        EXPECT_EQ(glrec::CountCalls(painted, "glClear"), 1);
        EXPECT_EQ(glrec::CountCalls(painted, "glDrawPixels"), c.kept ? 1 : 0);
        EXPECT_EQ(painted.primitives.empty(), c.kept);
        EXPECT_EQ(glrec::CountCalls(painted, "glReadPixels"), c.kept ? 0 : 1) << "a drawn picture is kept";
    }
    // The literal path replays its list at every paint.
    UseScenePainter(ScenePainter::Literal);
    OpenSceneList();
    ComposeMixedScene();
    CloseSceneList();
    for (int i = 0; i < 2; ++i) {
        const glrec::ListRecord& painted = Paint();
        EXPECT_EQ(glrec::CountCalls(painted, "glCallList"), 1);
        EXPECT_EQ(glrec::CountCalls(painted, "glDrawPixels"), 0);
    }
}

}  // namespace
