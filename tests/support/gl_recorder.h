// The recording GL: implements the OpenGL 1.1 entry points the program calls and records, per
// display list (and for what is drawn outside any list), the calls made and the primitives drawn
// with the state in force at their glBegin, so that a test can say "24 horizontal grid lines, the
// ninth in palette entry 35".
//
// Inside a list being compiled the state at the list's start is unknown (the list may be called
// from any state), so the recorder starts each compiled list from an unknown state: a colour or
// width of NaN and stippleKnown false until the list itself sets them. A primitive that relies on
// state it did not set therefore shows up as NaN or unknown in List(n).primitives.
#pragma once

#include "draw/gl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace glrec {

using Colour = std::array<float, 3>;

// One glBegin/glEnd pair, or one glyph strip replayed through glCallLists.
struct Primitive {
    GLenum mode = 0;                         // GL_LINE_STRIP, GL_LINES, GL_POLYGON, ...
    std::vector<std::array<float, 2>> vertices;  // as passed to glVertex*; transformed by Flatten
    Colour colour{};                         // current colour at glBegin (NaN: unknown)
    bool stippleKnown = true;                // whether GL_LINE_STIPPLE was enabled or disabled before
    bool stippleEnabled = false;
    GLint stippleFactor = 1;                 // 0: no glLineStipple seen in this list
    GLushort stipplePattern = 0xFFFF;
    GLfloat lineWidth = 1.0f;                // NaN: unknown
};

// One glCallLists call: the text drawn with the state then in force.
struct TextCall {
    GLuint listBase = 0;
    std::string bytes;                       // the codes passed, `count` of them
    Colour colour{};
    std::array<float, 2> translate{};        // the translation since the innermost glPushMatrix
    std::array<float, 2> scale{1.0f, 1.0f};  // the scale since the innermost glPushMatrix
    bool stippleEnabled = false;
};

// Every call, in order, by name with its numeric arguments (enough to check call order and the
// state calls that a list makes). glCallLists records count, type, then each code.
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
// What was done while no list was being compiled, since the last Reset: the calls (glNewList and
// glEndList included, and the queries), and the primitives drawn by glBegin/glEnd. A glCallList
// made outside a list changes the state as the list does, but its primitives are not copied here:
// Flatten the list for them.
const ListRecord& Immediate();

// State as the recorder sees it.
struct State {
    Colour colour{1.0f, 1.0f, 1.0f};
    Colour clearColour{};
    bool stippleKnown = true;
    bool stippleEnabled = false;
    GLint stippleFactor = 1;
    GLushort stipplePattern = 0xFFFF;
    GLfloat lineWidth = 1.0f;
    GLuint listBase = 0;
    GLenum drawBuffer = 0;                   // 0 until glDrawBuffer (queries answer GL_BACK)
    GLenum matrixMode = GL_MODELVIEW;
    std::array<GLint, 4> viewport{};
    std::array<double, 6> ortho{};           // left, right, bottom, top, near, far of the last glOrtho
    int clears = 0;
    int finishes = 0;
    GLint packAlignment = 4;                 // GL_PACK_ALIGNMENT, for glReadPixels
    GLenum readBuffer = 0;                   // 0 until glReadBuffer
    GLuint compiling = 0;                    // the list being compiled, 0 if none
};
const State& Current();

// glReadPixels answers GL_RGB / GL_UNSIGNED_BYTE with the pixel at column x of row y (rows counted
// from the bottom, as GL counts them) as the bytes y, x and ReadPixelsBlue (each taken modulo 256),
// rows padded to the pack alignment; other formats leave the memory alone.
constexpr unsigned char ReadPixelsBlue = 0x5A;

// The state a compiled list starts from: nothing known.
State UnknownState();

// Replays list `list` the way glCallList would (nested glCallList/glCallLists included) and returns
// the primitives it draws, each vertex transformed by the modelview translations and scales in
// force: glyphs come out in PlotUnits. Starts from the state given, by default from the unknown
// state, so that a list that does not set its own state shows NaN or unknown where it relies on it.
std::vector<Primitive> Flatten(GLuint list);
std::vector<Primitive> Flatten(GLuint list, const State& start);

// Forgets every list and call and returns the state to GL's defaults.
void Reset();

// While on (until Reset), every glEndList raises GL_OUT_OF_MEMORY, as a GL does that could not
// hold the list it compiled.
void RunListsOutOfMemory(bool on);

// --- Helpers for tests ---

inline Colour ColourOf(const float rgb[3]) { return Colour{rgb[0], rgb[1], rgb[2]}; }

// Whether two primitives are drawn with the same effective state: colour, width and stippling
// known and equal (factor and pattern only matter while stippling is enabled).
bool SameEffectiveState(const Primitive& a, const Primitive& b);

int CountPrimitives(const std::vector<Primitive>& primitives, GLenum mode, const Colour& colour);
int CountPrimitives(const std::vector<Primitive>& primitives, GLenum mode);
int CountCalls(const ListRecord& record, const std::string& name);

}  // namespace glrec
