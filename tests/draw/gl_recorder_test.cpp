// The recording GL itself: the rendering tests of every subsystem stand on what it reports.
#include "support/gl_recorder.h"
#include "support/program_reset.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Drives the recording GL with small hand-made call sequences and checks what it reports. The
// program is reset before each test, so list numbers and live state can be reused freely. Lists
// are read in two ways: List gives what was compiled into one list, with state unknown until that
// list sets it, while Flatten replays it with the lists it calls and the matrix stack applied.
// Calls made outside a list go to Immediate and change Current.
class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramForTests(); }
};

TEST_F(RecorderTest, FlattenAppliesNestedListsAndTheMatrixStack) {
    glNewList(10, GL_COMPILE);  // a glyph-like list: one strip, then its own advance
    glBegin(GL_LINE_STRIP);
    glVertex2i(0, 0);
    glVertex2i(1, 2);
    glEnd();
    glTranslatef(9.0f, 0.0f, 0.0f);
    glEndList();

    // The list number 10 is also the newline byte, which is why the recorded text is two newlines.
    const GLbyte codes[] = {10, 10};
    glNewList(20, GL_COMPILE);
    glColor3f(0.5f, 0.25f, 1.0f);
    glPushMatrix();
    glTranslatef(100.0f, 200.0f, 0.0f);
    // The scale is applied to a vertex before the translation: (1, 2) becomes (100 + 2, 200 + 6).
    // The first list's advance of 9 is scaled too, so the second strip starts at 100 + 18 = 118.
    glScalef(2.0f, 3.0f, 1.0f);
    glCallLists(2, GL_BYTE, codes);
    glPopMatrix();
    glBegin(GL_LINES);  // after the pop: untransformed again
    glVertex2f(1.0f, 1.0f);
    glEnd();
    glEndList();

    const auto drawn = glrec::Flatten(20);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].vertices, (std::vector<std::array<float, 2>>{{100, 200}, {102, 206}}));
    EXPECT_EQ(drawn[1].vertices, (std::vector<std::array<float, 2>>{{118, 200}, {120, 206}}));
    EXPECT_EQ(drawn[2].vertices, (std::vector<std::array<float, 2>>{{1, 1}}));
    EXPECT_EQ(drawn[1].colour, (glrec::Colour{0.5f, 0.25f, 1.0f}));

    const glrec::ListRecord& outer = glrec::List(20);
    ASSERT_EQ(outer.texts.size(), 1u);
    EXPECT_EQ(outer.texts[0].bytes, std::string("\n\n"));
    EXPECT_EQ(outer.texts[0].translate, (std::array<float, 2>{100, 200}));
    EXPECT_EQ(outer.texts[0].scale, (std::array<float, 2>{2, 3}));
    EXPECT_EQ(outer.primitives.size(), 1u) << "the list's own primitives only, not those it calls";
}

TEST_F(RecorderTest, ACompiledListStartsFromUnknownState) {
    glColor3f(1.0f, 0.0f, 0.0f);
    glLineWidth(2.0f);
    // The colour and width set before this do not carry into the list, because its replay may
    // start from other state.
    glNewList(5, GL_COMPILE);
    glBegin(GL_LINES);
    glEnd();
    glLineWidth(3.0f);
    glEnable(GL_LINE_STIPPLE);
    glBegin(GL_LINES);
    glEnd();
    glEndList();

    const auto& drawn = glrec::List(5).primitives;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(std::isnan(drawn[0].colour[0]));
    EXPECT_TRUE(std::isnan(drawn[0].lineWidth));
    EXPECT_FALSE(drawn[0].stippleKnown);
    EXPECT_EQ(drawn[1].lineWidth, 3.0f);
    EXPECT_TRUE(drawn[1].stippleKnown && drawn[1].stippleEnabled);
    // Unknown values are NaN, which differs even from itself, so a primitive can be compared with
    // itself to learn whether its state is fully known.
    EXPECT_FALSE(glrec::SameEffectiveState(drawn[0], drawn[0])) << "unknown state never compares equal";
    // Compiling does not execute: the live state is untouched.
    EXPECT_EQ(glrec::Current().lineWidth, 2.0f);
    EXPECT_FALSE(glrec::Current().stippleEnabled);
}

TEST_F(RecorderTest, CallingAListOutsideAListChangesTheLiveState) {
    glNewList(1, GL_COMPILE);
    glLineWidth(4.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glEndList();
    // Executing the list, unlike compiling it, leaves its width and colour in force for the empty
    // pair drawn next.
    glCallList(1);
    EXPECT_EQ(glrec::Current().lineWidth, 4.0f);
    glBegin(GL_LINES);
    glEnd();
    ASSERT_EQ(glrec::Immediate().primitives.size(), 1u);
    EXPECT_EQ(glrec::Immediate().primitives[0].colour, (glrec::Colour{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(glrec::Immediate().primitives[0].lineWidth, 4.0f);
}

TEST_F(RecorderTest, MisuseIsReportedThroughGlGetError) {
    glEndList();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "reading the error clears it";
    glPopMatrix();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW));
    glBegin(GL_LINES);
    // The second glBegin is the error, as the first is still open; one glEnd then closes the pair.
    glBegin(GL_LINES);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    glEnd();
    // GL accepts only widths above zero, and list number 0 is not allowed either.
    glLineWidth(0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
    glNewList(0, GL_COMPILE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
}

TEST_F(RecorderTest, AnswersQueries) {
    glViewport(1, 2, 300, 400);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 400);

    glNewList(7, GL_COMPILE);
    GLint compiling = 0;
    // Queries run at once even while a list is being compiled, so the open list's number can be
    // read here.
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    EXPECT_EQ(compiling, 7);
    glEndList();
    EXPECT_EQ(glIsList(7), GL_TRUE);
    glDeleteLists(7, 1);
    EXPECT_EQ(glIsList(7), GL_FALSE);
    EXPECT_FALSE(glrec::ListExists(7));

    // Stops the test on a null result, which must not be used to build the string on the next
    // line.
    ASSERT_NE(glGetString(GL_VERSION), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).substr(0, 3), "1.1");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
