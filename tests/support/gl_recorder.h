// The recording GL: implements the OpenGL 1.1 entry points the program calls and records, per
// display list (and for what is drawn outside any list), the calls made and the primitives drawn
// with the state in force at their glBegin, so that a test can say "24 horizontal grid lines, the
// ninth in palette entry 35".
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace glrec {

using Colour = std::array<float, 3>;

// One glBegin/glEnd pair, or one glyph strip replayed through glCallLists.
struct Primitive {
    GLenum mode = 0;                         // GL_LINE_STRIP, GL_LINES, GL_POLYGON, ...
    std::vector<std::array<float, 2>> vertices;  // as passed to glVertex*, untransformed
    Colour colour{};                         // current colour at glBegin
    bool stippleEnabled = false;
    GLint stippleFactor = 1;
    GLushort stipplePattern = 0xFFFF;
    GLfloat lineWidth = 1.0f;
};

// One glCallLists call: the text drawn with the state then in force.
struct TextCall {
    GLuint listBase = 0;
    std::string bytes;                       // the codes passed, `count` of them
    Colour colour{};
    std::array<float, 2> translate{};        // the glTranslatef inside the push/pop pair
    std::array<float, 2> scale{1.0f, 1.0f};  // the glScalef inside the push/pop pair
    bool stippleEnabled = false;
};

// Every call, in order, by name with its numeric arguments (enough to check call order and the
// state calls that a list makes).
struct Call {
    std::string name;
    std::vector<double> args;
};

struct ListRecord {
    std::vector<Call> calls;
    std::vector<Primitive> primitives;
    std::vector<TextCall> texts;
};

// The contents of display list `list` as last compiled (an empty record if never compiled).
const ListRecord& List(GLuint list);
bool ListExists(GLuint list);
// What was drawn while no list was being compiled, since the last Reset.
const ListRecord& Immediate();

// Replays list `list` the way glCallList would (nested glCallLists included) and returns the
// primitives it draws, each vertex transformed by the modelview translations and scales in force:
// glyphs come out in PlotUnits. Starts from the state given (colour, stipple, width).
std::vector<Primitive> Flatten(GLuint list);

// State as the recorder sees it now.
struct State {
    Colour colour{};
    Colour clearColour{};
    bool stippleEnabled = false;
    GLint stippleFactor = 1;
    GLushort stipplePattern = 0xFFFF;
    GLfloat lineWidth = 1.0f;
    GLuint listBase = 0;
    GLenum drawBuffer = 0;
    GLenum matrixMode = GL_MODELVIEW;
    std::array<GLint, 4> viewport{};
    std::array<double, 6> ortho{};           // left, right, bottom, top, near, far of the last glOrtho
    int clears = 0;
    int finishes = 0;
    GLuint compiling = 0;                    // the list being compiled, 0 if none
};
const State& Current();

// Forgets every list and call and returns the state to GL's defaults.
void Reset();

}  // namespace glrec
