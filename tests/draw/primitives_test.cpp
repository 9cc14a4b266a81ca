// The drawing primitives against the recording GL: the state each sets and leaves behind, their
// geometry, the journal, and the calls the scene list leaves out.
#include "draw/journal.h"
#include "draw/literal_painter.h"
#include "draw/primitives.h"
#include "draw/scene.h"

#include "draw/font_palette.h"
#include "support/gl_recorder.h"
#include "support/program_reset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

using Points = std::vector<std::array<float, 2>>;

// Draws with the primitives between OpenSceneList and CloseSceneList, then reads the recorded
// scene list back and checks state, geometry, call order and journal codes. Scene gives the
// strips, polygons and crosses compiled into the list itself; Flatten replays the list, which is
// needed to see glyph strips and the state they inherit. The later tests concern state calls left
// out inside the list when the value is already in force. They count calls, and finally compare
// random scenes drawn with and without the leaving out.
DrawStyle Style(int32_t colour, int32_t stipple = 1, int32_t lineWidth = 1) {
    return DrawStyle{colour, stipple, 0, 3, 0, lineWidth};
}

// Shared by most tests, which draw its first 0 to 3 points; a count above 3 would read past the
// end.
const Vertex Line[] = {{100, 200}, {300, 400}, {500, 200}};

class PrimitivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramForTests();
        BuildFontAndPalette();
    }
    // The last test turns the leaving out off, and a failed assertion could end it there. Turning
    // it on again here keeps the tests that count calls from seeing the wrong setting.
    void TearDown() override { SkipRepeatedStateCalls(true); }

    // Glyph strips are missing from this, since they belong to the font lists the scene calls.
    static const std::vector<glrec::Primitive>& Scene() { return glrec::List(SceneList).primitives; }
    // Goes up to the current length, so primitives drawn after the list was closed are included.
    static std::vector<int32_t> JournalCodes() {
        std::vector<int32_t> codes;
        for (int32_t i = 0; i < ::Journal().journalLength; ++i) codes.push_back(JournalCodeAt(i));
        return codes;
    }
};

// Factor and pattern are compared only when enabled is true; the zeros of kind 1 are not checked.
struct StippleCase {
    int32_t kind;
    bool enabled;
    GLint factor;
    GLushort pattern;
};

class PolylineStipple : public PrimitivesTest, public ::testing::WithParamInterface<StippleCase> {};

TEST_P(PolylineStipple, SetsTheKindsPattern) {
    const StippleCase& c = GetParam();
    OpenSceneList();
    DrawPolyline(Line, 3, Style(13, c.kind));
    CloseSceneList();
    // Three points must stay one strip, so that a dash pattern runs on through the corner instead
    // of restarting.
    ASSERT_EQ(Scene().size(), 1u);
    const glrec::Primitive& p = Scene()[0];
    EXPECT_EQ(p.mode, static_cast<GLenum>(GL_LINE_STRIP));
    EXPECT_EQ(p.vertices, (Points{{100, 200}, {300, 400}, {500, 200}}));
    ASSERT_TRUE(p.stippleKnown);
    EXPECT_EQ(p.stippleEnabled, c.enabled);
    if (c.enabled) {
        EXPECT_EQ(p.stippleFactor, c.factor);
        EXPECT_EQ(p.stipplePattern, c.pattern);
    }
    EXPECT_EQ(p.colour, glrec::ColourOf(Palette[13]));
    EXPECT_EQ(p.lineWidth, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PolylineStipple, ::testing::Values(
    StippleCase{1, false, 0, 0}, StippleCase{2, true, 1, 0xCCCC}, StippleCase{3, true, 2, 0xF0F0},
    StippleCase{4, true, 2, 0xFF00}));

// All four state calls appear because a new list starts with nothing known. The pattern is set
// before stippling is enabled, and all state comes before glBegin, inside which these calls other
// than the colour are not allowed.
TEST_F(PrimitivesTest, PolylineCallsInTheirOrder) {
    OpenSceneList();
    DrawPolyline(Line, 2, Style(13, 3, 2));
    CloseSceneList();
    std::vector<std::string> names;
    for (const auto& call : glrec::List(SceneList).calls) names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"glLineStipple", "glEnable", "glLineWidth", "glColor3fv",
                                               "glBegin", "glVertex2fv", "glVertex2fv", "glEnd"}));
}

// GL rejects a line width of 0, so a thinner line is suggested by halving the colour instead: blue
// 15 of 15 in entry 8 becomes 0.5. Widths 1 and 3 keep the full colour.
TEST_F(PrimitivesTest, WidthZeroIsWidthOneAtHalfIntensity) {
    OpenSceneList();
    DrawPolyline(Line, 2, Style(8, 1, 0));
    DrawPolyline(Line, 2, Style(8, 1, 1));
    DrawPolyline(Line, 2, Style(8, 1, 3));
    CloseSceneList();
    ASSERT_EQ(Scene().size(), 3u);
    const glrec::Colour full = glrec::ColourOf(Palette[8]);
    EXPECT_EQ(Scene()[0].colour, (glrec::Colour{full[0] * 0.5f, full[1] * 0.5f, full[2] * 0.5f}));
    EXPECT_EQ(Scene()[0].lineWidth, 1.0f);
    EXPECT_EQ(Scene()[1].colour, full);
    EXPECT_EQ(Scene()[1].lineWidth, 1.0f);
    EXPECT_EQ(Scene()[2].lineWidth, 3.0f);
}

// The same style goes to all four primitives. With the flag set the polyline takes palette entry
// 4, while the polygon, the cross and the text keep entry 35.
TEST_F(PrimitivesTest, GridColourAppliesToPolylinesOnly) {
    DrawStyle style = Style(35);
    style.useGridColour = 1;
    const Vertex anchor{1000, 1000};
    OpenSceneList();
    DrawPolyline(Line, 3, style);
    FillPolygon(Line, 3, style);
    DrawCrosses(Line, 1, style);
    DrawText(anchor, 1, "7", style, 1.0f);
    CloseSceneList();
    // Flatten is needed here, as the strip of the "7" is in a font list and not in the scene's own
    // primitives.
    const auto drawn = glrec::Flatten(SceneList);
    ASSERT_EQ(drawn.size(), 4u);  // the "7" is one strip
    EXPECT_EQ(drawn[0].colour, glrec::ColourOf(Palette[4]));
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(drawn[i].colour, glrec::ColourOf(Palette[35])) << i;
}

// Stippling stays on in GL until it is disabled, so kind 1 has to turn it off and not merely set
// no pattern.
TEST_F(PrimitivesTest, ASolidLineAfterADashedOneIsNotStippled) {
    OpenSceneList();
    DrawPolyline(Line, 3, Style(13, 3));
    DrawPolyline(Line, 3, Style(13, 1));
    CloseSceneList();
    ASSERT_EQ(Scene().size(), 2u);
    EXPECT_TRUE(Scene()[0].stippleEnabled);
    EXPECT_FALSE(Scene()[1].stippleEnabled);
}

// A count of zero is not a reason to return early: each call still makes its glBegin and glEnd
// pair and adds a journal code. Polygons are journalled with the same code as polylines.
TEST_F(PrimitivesTest, CountZeroStillDrawsAnEmptyPairAndJournals) {
    OpenSceneList();
    DrawPolyline(Line, 0, Style(13));
    FillPolygon(Line, 0, Style(13));
    CloseSceneList();
    ASSERT_EQ(Scene().size(), 2u);
    EXPECT_TRUE(Scene()[0].vertices.empty());
    EXPECT_TRUE(Scene()[1].vertices.empty());
    EXPECT_EQ(JournalCodes(), (std::vector<int32_t>{JournalLines, JournalLines}));
}

TEST_F(PrimitivesTest, FillPolygonSetsColourOnly) {
    OpenSceneList();
    DrawPolyline(Line, 3, Style(13, 4, 5));
    // Asks for stipple kind 2 and width 0, neither of which may take effect: pattern 0xFF00 and
    // width 5 from the polyline stay in force.
    FillPolygon(Line, 3, Style(20, 2, 0));
    CloseSceneList();
    ASSERT_EQ(Scene().size(), 2u);
    const glrec::Primitive& fill = Scene()[1];
    EXPECT_EQ(fill.mode, static_cast<GLenum>(GL_POLYGON));
    EXPECT_EQ(fill.colour, glrec::ColourOf(Palette[20])) << "no half intensity for fills";
    EXPECT_TRUE(fill.stippleEnabled) << "the polygon leaves stippling as it was";
    EXPECT_EQ(fill.stipplePattern, 0xFF00);
    EXPECT_EQ(fill.lineWidth, 5.0f);
}

TEST_F(PrimitivesTest, CrossesAreOneJournalledPrimitiveOfTwoArmsEach) {
    // The fractional centre shows that positions are not rounded to whole units.
    const Vertex centres[] = {{1000, 2000}, {1500.5f, 2500}, {0, 0}};
    OpenSceneList();
    DrawPolyline(Line, 2, Style(13, 2, 3));
    DrawCrosses(centres, 3, Style(9));
    CloseSceneList();
    ASSERT_EQ(Scene().size(), 2u);
    const glrec::Primitive& crosses = Scene()[1];
    EXPECT_EQ(crosses.mode, static_cast<GLenum>(GL_LINES));
    // Each arm reaches 40 units either way, the horizontal one first: 1500.5 gives 1460.5 to
    // 1540.5. Three centres make 12 vertices in a single GL_LINES pair.
    EXPECT_EQ(crosses.vertices,
              (Points{{960, 2000}, {1040, 2000}, {1000, 1960}, {1000, 2040}, {1460.5f, 2500}, {1540.5f, 2500},
                      {1500.5f, 2460}, {1500.5f, 2540}, {-40, 0}, {40, 0}, {0, -40}, {0, 40}}));
    EXPECT_FALSE(crosses.stippleEnabled);
    EXPECT_EQ(crosses.lineWidth, 3.0f) << "crosses keep the width last set";
    EXPECT_EQ(crosses.colour, glrec::ColourOf(Palette[9]));
    // One code for the whole call, however many centres it has.
    EXPECT_EQ(JournalCodes(), (std::vector<int32_t>{JournalLines, JournalCrosses}));
}

// Origin is the translation and scale the factor in force when the glyph lists are called, both in
// the scene's units.
struct TextCase {
    int32_t fontSize;
    int32_t vertical;
    float aspect;
    std::array<float, 2> origin;  // for the anchor (1000, 2000)
    std::array<float, 2> scale;
};

class TextPlacement : public PrimitivesTest, public ::testing::WithParamInterface<TextCase> {};

// Level text starts two widths left of the anchor and two heights below: size 1 gives 1000 - 2 * 7
// = 986 and 2000 - 2 * 9 = 1982. Turned text starts 1.6 widths to the right, 1000 + 1.6 * 7 =
// 1011.2. The aspect stretches the y scale in both, but moves the origin only for turned text:
// size 3 at 1.5 gives 2000 - 2 * 15 * 1.5 = 1955.
TEST_P(TextPlacement, OriginAndScale) {
    const TextCase& c = GetParam();
    DrawStyle style = Style(1);
    style.fontSize = c.fontSize;
    style.vertical = c.vertical;
    OpenSceneList();
    DrawText(Vertex{1000, 2000}, 3, "1.5", style, c.aspect);
    CloseSceneList();
    const auto& texts = glrec::List(SceneList).texts;
    ASSERT_EQ(texts.size(), 1u);
    // Turned text uses the same bytes; the list base alone selects the turned glyphs.
    EXPECT_EQ(texts[0].listBase, c.vertical != 0 ? static_cast<GLuint>(VerticalListOffset) : 0u);
    EXPECT_EQ(texts[0].bytes, "1.5");
    // Compared to within float rounding, since factors such as 4.2 and 1.6 have no exact binary
    // form.
    EXPECT_FLOAT_EQ(texts[0].translate[0], c.origin[0]);
    EXPECT_FLOAT_EQ(texts[0].translate[1], c.origin[1]);
    EXPECT_FLOAT_EQ(texts[0].scale[0], c.scale[0]);
    EXPECT_FLOAT_EQ(texts[0].scale[1], c.scale[1]);
    EXPECT_FALSE(texts[0].stippleEnabled);
    EXPECT_EQ(texts[0].colour, glrec::ColourOf(Palette[1]));
}

// Heights 9 11 15 16 and widths 7 9 12 14 by row; size 5 uses row 3 at 1/0.7 times the size.
INSTANTIATE_TEST_SUITE_P(Sizes, TextPlacement, ::testing::Values(
    TextCase{1, 0, 1.0f, {986, 1982}, {3.5f, 4.2f}},
    TextCase{2, 0, 1.0f, {982, 1978}, {3.5f, 4.2f}},
    TextCase{3, 0, 1.0f, {976, 1970}, {3.5f, 4.2f}},
    TextCase{4, 0, 1.0f, {972, 1968}, {4.2f, 4.48f}},
    TextCase{5, 0, 1.0f, {976, 1970}, {5.0f, 6.0f}},
    TextCase{1, 1, 1.0f, {1011.2f, 1982}, {4.2f, 3.15f}},
    TextCase{4, 1, 1.0f, {1022.4f, 1968}, {4.48f, 3.78f}},
    TextCase{5, 1, 1.0f, {1019.2f, 1970}, {6.0f, 4.5f}},
    TextCase{3, 0, 1.5f, {976, 1970}, {3.5f, 6.3f}},
    TextCase{3, 1, 1.5f, {1019.2f, 1955}, {4.2f, 4.725f}}));

// A plain test on a parameterised fixture: it runs once and must not call GetParam, which has no
// value here.
TEST_F(TextPlacement, CallsInTheirOrderAndWhatTextLeavesBehind) {
    OpenSceneList();
    DrawPolyline(Line, 2, Style(13, 2, 4));
    DrawText(Vertex{0, 0}, 1, "7", Style(1), 1.0f);
    CloseSceneList();
    std::vector<std::string> names;
    const auto& calls = glrec::List(SceneList).calls;
    // Skips the polyline's 8 calls: four for state, glBegin, two vertices and glEnd. The text then
    // sets its own colour because 1 differs from 13, and disables the stippling that kind 2 turned
    // on.
    for (std::size_t i = 8; i < calls.size(); ++i) names.push_back(calls[i].name);
    EXPECT_EQ(names, (std::vector<std::string>{"glColor3fv", "glListBase", "glDisable", "glPushMatrix",
                                               "glTranslatef", "glScalef", "glCallLists", "glPopMatrix",
                                               "glLineWidth"}));
    EXPECT_EQ(calls.back().args, (std::vector<double>{1.0}));
    // The glyph is drawn before the width is reset: with the polyline's width, unstippled.
    const auto drawn = glrec::Flatten(SceneList);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].lineWidth, 4.0f);
    EXPECT_FALSE(drawn[1].stippleEnabled);
}

// Follows glyph points through scale and translation. The "-" runs from (0, 5) to (6, 5), so it
// lands at y 1970 + 21 = 1991, from x 976 to 997. The "1" begins after an advance of 9 * 3.5 =
// 31.5, at 1007.5.
TEST_F(PrimitivesTest, GlyphsComeOutInPlotUnits) {
    OpenSceneList();
    DrawText(Vertex{1000, 2000}, 2, "-1", Style(1), 1.0f);  // size 3: origin (976, 1970), scale 3.5 x 4.2
    CloseSceneList();
    const auto drawn = glrec::Flatten(SceneList);
    ASSERT_EQ(drawn.size(), 2u);
    ASSERT_EQ(drawn[0].vertices.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[0].vertices[0][0], 976.0f);
    EXPECT_FLOAT_EQ(drawn[0].vertices[0][1], 1970.0f + 5 * 4.2f);
    EXPECT_FLOAT_EQ(drawn[0].vertices[1][0], 976.0f + 6 * 3.5f);
    EXPECT_FLOAT_EQ(drawn[1].vertices[0][0], 976.0f + 9 * 3.5f) << "the 1 starts one advance along";
}

TEST_F(PrimitivesTest, TextDrawsExactlyLengthCharacters) {
    char text[16];
    std::snprintf(text, sizeof text, "%4d", 12);
    // Overwrites the terminator at index 4, so the buffer reads "  1299". Code that looked for the
    // end of the string instead of using the length would draw two more characters.
    std::snprintf(text + 4, sizeof text - 4, "%s", "99");  // present, but beyond the length
    OpenSceneList();
    DrawText(Vertex{1000, 2000}, 4, text, Style(1), 1.0f);
    CloseSceneList();
    ASSERT_EQ(glrec::List(SceneList).texts.size(), 1u);
    EXPECT_EQ(glrec::List(SceneList).texts[0].bytes, "  12");
    const auto drawn = glrec::Flatten(SceneList);
    ASSERT_EQ(drawn.size(), 2u) << "one strip for each of 1 and 2";
    // Two spaces move the pen 2 * 9 * 3.5 = 63 units, so the "1" starts at 1039.
    EXPECT_FLOAT_EQ(drawn[0].vertices[0][0], 976.0f + 2 * 9 * 3.5f) << "the spaces advance";
    EXPECT_EQ(JournalCodes(), (std::vector<int32_t>{JournalText}));
}

TEST_F(PrimitivesTest, JournalRecordsEveryPrimitiveSinceTheListOpened) {
    OpenSceneList();
    DrawPolyline(Line, 2, Style(13));
    CloseSceneList();
    OpenSceneList();
    // The first scene left one code behind; opening the list again must drop it, or the codes of
    // every rebuild would pile up.
    EXPECT_EQ(::Journal().journalLength, 0);
    DrawPolyline(Line, 2, Style(13));
    FillPolygon(Line, 3, Style(13));
    DrawCrosses(Line, 3, Style(13));
    DrawText(Vertex{0, 0}, 2, "AB", Style(13), 1.0f);
    CloseSceneList();
    // Closing the list notes the length, and RestoreSceneJournal later goes back to it.
    EXPECT_EQ(::Journal().sceneJournalLength, 4);
    EXPECT_EQ(JournalCodes(), (std::vector<int32_t>{JournalLines, JournalLines, JournalCrosses, JournalText}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(glrec::Current().compiling, 0u);
}

// The paint of the window: the scene list, the journal back to the scene's length, the overlay.
void Paint(const Vertex& corner) {
    glClear(GL_COLOR_BUFFER_BIT);
    glCallList(SceneList);
    // Has to come after the list and before the overlay: it drops the cross journalled by the
    // previous paint, and the new cross is then added behind the scene's codes.
    RestoreSceneJournal();
    DrawCrosses(&corner, 1, Style(1));
}

TEST_F(PrimitivesTest, RepeatedPaintsWithTheCornerCrossDoNotGrowTheJournal) {
    OpenSceneList();
    DrawPolyline(Line, 3, Style(13, 1, 2));
    DrawText(Vertex{0, 0}, 1, "5", Style(13), 1.0f);
    DrawPolyline(Line, 3, Style(13, 1, 3));
    CloseSceneList();
    const Vertex corner{2000, 2000};
    for (int paint = 0; paint < 2; ++paint) {
        Paint(corner);
        // The scene has three codes, so the journal is 4 long after the first paint and again
        // after the second.
        EXPECT_EQ(::Journal().journalLength, ::Journal().sceneJournalLength + 1) << "paint " << paint;
        EXPECT_EQ(JournalCodes().back(), JournalCrosses);
    }
    // Holds only the two overlay crosses, one for each paint; what the list drew is recorded with
    // the list. The text had reset the width to 1, but the polyline after it set 3, and crosses
    // set no width.
    const auto& overlay = glrec::Immediate().primitives;
    ASSERT_EQ(overlay.size(), 2u);
    EXPECT_EQ(overlay[0].lineWidth, 3.0f) << "the width the list's last primitive left";
    EXPECT_FALSE(overlay[1].stippleEnabled);
}

// --- The state calls the scene list leaves out ---

TEST_F(PrimitivesTest, RepeatedStyleInTheListSetsItsStateOnce) {
    OpenSceneList();
    for (int i = 0; i < 3; ++i) DrawPolyline(Line, 2, Style(13, 3, 2));
    CloseSceneList();
    const glrec::ListRecord& scene = glrec::List(SceneList);
    for (const char* name : {"glColor3fv", "glLineWidth", "glLineStipple", "glEnable"}) {
        EXPECT_EQ(glrec::CountCalls(scene, name), 1) << name;
    }
    EXPECT_EQ(glrec::CountPrimitives(scene.primitives, GL_LINE_STRIP, glrec::ColourOf(Palette[13])), 3);
}

TEST_F(PrimitivesTest, EachListSetsItsOwnStateFirst) {
    // The second round matters: state remembered from the first list would make the second leave
    // out calls it needs, and its look would then depend on what was in force at the paint.
    // Comparing a primitive with itself fails if any of its state is unknown.
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        OpenSceneList();
        DrawPolyline(Line, 2, Style(13, 2, 2));
        FillPolygon(Line, 3, Style(13));
        CloseSceneList();
        // From the unknown state: every state of every primitive was set inside the list.
        for (const auto& p : Scene()) EXPECT_TRUE(glrec::SameEffectiveState(p, p)) << "rebuild " << rebuild;
        // The polygon has the polyline's colour, so one colour call serves both, and it is made
        // anew in each list.
        EXPECT_EQ(glrec::CountCalls(glrec::List(SceneList), "glColor3fv"), 1);
    }
}

// Outside a list other code may have changed the GL state in between, so nothing is taken as
// known, even for two equal calls in a row.
TEST_F(PrimitivesTest, OutsideTheListEveryCallIsMade) {
    OpenSceneList();
    DrawCrosses(Line, 1, Style(1));
    CloseSceneList();
    DrawCrosses(Line, 1, Style(1));
    DrawCrosses(Line, 1, Style(1));
    const glrec::ListRecord& outside = glrec::Immediate();
    EXPECT_EQ(glrec::CountCalls(outside, "glColor3fv"), 2);
    EXPECT_EQ(glrec::CountCalls(outside, "glDisable"), 2);
}

// The text ends by setting width 1, and the record of the width in force must follow. If it still
// said 3, the next polyline would leave out its call and be drawn at width 1.
TEST_F(PrimitivesTest, TextResetsTheKnownWidth) {
    OpenSceneList();
    DrawPolyline(Line, 2, Style(13, 1, 3));
    DrawText(Vertex{0, 0}, 1, "5", Style(13), 1.0f);
    DrawPolyline(Line, 2, Style(13, 1, 3));
    DrawPolyline(Line, 2, Style(13, 1, 1));
    CloseSceneList();
    const auto drawn = glrec::Flatten(SceneList);
    // The "5" is one strip at index 1, so the polylines are at 0, 2 and 3.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[2].lineWidth, 3.0f);
    EXPECT_EQ(drawn[3].lineWidth, 1.0f);
    // The widths set are 3, then 1 by the text, then 3 and 1 again.
    EXPECT_EQ(glrec::CountCalls(glrec::List(SceneList), "glLineWidth"), 4);
}

// A mixed sequence of every primitive and style, with runs of repeated styles as a scene has them.
void DrawMixedScene(unsigned seed) {
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same scene at
    // each call. The comparison below relies on this, as it draws each scene twice.
    std::mt19937 random(seed);
    auto pick = [&random](int n) { return static_cast<int32_t>(random() % static_cast<unsigned>(n)); };
    const Vertex points[] = {{10, 20}, {4000, 30}, {2000, 3000}, {1000, 1000}};
    OpenSceneList();
    DrawStyle style = Style(5);
    for (int i = 0; i < 400; ++i) {
        // The style changes in about one step of three, so it often stays the same over several
        // primitives and there are repeated calls to leave out.
        if (pick(3) == 0) {  // a change of style now and then
            // Ranges cover colours 0 to 36, stipple kinds 1 to 4, font sizes 1 to 5 and widths 0
            // to 2, where 0 brings in the halved colour.
            style.colour = pick(37);
            style.stipple = 1 + pick(4);
            style.useGridColour = pick(2);
            style.fontSize = 1 + pick(5);
            style.vertical = pick(2);
            style.lineWidth = pick(3);
        }
        switch (pick(4)) {
        // A count of 1 to 4 stays within the four points; a single point makes a strip that shows
        // nothing but still sets state.
        case 0: DrawPolyline(points, 1 + pick(4), style); break;
        case 1: FillPolygon(points, 3, style); break;
        case 2: DrawCrosses(points, 1 + pick(4), style); break;
        default: DrawText(points[pick(4)], 3, "1.5", style, 1.3f); break;
        }
    }
    CloseSceneList();
}

// Replayed from any state (as at a paint, after whatever the last paint left), both ways of drawing
// give every primitive the same state. Glyphs of a text drawn before any width was set in the list
// take the width in force, so the start states are known ones.
TEST_F(PrimitivesTest, LeavingOutRepeatedCallsDrawsEveryPrimitiveInTheSameState) {
    // The width, factor and pattern are values that no style in the scene sets. A call left out on
    // a wrong guess about the state before the list would therefore show as a difference.
    glrec::State odd;
    odd.colour = {0.3f, 0.6f, 0.9f};
    odd.lineWidth = 7.0f;
    odd.stippleEnabled = true;
    odd.stippleFactor = 3;
    odd.stipplePattern = 0x1234;
    const glrec::State starts[] = {glrec::State{}, odd};
    for (unsigned seed : {1u, 2u, 3u}) {
        // The full sequence comes first and serves as the reference.
        SkipRepeatedStateCalls(false);
        DrawMixedScene(seed);
        const std::size_t everyCallCount = glrec::List(SceneList).calls.size();
        std::vector<std::vector<glrec::Primitive>> everyCall;
        // The flattened copies must be taken now, because the next DrawMixedScene compiles over
        // the same list.
        for (const glrec::State& start : starts) everyCall.push_back(glrec::Flatten(SceneList, start));
        SkipRepeatedStateCalls(true);
        DrawMixedScene(seed);
        // Without this the test could pass with nothing left out at all.
        EXPECT_LT(glrec::List(SceneList).calls.size(), everyCallCount) << "some calls were left out";
        for (std::size_t s = 0; s < 2; ++s) {
            const auto skipped = glrec::Flatten(SceneList, starts[s]);
            ASSERT_EQ(skipped.size(), everyCall[s].size());
            for (std::size_t i = 0; i < skipped.size(); ++i) {
                // Ends the test at the first difference in geometry, since the pairs after it
                // might no longer belong together. A difference in state is only noted, so the
                // rest are still compared.
                ASSERT_EQ(skipped[i].vertices, everyCall[s][i].vertices) << "seed " << seed << " primitive " << i;
                EXPECT_TRUE(glrec::SameEffectiveState(skipped[i], everyCall[s][i]))
                    << "seed " << seed << " start " << s << " primitive " << i;
            }
        }
    }
}

}  // namespace
