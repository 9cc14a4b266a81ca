// The checking GL. Every entry point either checks and applies itself to the machines it reaches
// (the list being compiled, the live context, or both for GL_COMPILE_AND_EXECUTE) or, for list
// management and queries, runs at once as GL runs them even while a list is being compiled.
#include "fuzz/gl_checker.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "support/program_reset.h"

namespace glcheck {
namespace {

constexpr GLint MaxListNesting = 64;              // GL_MAX_LIST_NESTING of the smallest conforming GL
constexpr int32_t MaxDepth[3] = {32, 2, 2};       // modelview, projection and texture stacks of GL 1.1
// The buffer bits glClear accepts; a bit outside this mask stops the process.
constexpr GLbitfield ClearBits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT;

// The one state behind all entry points: the live machine, the machine of the list being compiled,
// the recorded effects of finished lists and the values the queries answer with.
Context context;

// While compiling, the list's stack is whichever the caller's mode selects, so it is stack 0.
int StackOf(const Machine& m) { return m.matrixMode == GL_PROJECTION ? 1 : m.matrixMode == GL_TEXTURE ? 2 : 0; }

// Depths start at 0 because a list does not know how deep its caller's stack will be: what it
// records is relative to the depth at the call. The list base is unknown for the same reason until
// the list sets one itself.
Machine CompileStart() {
    Machine m;
    m.depth[0] = m.depth[1] = m.depth[2] = 0;
    m.listBaseKnown = false;
    return m;
}

// Runs `step` on the machines a compiled call reaches: the list being compiled and, when it is
// compiled and executed or no list is open, the live context (`live` true).
template <typename Step>
void Submit(Step step) {
    // With plain GL_COMPILE the live context stays untouched: a compiled glBegin does not set
    // live.inBegin, and a compiled push reaches the live stack when the list is called. The step
    // runs at once on each machine, so a lambda may hold the caller's pointers.
    if (context.compiling != 0) {
        step(context.compile, false);
        if (context.compileMode == GL_COMPILE_AND_EXECUTE) step(context.live, true);
    } else {
        step(context.live, true);
    }
}

// Judges the one machine it is given. A list being compiled therefore answers for its own glBegin,
// whatever the live context is doing.
void OutsideBegin(const Machine& m, const char* misuse) {
    if (m.inBegin) Broken(misuse);
}

// Calls that GL executes at once are refused between glBegin and glEnd of the live context.
void Immediate(const char* misuse) { OutsideBegin(context.live, misuse); }

// `lowest` and `highest` are the extremes reached during the step and `change` its net result, all
// relative to the depth before it. A push is (0, 1, 1), a pop (-1, 0, -1). On the live stack a pop
// at depth 1 reaches 0 and stops, and a modelview push at depth 32 reaches 33 and stops.
void MoveDepth(Machine& m, bool live, int32_t lowest, int32_t highest, int32_t change) {
    int32_t& depth = m.depth[StackOf(m)];
    if (live) {
        if (depth + lowest < 1) Broken("the matrix stack underflows (glPopMatrix without glPushMatrix)");
        if (depth + highest > MaxDepth[StackOf(m)]) Broken("the matrix stack overflows");
    } else {
        // A list keeps its extremes, as its net change alone would hide a dip. A pop followed by a
        // push goes 0, -1, 0: the change is 0 but `lowest` is -1, so calling it at live depth 1 is
        // an underflow.
        m.effect.lowest = std::min(m.effect.lowest, depth + lowest);
        m.effect.highest = std::max(m.effect.highest, depth + highest);
    }
    depth += change;
}

// Applies a finished list by its recorded effect instead of replaying its calls. The effect is
// read as it stands at this moment, so a nested list has to be defined before the list that calls
// it is compiled for its moves to count.
void CallList(Machine& m, bool live, GLuint list) {
    if (list >= context.lists.size() || !context.lists[list].defined) return;  // GL calls nothing
    const ListEffect& called = context.lists[list];
    // GL allows glCallList between glBegin and glEnd, so the call itself is not refused there; a
    // list with a primitive of its own is, since that would nest one glBegin in another.
    if (m.inBegin && called.draws) Broken("a list that draws is called between glBegin and glEnd");
    // Most calls are glyphs, which leave the stack alone.
    if (called.lowest != 0 || called.highest != 0 || called.change != 0) {
        // A nested list's extremes are shifted by the depth already reached: called at relative
        // depth 2, a list with `highest` 3 raises the outer list's to at least 5.
        MoveDepth(m, live, called.lowest, called.highest, called.change);
    }
    // Passed on to the outer list, so that calling that one between glBegin and glEnd is refused
    // as well.
    if (!live) m.effect.draws = m.effect.draws || called.draws;
}

// `Code` is the element type named by the caller of glCallLists and sets the step through the
// array. Each code is added to the list base as unsigned, so a negative one counts downwards: base
// 1000 and code -1 give list 999.
template <typename Code>
void CallCodes(Machine& m, bool live, GLsizei n, const GLvoid* codes) {
    // Checked before the loop, so an empty string of codes needs a known base too.
    if (!m.listBaseKnown) Broken("glCallLists in a list before the list sets its list base");
    for (GLsizei i = 0; i < n; ++i) {
        CallList(m, live, m.listBase + static_cast<GLuint>(static_cast<const Code*>(codes)[i]));
    }
}

// A vertex compiled into a list needs a glBegin in that same list: one opened by the caller of the
// list is not seen here.
void Vertex(const char* misuse) {
    Submit([misuse](Machine& m, bool) {
        if (!m.inBegin) Broken(misuse);
    });
}

// Has no glBegin check, because GL allows a colour change between vertices. A colour compiled into
// a list is not recorded in the list's effect, so calling the list leaves the colour the queries
// report.
void Colour(GLfloat r, GLfloat g, GLfloat b) {
    Submit([r, g, b](Machine&, bool live) {
        if (!live) return;
        context.colour[0] = r;
        context.colour[1] = g;
        context.colour[2] = b;
    });
}

// A compiled call that GL refuses between glBegin and glEnd and that changes nothing checked.
void StateCall(const char* misuse) {
    Submit([misuse](Machine& m, bool) { OutsideBegin(m, misuse); });
}

void SetCapability(GLenum cap, bool on, const char* misuse) {
    Submit([cap, on, misuse](Machine& m, bool live) {
        OutsideBegin(m, misuse);
        if (!live) return;
        // Line stippling has a flag of its own, which both glIsEnabled and glGetIntegerv read; the
        // other capabilities share the `enabled` list.
        if (cap == GL_LINE_STIPPLE) {
            context.stippleEnabled = on;
            return;
        }
        auto found = std::find(context.enabled.begin(), context.enabled.end(), cap);
        // Added when absent, so a capability enabled twice is stored once and a single glDisable
        // removes it, as in GL, where enabling does not count.
        if (on && found == context.enabled.end()) context.enabled.push_back(cap);
        if (!on && found != context.enabled.end()) context.enabled.erase(found);
    });
}

}  // namespace

// Hands out the context itself, not a copy: what is written through the reference changes what
// later calls are checked against.
Context& Current() { return context; }

// Called by the entry points ahead of Submit, so a bad number is caught while a list is being
// compiled and not first when it is drawn.
void RequireFinite(std::initializer_list<double> numbers, const char* rule) {
    for (double n : numbers) Require(std::isfinite(n), rule);
}

// True when nothing is left open: no primitive, no list, and the modelview, projection and texture
// stacks back at depth 1, where a GL context starts.
bool AtRest() {
    const Machine& m = context.live;
    return !m.inBegin && context.compiling == 0 && m.depth[0] == 1 && m.depth[1] == 1 && m.depth[2] == 1;
}

}  // namespace glcheck

using glcheck::Machine;
using glcheck::context;

extern "C" {

// The checks come before the first assignment, so the state of an open list is not overwritten.
// The earlier definition under this name stays in context.lists until glEndList, and a call to it
// meanwhile still uses it.
void APIENTRY glNewList(GLuint list, GLenum mode) {
    glcheck::Immediate("glNewList between glBegin and glEnd");
    if (list == 0) Broken("glNewList of list 0");
    if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) Broken("glNewList with a mode GL does not know");
    if (context.compiling != 0) Broken("glNewList while a list is being compiled");
    context.compiling = list;
    context.compileMode = mode;
    context.compile = glcheck::CompileStart();
}

void APIENTRY glEndList(void) {
    glcheck::Immediate("glEndList between glBegin and glEnd");
    if (context.compiling == 0) Broken("glEndList without glNewList");
    // GL would let a list end inside glBegin; every list of this program draws whole primitives.
    if (context.compile.inBegin) Broken("a list ends between glBegin and glEnd");
    // The table is indexed by list name and so must reach one past it: list 5 needs 6 entries.
    // Names skipped by the growth are added as default effects.
    if (context.lists.size() <= context.compiling) context.lists.resize(context.compiling + 1);
    // The net change is not gathered along the way: compilation began at depth 0, so the depth at
    // the end is the change. Two pushes and one pop leave 1. Storing the whole effect replaces an
    // earlier definition of the name.
    glcheck::ListEffect effect = context.compile.effect;
    effect.defined = true;
    effect.change = context.compile.depth[0];
    context.lists[context.compiling] = effect;
    context.compiling = 0;
}

// Names in the range without a list are passed over, as GL ignores them. The table keeps its
// length, so the indices of the other lists stay valid.
void APIENTRY glDeleteLists(GLuint list, GLsizei range) {
    glcheck::Immediate("glDeleteLists between glBegin and glEnd");
    if (range < 0) Broken("glDeleteLists of a negative range");
    // Comparing the distance `name - list` with the range avoids `list + range`, which could wrap
    // around for large names. List 5 with range 3 clears 5, 6 and 7, and a range of 0 clears none.
    for (GLuint name = list; name < context.lists.size() && name - list < static_cast<GLuint>(range); ++name) {
        context.lists[name] = glcheck::ListEffect{};
    }
}

GLuint APIENTRY glGenLists(GLsizei range) {
    glcheck::Immediate("glGenLists between glBegin and glEnd");
    if (range < 0) Broken("glGenLists of a negative range");
    if (range == 0) return 0;
    // Above every list in use, so that the range is free.
    GLuint top = static_cast<GLuint>(context.lists.size());
    while (top > 0 && !context.lists[top - 1].defined) --top;
    // `top` is now one past the highest defined list: with list 7 the highest, 8 is returned, even
    // if lower names are free. With no list defined it is 0, which GL keeps for failure, so names
    // start at 1.
    return top == 0 ? 1 : top;
}

// The size test has to come first, as a name beyond the table has no entry to read. A new list
// counts as one from its glEndList on, since `defined` is set there.
GLboolean APIENTRY glIsList(GLuint list) {
    glcheck::Immediate("glIsList between glBegin and glEnd");
    return list < context.lists.size() && context.lists[list].defined ? GL_TRUE : GL_FALSE;
}

// Calling a list is itself compiled while another list is open, and then adds to that list's
// effect.
void APIENTRY glCallList(GLuint list) {
    glcheck::Submit([list](Machine& m, bool live) { glcheck::CallList(m, live, list); });
}

// The codes are read during this call, also when compiling, as in GL, so the caller may reuse the
// array afterwards. The count is tested first because it holds for either machine.
void APIENTRY glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
    if (n < 0) Broken("glCallLists of a negative count");
    glcheck::Submit([n, type, lists](Machine& m, bool live) {
        switch (type) {
        case GL_BYTE: return glcheck::CallCodes<GLbyte>(m, live, n, lists);
        case GL_UNSIGNED_BYTE: return glcheck::CallCodes<GLubyte>(m, live, n, lists);
        case GL_SHORT: return glcheck::CallCodes<GLshort>(m, live, n, lists);
        case GL_UNSIGNED_SHORT: return glcheck::CallCodes<GLushort>(m, live, n, lists);
        case GL_INT: return glcheck::CallCodes<GLint>(m, live, n, lists);
        case GL_UNSIGNED_INT: return glcheck::CallCodes<GLuint>(m, live, n, lists);
        default: Broken("glCallLists with a code type the program does not use");
        }
    });
}

// Once a list sets its base, the later glCallLists in that list can be resolved while compiling.
// The base stays with the machine that received it: calling the finished list does not change the
// caller's.
void APIENTRY glListBase(GLuint base) {
    glcheck::Submit([base](Machine& m, bool) {
        glcheck::OutsideBegin(m, "glListBase between glBegin and glEnd");
        m.listBase = base;
        m.listBaseKnown = true;
    });
}

void APIENTRY glBegin(GLenum mode) {
    // The primitives of GL 1.1 are numbered from 0 (GL_POINTS) to GL_POLYGON without a gap and
    // GLenum is unsigned, so one upper bound is enough.
    if (mode > GL_POLYGON) Broken("glBegin with a primitive GL does not know");
    glcheck::Submit([](Machine& m, bool) {
        glcheck::OutsideBegin(m, "glBegin between glBegin and glEnd");
        m.inBegin = true;
        // Set at glBegin, so a primitive without vertices makes its list one that draws too.
        m.effect.draws = true;
    });
}

void APIENTRY glEnd(void) {
    glcheck::Submit([](Machine& m, bool) {
        if (!m.inBegin) Broken("glEnd without glBegin");
        m.inBegin = false;
    });
}

// Integer coordinates are finite by nature, so this form goes straight to the glBegin check.
void APIENTRY glVertex2i(GLint, GLint) { glcheck::Vertex("glVertex2i outside glBegin and glEnd"); }
void APIENTRY glVertex2f(GLfloat x, GLfloat y) {
    glcheck::RequireFinite({x, y}, "scene vertices finite");
    glcheck::Vertex("glVertex2f outside glBegin and glEnd");
}
void APIENTRY glVertex2d(GLdouble x, GLdouble y) {
    glcheck::RequireFinite({x, y}, "scene vertices finite");
    glcheck::Vertex("glVertex2d outside glBegin and glEnd");
}
void APIENTRY glVertex2fv(const GLfloat* v) {
    glcheck::RequireFinite({v[0], v[1]}, "scene vertices finite");
    glcheck::Vertex("glVertex2fv outside glBegin and glEnd");
}
void APIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) { glcheck::Colour(r, g, b); }
void APIENTRY glColor3fv(const GLfloat* v) { glcheck::Colour(v[0], v[1], v[2]); }
void APIENTRY glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat) { glcheck::Colour(r, g, b); }

void APIENTRY glLineWidth(GLfloat width) {
    // Written as a negated comparison because every comparison with NaN is false: `width <= 0.0f`
    // would let NaN through.
    if (!(width > 0.0f)) Broken("glLineWidth of zero, less or NaN");
    glcheck::Submit([width](Machine& m, bool live) {
        glcheck::OutsideBegin(m, "glLineWidth between glBegin and glEnd");
        if (live) context.lineWidth = width;
    });
}

void APIENTRY glLineStipple(GLint factor, GLushort pattern) {
    glcheck::Submit([factor, pattern](Machine& m, bool live) {
        glcheck::OutsideBegin(m, "glLineStipple between glBegin and glEnd");
        if (!live) return;
        // GL clamps the repeat factor to 1..256 without an error, and the query has to give back
        // the clamped value: 0 is kept as 1 and 300 as 256.
        context.stippleFactor = factor < 1 ? 1 : factor > 256 ? 256 : factor;
        context.stipplePattern = pattern;
    });
}

void APIENTRY glEnable(GLenum cap) { glcheck::SetCapability(cap, true, "glEnable between glBegin and glEnd"); }
void APIENTRY glDisable(GLenum cap) { glcheck::SetCapability(cap, false, "glDisable between glBegin and glEnd"); }

void APIENTRY glPushMatrix(void) {
    glcheck::Submit([](Machine& m, bool live) {
        glcheck::OutsideBegin(m, "glPushMatrix between glBegin and glEnd");
        // The step peaks one above the present depth and ends there.
        glcheck::MoveDepth(m, live, 0, 1, 1);
    });
}

void APIENTRY glPopMatrix(void) {
    glcheck::Submit([](Machine& m, bool live) {
        glcheck::OutsideBegin(m, "glPopMatrix between glBegin and glEnd");
        // The step dips one below the present depth, so the stack must hold at least two matrices
        // before it.
        glcheck::MoveDepth(m, live, -1, 0, -1);
    });
}

// The matrix itself is not tracked: the arguments and the place of the call are checked and
// nothing is stored. The same holds for glScalef, glLoadIdentity and glOrtho.
void APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    glcheck::RequireFinite({x, y, z}, "scene text placement finite");
    glcheck::StateCall("glTranslatef between glBegin and glEnd");
}
void APIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z) {
    glcheck::RequireFinite({x, y, z}, "scene text placement finite");
    glcheck::StateCall("glScalef between glBegin and glEnd");
}
void APIENTRY glLoadIdentity(void) { glcheck::StateCall("glLoadIdentity between glBegin and glEnd"); }
void APIENTRY glDrawBuffer(GLenum mode) {
    glcheck::Submit([mode](Machine& m, bool live) {
        glcheck::OutsideBegin(m, "glDrawBuffer between glBegin and glEnd");
        if (live) context.drawBuffer = mode;
    });
}

void APIENTRY glMatrixMode(GLenum mode) {
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION && mode != GL_TEXTURE) Broken("glMatrixMode of a mode GL does not know");
    // A ListEffect has a single set of depth figures, applied to whichever stack the caller has
    // selected. That holds as long as no list switches stacks, so the refusal here is what keeps
    // StackOf at 0 while compiling.
    if (context.compiling != 0) Broken("glMatrixMode inside a list: the checker cannot tell which stack the list moves");
    glcheck::OutsideBegin(context.live, "glMatrixMode between glBegin and glEnd");
    // Written straight to the live machine without Submit, since no list can be open at this
    // point.
    context.live.matrixMode = mode;
}

void APIENTRY glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
    glcheck::RequireFinite({left, right, bottom, top, zNear, zFar}, "glOrtho finite");
    // GL divides by these differences, so equal bounds have no projection. Reversed bounds are
    // accepted, as in GL, where they flip the axis.
    if (left == right || bottom == top || zNear == zFar) Broken("glOrtho of an empty box");
    glcheck::StateCall("glOrtho between glBegin and glEnd");
}

// The size is checked at once for both machines, while the rectangle is stored for the live
// context alone, where GL_VIEWPORT reads it back.
void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (width < 0 || height < 0) Broken("glViewport of a negative size");
    glcheck::Submit([=](Machine& m, bool live) {
        glcheck::OutsideBegin(m, "glViewport between glBegin and glEnd");
        if (!live) return;
        context.viewport[0] = x;
        context.viewport[1] = y;
        context.viewport[2] = width;
        context.viewport[3] = height;
    });
}

// Alpha is dropped here as it is for the drawing colour; glGetFloatv answers 1 for both.
void APIENTRY glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf) {
    glcheck::Submit([r, g, b](Machine& m, bool live) {
        glcheck::OutsideBegin(m, "glClearColor between glBegin and glEnd");
        if (!live) return;
        context.clearColour[0] = r;
        context.clearColour[1] = g;
        context.clearColour[2] = b;
    });
}

void APIENTRY glClear(GLbitfield mask) {
    if ((mask & ~glcheck::ClearBits) != 0) Broken("glClear of a buffer bit GL does not know");
    glcheck::StateCall("glClear between glBegin and glEnd");
}

void APIENTRY glFinish(void) { glcheck::Immediate("glFinish between glBegin and glEnd"); }
void APIENTRY glFlush(void) { glcheck::Immediate("glFlush between glBegin and glEnd"); }

// Client arrays and pixel transfers: the batched scene, the picture kept between paints and the
// picture read back for saving. GL executes them at once; glDrawArrays is also compiled into a list.
void APIENTRY glEnableClientState(GLenum) { glcheck::Immediate("glEnableClientState between glBegin and glEnd"); }
void APIENTRY glDisableClientState(GLenum) { glcheck::Immediate("glDisableClientState between glBegin and glEnd"); }
// Neither the pointer nor the element type is kept, so glDrawArrays cannot look at the vertices:
// the finite check of the glVertex calls does not reach batched ones.
void APIENTRY glVertexPointer(GLint size, GLenum, GLsizei stride, const GLvoid*) {
    if (size < 2 || size > 4 || stride < 0) Broken("glVertexPointer with a size or stride GL refuses");
    glcheck::Immediate("glVertexPointer between glBegin and glEnd");
}
// Stands for a whole glBegin and glEnd pair: it is refused inside one and marks the list as
// drawing, but leaves inBegin alone. A count of 0 is accepted and marks the list too.
void APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (mode > GL_POLYGON) Broken("glDrawArrays with a primitive GL does not know");
    if (first < 0 || count < 0) Broken("glDrawArrays with a negative first or count");
    glcheck::Submit([](Machine& m, bool) {
        glcheck::OutsideBegin(m, "glDrawArrays between glBegin and glEnd");
        m.effect.draws = true;
    });
}
void APIENTRY glPixelStorei(GLenum, GLint param) {
    // The value is checked whatever the parameter name, so this takes the row alignments 1, 2, 4
    // and 8 and stops on other settings with other values.
    if (param != 1 && param != 2 && param != 4 && param != 8) Broken("glPixelStorei of an alignment GL refuses");
    glcheck::Immediate("glPixelStorei between glBegin and glEnd");
}
void APIENTRY glReadBuffer(GLenum) { glcheck::Immediate("glReadBuffer between glBegin and glEnd"); }
// There are no pixels: a read gives zero bytes, which is what the readers may then use.
void APIENTRY glReadPixels(GLint, GLint, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels) {
    if (width < 0 || height < 0) Broken("glReadPixels of a negative size");
    // These forms have one byte per channel, which the size below depends on; another type or
    // format would need its own byte count.
    if (type != GL_UNSIGNED_BYTE || (format != GL_RGB && format != GL_RGBA)) Broken("glReadPixels of a form the program never reads");
    glcheck::Immediate("glReadPixels between glBegin and glEnd");
    const std::size_t channels = format == GL_RGB ? 3 : 4;
    // Fills the rows as if packed without gaps: 3 by 2 pixels of GL_RGB are 18 bytes, and padding
    // for a row alignment is not added. The factors are widened before multiplying so that a large
    // picture does not overflow int.
    std::memset(pixels, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels);
}
void APIENTRY glRasterPos2f(GLfloat, GLfloat) { glcheck::StateCall("glRasterPos2f between glBegin and glEnd"); }
void APIENTRY glDrawPixels(GLsizei width, GLsizei height, GLenum, GLenum, const GLvoid*) {
    if (width < 0 || height < 0) Broken("glDrawPixels of a negative size");
    glcheck::StateCall("glDrawPixels between glBegin and glEnd");
}

// Misuse stops the process, so no error is ever pending.
GLenum APIENTRY glGetError(void) {
    glcheck::Immediate("glGetError between glBegin and glEnd");
    return GL_NO_ERROR;
}

// The queries answer from the calls made outside lists: calling a list is not replayed.
GLboolean APIENTRY glIsEnabled(GLenum cap) {
    // Like the other queries, it is answered at once while a list is open, but a capability
    // switched by a GL_COMPILE list does not show here.
    glcheck::Immediate("glIsEnabled between glBegin and glEnd");
    if (cap == GL_LINE_STIPPLE) return context.stippleEnabled ? GL_TRUE : GL_FALSE;
    const auto& on = context.enabled;
    return std::find(on.begin(), on.end(), cap) != on.end() ? GL_TRUE : GL_FALSE;
}

// The caller must provide room for what the name returns: four values for GL_VIEWPORT, two for
// GL_MAX_VIEWPORT_DIMS and one for the others. A name without a case stops the process instead of
// leaving `params` unset, so a new query in the program needs a case here.
void APIENTRY glGetIntegerv(GLenum pname, GLint* params) {
    glcheck::Immediate("glGetIntegerv between glBegin and glEnd");
    const Machine& live = context.live;
    switch (pname) {
    case GL_VIEWPORT: std::copy(context.viewport, context.viewport + 4, params); break;
    case GL_MATRIX_MODE: params[0] = static_cast<GLint>(live.matrixMode); break;
    case GL_LIST_BASE: params[0] = static_cast<GLint>(live.listBase); break;
    case GL_LIST_INDEX: params[0] = static_cast<GLint>(context.compiling); break;
    case GL_LIST_MODE: params[0] = context.compiling != 0 ? static_cast<GLint>(context.compileMode) : 0; break;
    case GL_MAX_LIST_NESTING: params[0] = glcheck::MaxListNesting; break;
    case GL_MAX_MODELVIEW_STACK_DEPTH: params[0] = glcheck::MaxDepth[0]; break;
    case GL_MODELVIEW_STACK_DEPTH: params[0] = live.depth[0]; break;
    case GL_DRAW_BUFFER: params[0] = static_cast<GLint>(context.drawBuffer != 0 ? context.drawBuffer : GL_BACK); break;
    case GL_LINE_STIPPLE: params[0] = context.stippleEnabled ? 1 : 0; break;
    case GL_LINE_STIPPLE_REPEAT: params[0] = context.stippleFactor; break;
    case GL_LINE_STIPPLE_PATTERN: params[0] = context.stipplePattern; break;
    case GL_DOUBLEBUFFER: params[0] = 1; break;
    case GL_MAX_VIEWPORT_DIMS: params[0] = params[1] = 16384; break;
    case GL_RED_BITS: case GL_GREEN_BITS: case GL_BLUE_BITS: case GL_ALPHA_BITS: params[0] = 8; break;
    default: Broken("glGetIntegerv of a name the checker does not answer");
    }
}

// Colours come back as four floats although three are kept, so the caller needs room for the alpha
// as well.
void APIENTRY glGetFloatv(GLenum pname, GLfloat* params) {
    glcheck::Immediate("glGetFloatv between glBegin and glEnd");
    switch (pname) {
    case GL_CURRENT_COLOR:
        std::copy(context.colour, context.colour + 3, params);
        params[3] = 1.0f;
        break;
    case GL_COLOR_CLEAR_VALUE:
        std::copy(context.clearColour, context.clearColour + 3, params);
        params[3] = 1.0f;
        break;
    case GL_LINE_WIDTH: params[0] = context.lineWidth; break;
    default: Broken("glGetFloatv of a name the checker does not answer");
    }
}

// The strings are static because callers may hold the pointer after the call, as they may with a
// real GL.
const GLubyte* APIENTRY glGetString(GLenum name) {
    glcheck::Immediate("glGetString between glBegin and glEnd");
    static const char vendor[] = "Lumicurve tests";
    static const char renderer[] = "Checking GL";
    static const char version[] = "1.1 checking";
    static const char extensions[] = "";
    switch (name) {
    case GL_VENDOR: return reinterpret_cast<const GLubyte*>(vendor);
    case GL_RENDERER: return reinterpret_cast<const GLubyte*>(renderer);
    case GL_VERSION: return reinterpret_cast<const GLubyte*>(version);
    case GL_EXTENSIONS: return reinterpret_cast<const GLubyte*>(extensions);
    default: Broken("glGetString of a name GL does not know");
    }
}

}  // extern "C"

// Assigns into the existing context, so references from Current() stay valid. All recorded lists
// go with it, as do an open glBegin or glNewList, and a list compiled earlier counts as undefined
// afterwards.
void ResetStandInGl() { glcheck::Current() = glcheck::Context{}; }

// The checking GL keeps no record to read afterwards: it stops on a non-finite vertex, text
// placement or projection at the call itself (glcheck::RequireFinite).
void AddBrokenSceneRules(std::vector<std::string>&) {}
