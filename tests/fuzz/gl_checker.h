// The checking GL of the fuzz targets: the same OpenGL 1.1 entry points as the recording GL of the
// unit tests, but nothing is recorded. Each call is checked against what GL allows in the state it
// finds (a call between glBegin and glEnd that GL refuses there, an unbalanced list, a matrix stack
// run over or under, a value GL answers with an error) and any misuse stops the process through
// Broken, at the call that made it.
//
// A display list is kept only as its effect on the matrix stack and whether it draws, worked out
// when it is compiled; a list that calls another takes that list's effect as it is at that moment,
// and a list that changes the matrix mode or calls glCallLists before setting its own list base is
// refused, as the checker could not tell what it does when called.
#pragma once

#include <initializer_list>

#include <cstdint>
#include <vector>

#include "draw/gl.h"

namespace glcheck {

struct ListEffect {
    bool defined = false;
    bool draws = false;  // holds a glBegin, itself or through a list it calls
    int32_t lowest = 0;  // the lowest and highest matrix stack depth reached, relative to the start
    int32_t highest = 0;
    int32_t change = 0;  // the depth change from start to end
};

// What a machine (the live context, or the list being compiled) knows.
struct Machine {
    bool inBegin = false;
    GLenum matrixMode = GL_MODELVIEW;
    int32_t depth[3] = {1, 1, 1};  // modelview, projection and texture stack depth; relative while compiling
    ListEffect effect;          // while compiling: the effect so far
    bool listBaseKnown = true;
    GLuint listBase = 0;
};

// Everything the checker holds: the live machine, the list being compiled and the effect of every
// list, and the state the queries answer from.
struct Context {
    Machine live;
    Machine compile;
    GLuint compiling = 0;
    GLenum compileMode = 0;
    std::vector<ListEffect> lists;  // indexed by list name
    GLint viewport[4] = {0, 0, 0, 0};
    GLenum drawBuffer = 0;
    bool stippleEnabled = false;
    GLint stippleFactor = 1;
    GLushort stipplePattern = 0xFFFF;
    GLfloat lineWidth = 1.0f;
    GLfloat colour[3] = {1.0f, 1.0f, 1.0f};
    GLfloat clearColour[3] = {0.0f, 0.0f, 0.0f};
    std::vector<GLenum> enabled;  // capabilities other than GL_LINE_STIPPLE
};

// The checker's state, to be saved after a start-up and restored before each input.
Context& Current();
// True between messages: no glBegin open, no list being compiled, both matrix stacks at depth 1.
bool AtRest();
// Stops on `rule` unless every number is finite.
void RequireFinite(std::initializer_list<double> numbers, const char* rule);

}  // namespace glcheck
