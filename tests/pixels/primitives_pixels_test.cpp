// The primitives and the font drawn by real Mesa offscreen and read back, at PlotUnits whose pixels
// are known: the program's projection spans 0 to 4095 PlotUnits over the window.
#include "draw/font_palette.h"
#include "draw/literal_painter.h"
#include "draw/primitives.h"
#include "draw/scene.h"
#include "pixels/offscreen.h"
#include "support/program_reset.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

constexpr int Size = 512;
// 4095 units over 512 pixels make a pixel about 7.998 units wide, so whole unit coordinates rarely
// fall on pixel centres.
constexpr double Span = 4095.0;
const Rgb Background{0, 0, 51};
constexpr int Tolerance = 2;

// The PlotUnits coordinate of the centre of pixel `p`.
float Units(int p) { return static_cast<float>((p + 0.5) * Span / Size); }

// Takes only what the tests vary; the fourth value, 5, is the text size that the glyph positions
// below are worked out from.
DrawStyle Style(int32_t colour, int32_t stipple = 1, int32_t lineWidth = 1) {
    return DrawStyle{colour, stipple, 0, 5, 0, lineWidth};
}

class PixelsTest : public ::testing::Test {
protected:
    // The context has to be open before any GL call, and the error check shows that building the
    // font and palette left none behind. The matrix mode ends on modelview, so later transforms
    // leave the projection alone.
    void SetUp() override {
        ASSERT_TRUE(OpenOffscreen(Size, Size)) << "no offscreen Mesa context";
        ResetProgramForTests();
        BuildFontAndPalette();
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glViewport(0, 0, Size, Size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, Span, 0, Span, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Skipping is a setting of the whole program: a test that turned it off must not pass that on
    // to the next.
    void TearDown() override {
        SkipRepeatedStateCalls(true);
        CloseOffscreen();
    }

    // A failed write is reported but does not stop the test, which can still judge the pixels in
    // memory.
    static Picture Keep(const char* name) {
        Picture image = ReadOffscreenPixels();
        EXPECT_FALSE(WritePng(image, name).empty());
        return image;
    }
};

TEST_F(PixelsTest, PolylinesAtTheirPixelsAndIntensity) {
    const int fullRow = 100, halfRow = 200, wideRow = 300, dottedRow = 400;
    auto across = [](int row) { return std::array<Vertex, 2>{Vertex{Units(10), Units(row)}, Vertex{Units(500), Units(row)}}; };
    OpenSceneList();
    // The temporary array lives until the end of the full expression, so its pointer is good for
    // this call only.
    DrawPolyline(across(fullRow).data(), 2, Style(13, 1, 1));
    DrawPolyline(across(halfRow).data(), 2, Style(13, 1, 0));
    DrawPolyline(across(wideRow).data(), 2, Style(13, 1, 5));
    DrawPolyline(across(dottedRow).data(), 2, Style(13, 2, 1));
    CloseSceneList();
    glCallList(SceneList);
    const Picture image = Keep("primitives_polylines.png");

    // The picture's rows count from the top: one row up is one less.
    const int full = RowOf(Units(fullRow), Span, Size), half = RowOf(Units(halfRow), Span, Size);
    const int wide = RowOf(Units(wideRow), Span, Size), dotted = RowOf(Units(dottedRow), Span, Size);
    EXPECT_TRUE(Near(image.At(5, RowOf(Units(5), Span, Size)), Background, Tolerance));
    for (int x : {20, 250, 490}) {
        EXPECT_TRUE(Near(image.At(x, full), Rgb{0, 255, 0}, Tolerance)) << x;
        // Width 0 is drawn one pixel wide at half intensity: 255 / 2 is 127.5, hence 128 within
        // the tolerance.
        EXPECT_TRUE(Near(image.At(x, half), Rgb{0, 128, 0}, Tolerance)) << x;
        EXPECT_TRUE(Near(image.At(x, full - 1), Background, Tolerance)) << "one pixel wide";
        // Five pixels reach two either side of the centre. The third is not tested, the fourth
        // must be background.
        EXPECT_TRUE(Near(image.At(x, wide - 2), Rgb{0, 255, 0}, Tolerance)) << "width 5";
        EXPECT_TRUE(Near(image.At(x, wide + 2), Rgb{0, 255, 0}, Tolerance)) << "width 5";
        EXPECT_TRUE(Near(image.At(x, wide - 4), Background, Tolerance));
    }
    int lit = 0;
    // 400 columns hold 100 whole periods of four pixels, so 200 are lit wherever the pattern
    // starts.
    for (int x = 20; x < 420; ++x) lit += Near(image.At(x, dotted), Rgb{0, 255, 0}, Tolerance);
    EXPECT_NEAR(lit, 200, 4) << "0xCCCC: two pixels on, two off";
}

TEST_F(PixelsTest, GlyphsAtTheirPixels) {
    // Size 5 upright, aspect 1: origin (x - 24, y - 30), 5 by 6 PlotUnits per glyph unit.
    const float originX = Units(100), originY = Units(100);
    DrawText(Vertex{originX + 24, originY + 30}, 2, "1-", Style(1), 1.0f);
    const Picture image = Keep("primitives_glyphs.png");
    const Rgb white{255, 255, 255};
    // The stem of the 1 at glyph x 3, from y 0 to 10.
    const int stemX = PixelOf(originX + 3 * 5, Span, Size);
    // The ends of the stem are left out, since rasterising may drop a line's last pixel.
    for (int y = 2; y <= 8; ++y) {
        EXPECT_TRUE(Near(image.At(stemX, RowOf(originY + y * 6, Span, Size)), white, Tolerance)) << y;
    }
    // The dash one advance along: from glyph x 0 to 6 at y 5.
    const int dashY = RowOf(originY + 5 * 6, Span, Size);
    for (int x = 1; x <= 5; ++x) {
        EXPECT_TRUE(Near(image.At(PixelOf(originX + (9 + x) * 5, Span, Size), dashY), white, Tolerance)) << x;
    }
    // The glyphs reach 60 units, about 7.5 pixels, above their origin; this point is about 14
    // above it.
    EXPECT_TRUE(Near(image.At(PixelOf(originX + 9 * 5, Span, Size) + 10, dashY - 10), Background, Tolerance));
}

// Sixty primitives of changing styles, each in its own cell of an 8 by 8 grid, lines across cells.
void DrawMixedScene() {
    OpenSceneList();
    for (int i = 0; i < 60; ++i) {
        // The fields change at different paces, so neighbours share some state and differ in the
        // rest: from i = 2 to 3 the stipple goes from 1 to 2 while the width stays 0.
        DrawStyle style{5 + i % 7, 1 + (i / 3) % 4, i % 5 == 0, 1 + i % 5, (i / 2) % 2, (i / 8) % 4};
        const float x = 150.0f + static_cast<float>(i % 8) * 480.0f;
        const float y = 150.0f + static_cast<float>(i / 8) * 480.0f;
        const Vertex cell[] = {{x, y}, {x + 400, y + 100}, {x + 200, y + 400}, {x + 500, y + 300}};
        switch (i % 4) {
        case 0: DrawPolyline(cell, 4, style); break;
        case 1: FillPolygon(cell, 3, style); break;
        case 2: DrawCrosses(cell, 4, style); break;
        default: DrawText(cell[0], 3, "1.5", style, 1.3f); break;
        }
    }
    CloseSceneList();
}

TEST_F(PixelsTest, LeavingOutRepeatedCallsGivesTheSamePicture) {
    // Must come before the scene is recorded, because glCallList only replays the calls already in
    // the list.
    SkipRepeatedStateCalls(false);
    DrawMixedScene();
    glCallList(SceneList);
    const Picture everyCall = Keep("primitives_every_call.png");
    // Without this, anything the second pass failed to draw would still show from the first.
    glClear(GL_COLOR_BUFFER_BIT);
    SkipRepeatedStateCalls(true);
    DrawMixedScene();
    glCallList(SceneList);
    const Picture skipped = Keep("primitives_skipped_calls.png");
    int background = 0;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) background += Near(everyCall.At(x, y), Background, 0);
    }
    // Two empty pictures would also be equal, so at least 1,001 pixels must differ from the
    // background.
    EXPECT_LT(background, Size * Size - 1000) << "the scene drew something";
    EXPECT_TRUE(everyCall.rgb == skipped.rgb) << "the pictures differ";
}

}  // namespace
