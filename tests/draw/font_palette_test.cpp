// The stroke font and the palette, as the lists compiled by BuildFontAndPalette draw them.
#include "draw/font_palette.h"

#include "support/gl_recorder.h"
#include "support/program_reset.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Points = std::vector<std::array<float, 2>>;

// Reads the stroke font and the palette back from what BuildFontAndPalette leaves in the recording
// GL. Before every test the fixture resets the program and builds the lists, so no test depends on
// another. Glyph tests look inside a character's upright list and the turned one at code plus
// VerticalListOffset. Label tests replay a string through a scratch list and read the pen position
// from a marker point drawn last.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramForTests();
        BuildFontAndPalette();
    }

    // Where the pen stands after drawing `text` with list base `base`: a list that draws the text,
    // then marks the origin with a point.
    static std::vector<glrec::Primitive> DrawnWithMarker(const char* text, GLuint base) {
        // List 500 lies above the 0 to 255 range that BuildsTheListsAndTheBufferState counts. The
        // base is compiled into it, so each character calls list base plus code on replay.
        glNewList(500, GL_COMPILE);
        glListBase(base);
        glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_BYTE, text);
        // The point is drawn at the origin after the glyph lists have moved it, so its transformed
        // position is the sum of their advances.
        glBegin(GL_POINTS);
        glVertex2i(0, 0);
        glEnd();
        glEndList();
        return glrec::Flatten(500);
    }
};

// Checks the state SetUp leaves: no list still open, no pending error, and nothing drawn.
TEST_F(FontTest, BuildsTheListsAndTheBufferState) {
    EXPECT_EQ(glrec::Current().drawBuffer, static_cast<GLenum>(GL_BACK));
    EXPECT_EQ(glrec::Current().clearColour, (glrec::Colour{0.0f, 0.0f, 0.2f}));
    EXPECT_EQ(glrec::Current().compiling, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(glrec::Immediate().primitives.size(), 0u) << "the glyphs are compiled, not drawn";

    int lists = 0;
    for (GLuint n = 0; n < 256; ++n) lists += glrec::ListExists(n);
    // Each glyph code has an upright and a turned list; the last 2 are the space lists, 32 and 91,
    // which hold an advance and no strip.
    EXPECT_EQ(lists, 2 * GlyphCount + 2);
    EXPECT_FALSE(glrec::ListExists(1)) << "list 1 is the scene's";

    for (int32_t code : GlyphCodes) {
        const auto c = static_cast<GLuint>(code);
        const auto& upright = glrec::List(c).calls;
        const auto& turned = glrec::List(c + VerticalListOffset).calls;
        ASSERT_FALSE(upright.empty()) << code;
        ASSERT_FALSE(turned.empty()) << code;
        // The advance has to be the last call: made earlier, it would shift the glyph's own strips
        // as well as the next character.
        EXPECT_EQ(upright.back().name, "glTranslatef");
        EXPECT_EQ(upright.back().args, (std::vector<double>{9, 0, 0})) << code;
        EXPECT_EQ(turned.back().args, (std::vector<double>{0, 9, 0})) << code;
    }
    for (GLuint space : {32u, 91u}) {
        ASSERT_EQ(glrec::List(space).calls.size(), 1u);
        EXPECT_TRUE(glrec::List(space).primitives.empty());
    }
    EXPECT_EQ(glrec::List(32).calls[0].args, (std::vector<double>{9, 0, 0}));
    EXPECT_EQ(glrec::List(91).calls[0].args, (std::vector<double>{0, 9, 0}));
}

// Only the upright shape is given; the test derives the turned one from it.
struct GlyphCase {
    char glyph;
    std::vector<Points> strips;  // upright
};

class GlyphShapes : public FontTest, public ::testing::WithParamInterface<GlyphCase> {};

// "?" is the last glyph of the table: it comes out right only if every glyph before it was read
// to its end byte and no further.
TEST_P(GlyphShapes, UprightAndTurned) {
    const GlyphCase& g = GetParam();
    // The cast through unsigned char keeps a code above 127 from turning negative and then into a
    // huge list number.
    const auto code = static_cast<GLuint>(static_cast<unsigned char>(g.glyph));
    const auto& upright = glrec::List(code).primitives;
    const auto& turned = glrec::List(code + VerticalListOffset).primitives;
    ASSERT_EQ(upright.size(), g.strips.size());
    ASSERT_EQ(turned.size(), g.strips.size());
    for (std::size_t s = 0; s < g.strips.size(); ++s) {
        EXPECT_EQ(upright[s].mode, static_cast<GLenum>(GL_LINE_STRIP));
        EXPECT_EQ(upright[s].vertices, g.strips[s]) << "strip " << s;
        Points quarterTurn;
        // A quarter turn anticlockwise takes (x, y) to (-y, x): the end of "-" at (6, 5) goes to
        // (-5, 6). A zero y gives -0, which still compares equal to 0.
        for (const auto& p : g.strips[s]) quarterTurn.push_back({-p[1], p[0]});
        EXPECT_EQ(turned[s].vertices, quarterTurn) << "strip " << s;
    }
}

// Points are compared in order, including a stroke's way back: "1" must end by returning to (3,
// 10).
INSTANTIATE_TEST_SUITE_P(Table, GlyphShapes, ::testing::Values(
    GlyphCase{'-', {{{0, 5}, {6, 5}}}},
    GlyphCase{'!', {{{3, 10}, {3, 3}, {3, 10}}, {{3, 0}, {3, 1}, {3, 0}}}},
    GlyphCase{'1', {{{0, 5}, {3, 10}, {3, 0}, {3, 10}}}},
    GlyphCase{'0', {{{2, 10}, {0, 8}, {0, 2}, {2, 0}, {4, 0}, {6, 2}, {6, 8}, {4, 10}, {2, 10}}}},
    GlyphCase{'Z', {{{0, 9}, {6, 9}, {0, 1}, {6, 1}, {0, 1}}}},
    GlyphCase{'?', {{{1, 6}, {0, 8}, {1, 9}, {3, 10}, {5, 9}, {6, 8}, {5, 6}, {3, 4}, {3, 3}, {3, 4}},
                    {{3, 0}, {3, 1}, {3, 0}}}}));

// The cell is 6 by 10 units, so an advance of 9 leaves 3 units between neighbours.
TEST_F(FontTest, EveryGlyphStaysInItsCell) {
    for (int32_t code : GlyphCodes) {
        for (const auto& strip : glrec::List(static_cast<GLuint>(code)).primitives) {
            EXPECT_GE(strip.vertices.size(), 2u) << code;
            for (const auto& p : strip.vertices) {
                EXPECT_TRUE(p[0] >= 0 && p[0] <= 6 && p[1] >= 0 && p[1] <= 10) << code;
            }
        }
    }
}

TEST_F(FontTest, AThreeCharacterLabelAdvances27Units) {
    const auto upright = DrawnWithMarker("1.5", 0);
    ASSERT_FALSE(upright.empty());
    // Three advances of 9 make 27. "1" is a single strip, so index 1 further down is the strip of
    // the dot.
    EXPECT_EQ(upright.back().vertices, (Points{{27, 0}}));
    const auto turned = DrawnWithMarker("1.5", VerticalListOffset);
    EXPECT_EQ(turned.back().vertices, (Points{{0, 27}}));
    // The "." (second character) stands one advance along.
    EXPECT_EQ(upright[1].vertices.front(), (std::array<float, 2>{9 + 2, 0}));
}

// GL ignores a call to a list that does not exist, so only the marker is left, still at the
// origin.
TEST_F(FontTest, ACharacterWithoutAListDrawsNothingAndDoesNotAdvance) {
    const auto drawn = DrawnWithMarker("a", 0);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vertices, (Points{{0, 0}}));
}

TEST_F(FontTest, SpacesOnlyAdvance) {
    const auto drawn = DrawnWithMarker("  ", 0);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vertices, (Points{{18, 0}}));
    EXPECT_EQ(DrawnWithMarker(" ", VerticalListOffset).back().vertices, (Points{{0, 9}}));
}

struct PaletteCase {
    int index;
    int red, green, blue;  // fifteenths
};

class PaletteEntries : public FontTest, public ::testing::WithParamInterface<PaletteCase> {};

// The comparison is exact, so the palette must hold the double quotient narrowed to float: 6, 12,
// 11 gives 0.4, 0.8 and 0.7333.
TEST_P(PaletteEntries, ExpandToFifteenths) {
    const PaletteCase& c = GetParam();
    EXPECT_EQ(Palette[c.index][0], static_cast<float>(c.red / 15.0));
    EXPECT_EQ(Palette[c.index][1], static_cast<float>(c.green / 15.0));
    EXPECT_EQ(Palette[c.index][2], static_cast<float>(c.blue / 15.0));
}

INSTANTIATE_TEST_SUITE_P(Table, PaletteEntries, ::testing::Values(
    PaletteCase{0, 0, 0, 3}, PaletteCase{4, 2, 4, 3}, PaletteCase{8, 2, 8, 15}, PaletteCase{24, 6, 12, 11},
    PaletteCase{35, 8, 8, 8}, PaletteCase{36, 0, 0, 0}));

// Entry 0 has blue 3 of 15, the 0.2 of the clear colour; entry 8 has 15 of 15, exactly 1.
TEST_F(FontTest, BackgroundIsPaletteEntryZero) {
    EXPECT_EQ(glrec::Current().clearColour, glrec::ColourOf(Palette[0]));
    EXPECT_EQ(Palette[8][2], 1.0f);
}

}  // namespace
