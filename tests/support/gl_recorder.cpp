// The recording GL. Every entry point turns into a Call; one interpreter (Execute) applies a call to
// a machine: the live machine (the state the program sees), the machine that follows the list
// being compiled (starting from the unknown state), and the machines of Flatten. Lists are stored
// as their calls, so replaying a list is running its calls again.
#include "support/gl_recorder.h"
#include "support/program_reset.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace glrec {
namespace {

constexpr int MaxListNesting = 64;   // GL_MAX_LIST_NESTING of the smallest conforming GL
constexpr int MaxMatrixDepth = 32;   // the modelview stack depth of GL 1.1
// NaN equals nothing, not even itself, so a value nobody has set compares as different from every
// other, including another unknown one.
const float Unknown = std::numeric_limits<float>::quiet_NaN();

// The modelview matrix as far as the program uses it: per-axis scale and translation.
struct Affine {
    float sx = 1.0f, sy = 1.0f, tx = 0.0f, ty = 0.0f;
};

// The offset is scaled by what is already in the matrix, as GL multiplies a new transformation
// from the right: after a scale of 2, a translation by 5 moves by 10.
Affine Translated(Affine m, float x, float y) {
    m.tx += m.sx * x;
    m.ty += m.sy * y;
    return m;
}

// The translation stays as it is, since the new scale acts on the vertex before the older
// translation does.
Affine Scaled(Affine m, float x, float y) {
    m.sx *= x;
    m.sy *= y;
    return m;
}

// Everything a call can read or change while it is executed. The same code serves all machines;
// the pointers and flags decide whether a machine records primitives, reports errors, transforms
// vertices or shows the contents of called lists.
struct Machine {
    State state;
    std::set<GLenum> enabled;        // capabilities other than GL_LINE_STIPPLE
    Affine modelview;
    // Gives a text its own offset and scale, without the transformations that were in force before
    // the innermost glPushMatrix.
    Affine sincePush;                // the part of modelview added since the innermost push
    // Each entry holds modelview and sincePush as they were at the push. The current matrix is not
    // in it, so the GL depth is the size plus one.
    std::vector<std::pair<Affine, Affine>> stack;
    bool transform = false;          // vertices go through the modelview matrix (Flatten)
    bool descend = false;            // primitives of called lists are output too (Flatten)
    ListRecord* out = nullptr;       // where primitives and texts go; nullptr: nowhere
    GLenum* errors = nullptr;        // where errors go; nullptr: nowhere
    // Filled between glBegin and glEnd, and moved to the output at glEnd.
    Primitive building;
    bool inBegin = false;
    // How many lists are being replayed inside one another at this moment.
    int nesting = 0;
};

// Ordered by list number, which glGenLists relies on to find the highest one. A list appears here
// at glEndList, not at glNewList.
std::map<GLuint, ListRecord> lists;
ListRecord immediate;
ListRecord pending;                  // the list being compiled, stored at glEndList
GLenum pendingMode = 0;
// One error is held at a time: the first since the last glGetError. The live and the compiling
// machine share it.
GLenum error = GL_NO_ERROR;
bool listsRunOutOfMemory = false;

// The starting values of GL. With them glDrawArrays is refused, as it needs a pointer to pairs of
// floats.
struct VertexArray {
    GLint size = 4;
    GLenum type = GL_FLOAT;
    GLsizei stride = 0;
    const GLvoid* pointer = nullptr;
};
VertexArray vertexArray;

// The machine keeps the addresses of immediate and error, so these two are declared before live
// and are later emptied in place, not replaced.
Machine LiveMachine() {
    Machine m;
    m.out = &immediate;
    m.errors = &error;
    return m;
}

Machine live = LiveMachine();
Machine compile;

// Keeps the first error and drops later ones until glGetError clears it. Machines without an error
// target, as in Flatten, fail silently.
void Fail(Machine& m, GLenum code) {
    if (m.errors != nullptr && *m.errors == GL_NO_ERROR) *m.errors = code;
}

// at() throws when a call carries too few arguments, instead of reading past them.
float Arg(const Call& c, std::size_t i) { return static_cast<float>(c.args.at(i)); }

// Declared ahead because CallList and Execute call each other.
void Execute(Machine& m, const Call& c);

// Replays the stored calls on the machine. A number without a list is ignored, and the nesting
// limit also ends a list that calls itself.
void CallList(Machine& m, GLuint list) {
    auto found = lists.find(list);
    if (found == lists.end() || m.nesting >= MaxListNesting) return;
    ListRecord* output = m.out;
    // The called list still changes the machine's state, but its primitives and texts belong to
    // its own record and are not repeated in the caller's, unless the machine descends.
    if (!m.descend) m.out = nullptr;
    ++m.nesting;
    // The record may not change while it is replayed: replays make no list.
    for (const Call& call : found->second.calls) Execute(m, call);
    --m.nesting;
    m.out = output;
}

// Takes the drawing state as it is at glBegin. A colour set before the matching glEnd changes the
// machine's state, but not the colour of this primitive.
void Begin(Machine& m, GLenum mode) {
    // GL_POLYGON is the highest primitive mode of GL 1.1.
    if (mode > GL_POLYGON) return Fail(m, GL_INVALID_ENUM);
    m.building = Primitive{};
    m.building.mode = mode;
    m.building.colour = m.state.colour;
    m.building.stippleKnown = m.state.stippleKnown;
    m.building.stippleEnabled = m.state.stippleEnabled;
    m.building.stippleFactor = m.state.stippleFactor;
    m.building.stipplePattern = m.state.stipplePattern;
    m.building.lineWidth = m.state.lineWidth;
    m.inBegin = true;
}

void AddVertex(Machine& m, float x, float y) {
    if (!m.inBegin) return;  // undefined in GL; nothing is drawn
    // After a translation by (10, 0) and a scale of (2, 1), the vertex (3, 4) becomes (16, 4).
    // Without the flag, the coordinates are recorded as the program gave them.
    if (m.transform) {
        x = m.modelview.sx * x + m.modelview.tx;
        y = m.modelview.sy * y + m.modelview.ty;
    }
    m.building.vertices.push_back({x, y});
}

// Line stipple lives in the state because primitives are compared by it. Setting it either way
// makes it known, even in a list compiled from the unknown state.
void SetCapability(Machine& m, GLenum cap, bool on) {
    if (cap == GL_LINE_STIPPLE) {
        m.state.stippleKnown = true;
        m.state.stippleEnabled = on;
    } else if (on) {
        m.enabled.insert(cap);
    } else {
        m.enabled.erase(cap);
    }
}

// Other matrix stacks are not modelled, so a push in another matrix mode does nothing.
void PushMatrix(Machine& m) {
    if (m.state.matrixMode != GL_MODELVIEW) return;
    // With a limit of 32, 31 matrices can be saved below the current one; the 32nd push overflows
    // and changes nothing.
    if (static_cast<int>(m.stack.size()) + 1 >= MaxMatrixDepth) return Fail(m, GL_STACK_OVERFLOW);
    m.stack.emplace_back(m.modelview, m.sincePush);
    // From here the part added since the push starts again at the identity, while modelview itself
    // goes on unchanged.
    m.sincePush = Affine{};
}

void PopMatrix(Machine& m) {
    if (m.state.matrixMode != GL_MODELVIEW) return;
    if (m.stack.empty()) return Fail(m, GL_STACK_UNDERFLOW);
    // Both are restored together, so a text after the pop is again placed relative to the outer
    // push.
    m.modelview = m.stack.back().first;
    m.sincePush = m.stack.back().second;
    m.stack.pop_back();
}

// Applies the same step to the whole matrix and to the part since the push, which keeps the two in
// step.
void Transform(Machine& m, Affine (*apply)(Affine, float, float), float x, float y) {
    if (m.state.matrixMode != GL_MODELVIEW) return;
    m.modelview = apply(m.modelview, x, y);
    m.sincePush = apply(m.sincePush, x, y);
}

void CallLists(Machine& m, const Call& c) {
    // The first two arguments are the count and the type; the list codes follow them.
    const std::size_t count = c.args.size() - 2;
    // The text is noted before its lists run, so it holds the colour and the position from before
    // any change they make. Inside a called list that is not descended into there is no output,
    // and the text is not noted.
    if (m.out != nullptr) {
        TextCall text;
        text.listBase = m.state.listBase;
        for (std::size_t i = 0; i < count; ++i) text.bytes.push_back(static_cast<char>(static_cast<int>(c.args[i + 2])));
        text.colour = m.state.colour;
        text.translate = {m.sincePush.tx, m.sincePush.ty};
        text.scale = {m.sincePush.sx, m.sincePush.sy};
        text.stippleEnabled = m.state.stippleEnabled;
        m.out->texts.push_back(text);
    }
    for (std::size_t i = 0; i < count; ++i) {
        // The code goes through a signed integer because converting a negative double straight to
        // an unsigned type is undefined. With a base of 1000, the code -1 calls list 999. The base
        // is read again for each code, so a called list that sets it affects the codes after it.
        CallList(m, m.state.listBase + static_cast<GLuint>(static_cast<int64_t>(c.args[i + 2])));
    }
}

enum class Op {
    Other, Begin, End, Vertex, Colour, LineWidth, LineStipple, Enable, Disable, PushMatrix, PopMatrix,
    Translate, Scale, LoadIdentity, MatrixMode, Ortho, Viewport, ListBase, CallList, CallLists,
    DrawBuffer, ClearColour, Clear, Finish
};

// Replays run through every call of a list at each paint, so the name is looked up, not compared
// one by one.
Op OpOf(const std::string& name) {
    // Built at the first call and kept. Variants that differ in argument type share one operation,
    // since the arguments are already stored as doubles; the alpha of glColor4f is recorded but
    // not used.
    static const std::unordered_map<std::string, Op> ops = {
        {"glBegin", Op::Begin}, {"glEnd", Op::End}, {"glVertex2i", Op::Vertex}, {"glVertex2f", Op::Vertex},
        {"glVertex2d", Op::Vertex}, {"glVertex2fv", Op::Vertex}, {"glColor3f", Op::Colour},
        {"glColor3fv", Op::Colour}, {"glColor4f", Op::Colour}, {"glLineWidth", Op::LineWidth},
        {"glLineStipple", Op::LineStipple}, {"glEnable", Op::Enable}, {"glDisable", Op::Disable},
        {"glPushMatrix", Op::PushMatrix}, {"glPopMatrix", Op::PopMatrix}, {"glTranslatef", Op::Translate},
        {"glScalef", Op::Scale}, {"glLoadIdentity", Op::LoadIdentity}, {"glMatrixMode", Op::MatrixMode},
        {"glOrtho", Op::Ortho}, {"glViewport", Op::Viewport}, {"glListBase", Op::ListBase},
        {"glCallList", Op::CallList}, {"glCallLists", Op::CallLists}, {"glDrawBuffer", Op::DrawBuffer},
        {"glClearColor", Op::ClearColour}, {"glClear", Op::Clear}, {"glFinish", Op::Finish}};
    auto found = ops.find(name);
    // An unlisted name is still recorded by Submit, but changes no state.
    return found == ops.end() ? Op::Other : found->second;
}

// The calls GL allows between glBegin and glEnd, of those the recorder knows.
bool AllowedInBegin(Op op) {
    // A called list is let through here; each of its calls is then checked in turn by Execute.
    return op == Op::Vertex || op == Op::Colour || op == Op::End || op == Op::CallList || op == Op::CallLists;
}

// Applies one call to one machine. A refused call sets an error and leaves the machine's state as
// it was, but stays in the record, because Submit stores it regardless of the outcome.
void Execute(Machine& m, const Call& c) {
    const Op op = OpOf(c.name);
    if (m.inBegin && !AllowedInBegin(op)) return Fail(m, GL_INVALID_OPERATION);
    switch (op) {
    case Op::Begin:
        if (m.inBegin) return Fail(m, GL_INVALID_OPERATION);
        Begin(m, static_cast<GLenum>(c.args[0]));
        break;
    case Op::End:
        if (!m.inBegin) return Fail(m, GL_INVALID_OPERATION);
        m.inBegin = false;
        // Without an output the finished primitive is simply left, and the next glBegin replaces
        // it.
        if (m.out != nullptr) m.out->primitives.push_back(std::move(m.building));
        break;
    case Op::Vertex: AddVertex(m, Arg(c, 0), Arg(c, 1)); break;
    case Op::Colour: m.state.colour = {Arg(c, 0), Arg(c, 1), Arg(c, 2)}; break;
    case Op::LineWidth:
        // Written as a negation so that NaN is refused together with zero and negative widths.
        if (!(Arg(c, 0) > 0.0f)) return Fail(m, GL_INVALID_VALUE);
        m.state.lineWidth = Arg(c, 0);
        break;
    case Op::LineStipple: {
        const GLint factor = static_cast<GLint>(c.args[0]);
        // Clamped to the range 1 to 256: 0 becomes 1 and 300 becomes 256. A factor of 0 in the
        // state therefore means that none has been set.
        m.state.stippleFactor = factor < 1 ? 1 : factor > 256 ? 256 : factor;
        m.state.stipplePattern = static_cast<GLushort>(c.args[1]);
        break;
    }
    case Op::Enable: SetCapability(m, static_cast<GLenum>(c.args[0]), true); break;
    case Op::Disable: SetCapability(m, static_cast<GLenum>(c.args[0]), false); break;
    case Op::PushMatrix: PushMatrix(m); break;
    case Op::PopMatrix: PopMatrix(m); break;
    case Op::Translate: Transform(m, Translated, Arg(c, 0), Arg(c, 1)); break;
    case Op::Scale: Transform(m, Scaled, Arg(c, 0), Arg(c, 1)); break;
    case Op::LoadIdentity:
        // Both parts become the identity; the saved matrices on the stack are not touched.
        if (m.state.matrixMode == GL_MODELVIEW) m.modelview = m.sincePush = Affine{};
        break;
    case Op::MatrixMode: m.state.matrixMode = static_cast<GLenum>(c.args[0]); break;
    case Op::Ortho:
        // The bounds are only noted and never multiplied into a matrix, so flattened vertices are
        // in the coordinates before the projection.
        for (std::size_t i = 0; i < 6; ++i) m.state.ortho[i] = c.args[i];
        break;
    case Op::Viewport:
        // A refused viewport leaves all four previous values in place.
        if (c.args[2] < 0 || c.args[3] < 0) return Fail(m, GL_INVALID_VALUE);
        for (std::size_t i = 0; i < 4; ++i) m.state.viewport[i] = static_cast<GLint>(c.args[i]);
        break;
    case Op::ListBase: m.state.listBase = static_cast<GLuint>(c.args[0]); break;
    case Op::CallList: CallList(m, static_cast<GLuint>(c.args[0])); break;
    case Op::CallLists: CallLists(m, c); break;
    case Op::DrawBuffer: m.state.drawBuffer = static_cast<GLenum>(c.args[0]); break;
    case Op::ClearColour: m.state.clearColour = {Arg(c, 0), Arg(c, 1), Arg(c, 2)}; break;
    case Op::Clear: ++m.state.clears; break;
    case Op::Finish: ++m.state.finishes; break;
    case Op::Other: break;
    }
}

// A call that is compiled into the list being compiled, if any, and executed otherwise.
void Submit(Call call) {
    // While a list is open, its calls go into its own record, not into Immediate(), even when they
    // are also executed.
    if (live.state.compiling != 0) {
        Execute(compile, call);
        if (pendingMode == GL_COMPILE_AND_EXECUTE) Execute(live, call);
        // Moved last, because both executions above still read the call.
        pending.calls.push_back(std::move(call));
    } else {
        Execute(live, call);
        immediate.calls.push_back(std::move(call));
    }
}

// A call GL executes at once even while a list is being compiled (list management, queries).
void Immediately(Call call) { immediate.calls.push_back(std::move(call)); }

}  // namespace

const ListRecord& List(GLuint list) {
    // Static, so that the reference returned for an unknown list stays valid.
    static const ListRecord none;
    auto found = lists.find(list);
    return found == lists.end() ? none : found->second;
}

bool ListExists(GLuint list) { return lists.count(list) != 0; }

const ListRecord& Immediate() { return immediate; }

const State& Current() { return live.state; }

// The state at the start of a list, which may be called from any state. Values that the list does
// not set itself stay recognisable as unknown in its primitives.
State UnknownState() {
    State s;
    s.colour = {Unknown, Unknown, Unknown};
    s.stippleKnown = false;
    s.stippleFactor = 0;
    s.stipplePattern = 0;
    s.lineWidth = Unknown;
    return s;
}

// Starting from the unknown state shows what the list sets by itself and what it leaves to its
// caller.
std::vector<Primitive> Flatten(GLuint list) { return Flatten(list, UnknownState()); }

// Replays a list on a machine of its own, so neither the live state nor the pending error changes.
// Primitives of nested lists are included in drawing order, with their vertices transformed. A
// list that does not exist gives an empty result.
std::vector<Primitive> Flatten(GLuint list, const State& start) {
    ListRecord drawn;
    Machine m;
    m.state = start;
    // In another matrix mode the list's pushes, translations and scales would be ignored.
    m.state.matrixMode = GL_MODELVIEW;
    m.transform = true;
    m.descend = true;
    m.out = &drawn;
    CallList(m, list);
    // A member is not moved on return by itself; without std::move the primitives would be copied.
    return std::move(drawn.primitives);
}

// Lists, records, errors and both machines go together, so that no list, open glBegin or pending
// error carries over from one test to the next.
void Reset() {
    lists.clear();
    immediate = ListRecord{};
    pending = ListRecord{};
    pendingMode = 0;
    error = GL_NO_ERROR;
    listsRunOutOfMemory = false;
    vertexArray = VertexArray{};
    live = LiveMachine();
    compile = Machine{};
}

// Tells whether two primitives are surely drawn alike. An unknown value on either side gives
// false, even if it is unknown on both sides.
bool SameEffectiveState(const Primitive& a, const Primitive& b) {
    if (a.colour != b.colour || !(a.lineWidth == b.lineWidth)) return false;
    if (!a.stippleKnown || !b.stippleKnown || a.stippleEnabled != b.stippleEnabled) return false;
    // With stippling off on both sides, factor and pattern do not affect the drawing and are not
    // compared.
    if (!a.stippleEnabled) return true;
    // Factor 0 marks a stipple that was never set, so two such primitives do not count as equal.
    return a.stippleFactor != 0 && a.stippleFactor == b.stippleFactor && a.stipplePattern == b.stipplePattern;
}

// The comparison adds 1 for a match and 0 otherwise. Flattened primitives with an unknown colour
// match no colour.
int CountPrimitives(const std::vector<Primitive>& primitives, GLenum mode, const Colour& colour) {
    int count = 0;
    for (const Primitive& p : primitives) count += p.mode == mode && p.colour == colour;
    return count;
}

int CountPrimitives(const std::vector<Primitive>& primitives, GLenum mode) {
    int count = 0;
    for (const Primitive& p : primitives) count += p.mode == mode;
    return count;
}

void RunListsOutOfMemory(bool on) { listsRunOutOfMemory = on; }

// Counts the calls as submitted, refused ones included, but not those inside lists that the record
// calls.
int CountCalls(const ListRecord& record, const std::string& name) {
    int count = 0;
    for (const Call& c : record.calls) count += c.name == name;
    return count;
}

}  // namespace glrec

using glrec::Call;
using glrec::Submit;

namespace {

// The list codes of glCallLists as numbers, by their type; false for a type GL does not accept.
bool ListCodes(GLsizei n, GLenum type, const GLvoid* codes, std::vector<double>& args) {
    // The codes are copied out here, because a compiled call is replayed later, when the caller's
    // array may have changed. A double holds each of these integer types exactly.
    for (GLsizei i = 0; i < n; ++i) {
        switch (type) {
        case GL_BYTE: args.push_back(static_cast<const GLbyte*>(codes)[i]); break;
        case GL_UNSIGNED_BYTE: args.push_back(static_cast<const GLubyte*>(codes)[i]); break;
        case GL_SHORT: args.push_back(static_cast<const GLshort*>(codes)[i]); break;
        case GL_UNSIGNED_SHORT: args.push_back(static_cast<const GLushort*>(codes)[i]); break;
        case GL_INT: args.push_back(static_cast<const GLint*>(codes)[i]); break;
        case GL_UNSIGNED_INT: args.push_back(static_cast<const GLuint*>(codes)[i]); break;
        default: return false;
        }
    }
    return true;
}

// The entry points' own checks follow the same rule as Fail: an error that is already waiting is
// not overwritten.
void SetError(GLenum code) {
    if (glrec::error == GL_NO_ERROR) glrec::error = code;
}

}  // namespace

extern "C" {

// The call is recorded even when it is refused. On success, Submit sends the following calls to
// the new list until glEndList.
void APIENTRY glNewList(GLuint list, GLenum mode) {
    glrec::Immediately(Call{"glNewList", {double(list), double(mode)}});
    if (list == 0) return SetError(GL_INVALID_VALUE);
    if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return SetError(GL_INVALID_ENUM);
    if (glrec::live.state.compiling != 0 || glrec::live.inBegin) return SetError(GL_INVALID_OPERATION);
    glrec::live.state.compiling = list;
    glrec::pendingMode = mode;
    glrec::pending = glrec::ListRecord{};
    // A fresh machine tracks the list from its start, so its primitives and texts do not depend on
    // the live state at this moment.
    glrec::compile = glrec::Machine{};
    glrec::compile.state = glrec::UnknownState();
    glrec::compile.out = &glrec::pending;
    // A wrong call is thus reported while it is being compiled, not only when the list is run.
    glrec::compile.errors = &glrec::error;
}

void APIENTRY glEndList(void) {
    glrec::Immediately(Call{"glEndList", {}});
    // An open glBegin in the list refuses the end, and the list stays open.
    if (glrec::live.state.compiling == 0 || glrec::compile.inBegin) return SetError(GL_INVALID_OPERATION);
    // Only the error reports the simulated shortage; the list is stored below all the same.
    if (glrec::listsRunOutOfMemory) SetError(GL_OUT_OF_MEMORY);
    // An older list of the same number is replaced only now; until then, calls to that number
    // still replay the old contents.
    glrec::lists[glrec::live.state.compiling] = std::move(glrec::pending);
    glrec::pending = glrec::ListRecord{};
    glrec::live.state.compiling = 0;
}

// Numbers in the range that have no list are passed over without an error.
void APIENTRY glDeleteLists(GLuint list, GLsizei range) {
    glrec::Immediately(Call{"glDeleteLists", {double(list), double(range)}});
    if (range < 0) return SetError(GL_INVALID_VALUE);
    for (GLsizei i = 0; i < range; ++i) glrec::lists.erase(list + static_cast<GLuint>(i));
}

// Returns the first number of the range: with lists 3 and 7 stored, the answer is 8. Zero is
// returned for an empty range as well as for a negative one, but only the negative one sets an
// error.
GLuint APIENTRY glGenLists(GLsizei range) {
    glrec::Immediately(Call{"glGenLists", {double(range)}});
    if (range < 0) {
        SetError(GL_INVALID_VALUE);
        return 0;
    }
    if (range == 0) return 0;
    // Above every list in use, so that the range is free.
    return glrec::lists.empty() ? 1 : glrec::lists.rbegin()->first + 1;
}

// Looks at stored lists, so a new list does not count while it is still being compiled.
GLboolean APIENTRY glIsList(GLuint list) {
    glrec::Immediately(Call{"glIsList", {double(list)}});
    return glrec::ListExists(list) ? GL_TRUE : GL_FALSE;
}

// The conversion to double is written out here and below because braces refuse an integer variable
// as a narrowing conversion; floats widen without it.
void APIENTRY glCallList(GLuint list) { Submit(Call{"glCallList", {double(list)}}); }

// Unlike a refused glNewList, a call with a bad count or type is not recorded, since it never
// reaches Submit.
void APIENTRY glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
    Call call{"glCallLists", {double(n), double(type)}};
    if (n < 0) return SetError(GL_INVALID_VALUE);
    if (!ListCodes(n, type, lists, call.args)) return SetError(GL_INVALID_ENUM);
    Submit(std::move(call));
}

void APIENTRY glListBase(GLuint base) { Submit(Call{"glListBase", {double(base)}}); }

void APIENTRY glBegin(GLenum mode) { Submit(Call{"glBegin", {double(mode)}}); }
void APIENTRY glEnd(void) { Submit(Call{"glEnd", {}}); }
void APIENTRY glVertex2i(GLint x, GLint y) { Submit(Call{"glVertex2i", {double(x), double(y)}}); }
void APIENTRY glVertex2f(GLfloat x, GLfloat y) { Submit(Call{"glVertex2f", {x, y}}); }
void APIENTRY glVertex2d(GLdouble x, GLdouble y) { Submit(Call{"glVertex2d", {x, y}}); }
// The values are read now, so the caller may reuse its array after the call.
void APIENTRY glVertex2fv(const GLfloat* v) { Submit(Call{"glVertex2fv", {v[0], v[1]}}); }
void APIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) { Submit(Call{"glColor3f", {r, g, b}}); }
void APIENTRY glColor3fv(const GLfloat* v) { Submit(Call{"glColor3fv", {v[0], v[1], v[2]}}); }
void APIENTRY glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { Submit(Call{"glColor4f", {r, g, b, a}}); }

void APIENTRY glLineWidth(GLfloat width) { Submit(Call{"glLineWidth", {width}}); }
void APIENTRY glLineStipple(GLint factor, GLushort pattern) {
    Submit(Call{"glLineStipple", {double(factor), double(pattern)}});
}
void APIENTRY glEnable(GLenum cap) { Submit(Call{"glEnable", {double(cap)}}); }
void APIENTRY glDisable(GLenum cap) { Submit(Call{"glDisable", {double(cap)}}); }

void APIENTRY glPushMatrix(void) { Submit(Call{"glPushMatrix", {}}); }
void APIENTRY glPopMatrix(void) { Submit(Call{"glPopMatrix", {}}); }
// The z value stays in the recorded call; the machines work in two dimensions and ignore it.
void APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) { Submit(Call{"glTranslatef", {x, y, z}}); }
void APIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z) { Submit(Call{"glScalef", {x, y, z}}); }
void APIENTRY glMatrixMode(GLenum mode) { Submit(Call{"glMatrixMode", {double(mode)}}); }
void APIENTRY glLoadIdentity(void) { Submit(Call{"glLoadIdentity", {}}); }
void APIENTRY glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
    Submit(Call{"glOrtho", {left, right, bottom, top, zNear, zFar}});
}
void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    Submit(Call{"glViewport", {double(x), double(y), double(width), double(height)}});
}

void APIENTRY glDrawBuffer(GLenum mode) { Submit(Call{"glDrawBuffer", {double(mode)}}); }
void APIENTRY glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    Submit(Call{"glClearColor", {r, g, b, a}});
}
void APIENTRY glClear(GLbitfield mask) { Submit(Call{"glClear", {double(mask)}}); }

// Executed at once even while a list is open, so it is counted on the live machine directly and
// does not become part of the list.
void APIENTRY glFinish(void) {
    glrec::Immediately(Call{"glFinish", {}});
    ++glrec::live.state.finishes;
}
void APIENTRY glFlush(void) { glrec::Immediately(Call{"glFlush", {}}); }

void APIENTRY glPixelStorei(GLenum pname, GLint param) {
    glrec::Immediately(Call{"glPixelStorei", {double(pname), double(param)}});
    // The alignment decides the row length in glReadPixels; other parameters are recorded without
    // effect.
    if (pname == GL_PACK_ALIGNMENT) glrec::live.state.packAlignment = param;
}
void APIENTRY glReadBuffer(GLenum mode) {
    glrec::Immediately(Call{"glReadBuffer", {double(mode)}});
    glrec::live.state.readBuffer = mode;
}
// Fills RGB pixels with a pattern made from their window position, so that a reader can check
// which pixel ended up where, including the row order and the padding.
void APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                           GLvoid* pixels) {
    glrec::Immediately(
        Call{"glReadPixels", {double(x), double(y), double(width), double(height), double(format), double(type)}});
    if (width < 0 || height < 0) return SetError(GL_INVALID_VALUE);
    // An RGBA row is a multiple of four bytes long, so an alignment of up to 4 adds no padding.
    if (format == GL_RGBA && type == GL_UNSIGNED_BYTE) {
        // The kept picture of a paint: the recorder has no pixels, so it reads the zero bytes.
        std::memset(pixels, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        return;
    }
    // Other formats and types leave the caller's buffer untouched and set no error.
    if (format != GL_RGB || type != GL_UNSIGNED_BYTE) return;
    const std::size_t alignment = static_cast<std::size_t>(glrec::live.state.packAlignment);
    // Rounds the row up to the alignment: 5 pixels take 15 bytes, and with an alignment of 4 the
    // row is 16 bytes long. The padding bytes are not written.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + alignment - 1) / alignment * alignment;
    auto* bytes = static_cast<unsigned char*>(pixels);
    for (GLsizei row = 0; row < height; ++row) {
        for (GLsizei column = 0; column < width; ++column) {
            unsigned char* pixel = bytes + static_cast<std::size_t>(row) * rowBytes + static_cast<std::size_t>(column) * 3;
            // Red holds the low byte of the window row and green that of the column, so both
            // repeat after 256: column 260 gives 4.
            pixel[0] = static_cast<unsigned char>((y + row) & 0xFF);
            pixel[1] = static_cast<unsigned char>((x + column) & 0xFF);
            pixel[2] = glrec::ReadPixelsBlue;
        }
    }
}

// Reading clears the error, which lets the next one be noted. The query itself is not recorded.
GLenum APIENTRY glGetError(void) {
    const GLenum code = glrec::error;
    glrec::error = GL_NO_ERROR;
    return code;
}

GLboolean APIENTRY glIsEnabled(GLenum cap) {
    // Queries read the live machine. A glEnable compiled with GL_COMPILE does not show here until
    // the list is called.
    const glrec::Machine& m = glrec::live;
    if (cap == GL_LINE_STIPPLE) return m.state.stippleEnabled ? GL_TRUE : GL_FALSE;
    return m.enabled.count(cap) != 0 ? GL_TRUE : GL_FALSE;
}

// Answers from the live state, or with fixed values for the limits and the pixel format. An
// unknown name sets an error and leaves params unchanged.
void APIENTRY glGetIntegerv(GLenum pname, GLint* params) {
    const glrec::State& s = glrec::live.state;
    switch (pname) {
    case GL_VIEWPORT:
        for (int i = 0; i < 4; ++i) params[i] = s.viewport[static_cast<std::size_t>(i)];
        break;
    case GL_MATRIX_MODE: params[0] = static_cast<GLint>(s.matrixMode); break;
    case GL_LIST_BASE: params[0] = static_cast<GLint>(s.listBase); break;
    case GL_LIST_INDEX: params[0] = static_cast<GLint>(s.compiling); break;
    // pendingMode keeps its value after glEndList, so it is reported only while a list is open.
    case GL_LIST_MODE: params[0] = s.compiling != 0 ? static_cast<GLint>(glrec::pendingMode) : 0; break;
    case GL_MAX_LIST_NESTING: params[0] = glrec::MaxListNesting; break;
    case GL_MAX_MODELVIEW_STACK_DEPTH: params[0] = glrec::MaxMatrixDepth; break;
    // The current matrix counts too: the depth is 1 when nothing has been pushed.
    case GL_MODELVIEW_STACK_DEPTH: params[0] = static_cast<GLint>(glrec::live.stack.size()) + 1; break;
    // A draw buffer of 0 is reported as GL_BACK, the GL default for a double-buffered context.
    case GL_DRAW_BUFFER: params[0] = static_cast<GLint>(s.drawBuffer != 0 ? s.drawBuffer : GL_BACK); break;
    case GL_LINE_STIPPLE: params[0] = s.stippleEnabled ? 1 : 0; break;
    case GL_LINE_STIPPLE_REPEAT: params[0] = s.stippleFactor; break;
    case GL_LINE_STIPPLE_PATTERN: params[0] = s.stipplePattern; break;
    case GL_DOUBLEBUFFER: params[0] = 1; break;
    case GL_MAX_VIEWPORT_DIMS: params[0] = params[1] = 16384; break;
    case GL_RED_BITS: case GL_GREEN_BITS: case GL_BLUE_BITS: case GL_ALPHA_BITS: params[0] = 8; break;
    default: SetError(GL_INVALID_ENUM); break;
    }
}

// Both colour queries write four values; the state keeps three components, so alpha is reported as
// 1.
void APIENTRY glGetFloatv(GLenum pname, GLfloat* params) {
    const glrec::State& s = glrec::live.state;
    switch (pname) {
    case GL_CURRENT_COLOR:
        for (int i = 0; i < 3; ++i) params[i] = s.colour[static_cast<std::size_t>(i)];
        params[3] = 1.0f;
        break;
    case GL_COLOR_CLEAR_VALUE:
        for (int i = 0; i < 3; ++i) params[i] = s.clearColour[static_cast<std::size_t>(i)];
        params[3] = 1.0f;
        break;
    case GL_LINE_WIDTH: params[0] = s.lineWidth; break;
    default: SetError(GL_INVALID_ENUM); break;
    }
}

const GLubyte* APIENTRY glGetString(GLenum name) {
    // Static, so the returned pointers stay valid after the call, as callers of glGetString
    // expect.
    static const char vendor[] = "Lumicurve tests";
    static const char renderer[] = "Recording GL";
    static const char version[] = "1.1 recording";
    static const char extensions[] = "";
    switch (name) {
    case GL_VENDOR: return reinterpret_cast<const GLubyte*>(vendor);
    case GL_RENDERER: return reinterpret_cast<const GLubyte*>(renderer);
    case GL_VERSION: return reinterpret_cast<const GLubyte*>(version);
    case GL_EXTENSIONS: return reinterpret_cast<const GLubyte*>(extensions);
    default: SetError(GL_INVALID_ENUM); return nullptr;
    }
}

// Client arrays: what glDrawArrays draws is recorded as the glBegin, glVertex2fv and glEnd it
// stands for, so that its primitives show in Immediate() (or in the list being compiled).
void APIENTRY glEnableClientState(GLenum array) { Submit(Call{"glEnableClientState", {double(array)}}); }
void APIENTRY glDisableClientState(GLenum array) { Submit(Call{"glDisableClientState", {double(array)}}); }
// The array is not copied: glDrawArrays reads it, so it must still exist and hold its values then.
void APIENTRY glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    glrec::Immediately(Call{"glVertexPointer", {double(size), double(type), double(stride)}});
    glrec::vertexArray = {size, type, stride, pointer};
}
void APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    const glrec::VertexArray& a = glrec::vertexArray;
    if (count < 0) return SetError(GL_INVALID_VALUE);
    if (a.pointer == nullptr || a.size != 2 || a.type != GL_FLOAT) return SetError(GL_INVALID_OPERATION);
    // A stride of 0 means tightly packed pairs, 8 bytes apart.
    const GLsizei stride = a.stride != 0 ? a.stride : 2 * static_cast<GLsizei>(sizeof(GLfloat));
    // Going through the entry points copies each vertex into a call, so a list compiled from them
    // no longer needs the client array.
    glBegin(mode);
    for (GLsizei i = 0; i < count; ++i) {
        // The stride counts bytes, hence the char pointer: with first 2 and a stride of 8, the
        // first vertex is read at byte 16.
        const char* at = static_cast<const char*>(a.pointer) + static_cast<std::size_t>(first + i) * stride;
        glVertex2fv(reinterpret_cast<const GLfloat*>(at));
    }
    glEnd();
}
void APIENTRY glRasterPos2f(GLfloat x, GLfloat y) { Submit(Call{"glRasterPos2f", {x, y}}); }
// The pixels are not looked at; only the size and the format are recorded.
void APIENTRY glDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid*) {
    Submit(Call{"glDrawPixels", {double(width), double(height), double(format), double(type)}});
}

}  // extern "C"

// Each fake has exactly the type <GL/gl.h> gives the real entry point, calling convention included.
#define LUMICURVE_PIN(name, type) \
    static_assert(std::is_same_v<decltype(&name), type>, #name " differs from <GL/gl.h>")
// Checked while compiling, with no cost at run time. GLint and GLsizei are both int, so mixing up
// these two is not noticed.
LUMICURVE_PIN(glNewList, void(APIENTRY*)(GLuint, GLenum));
LUMICURVE_PIN(glEndList, void(APIENTRY*)(void));
LUMICURVE_PIN(glDeleteLists, void(APIENTRY*)(GLuint, GLsizei));
LUMICURVE_PIN(glGenLists, GLuint(APIENTRY*)(GLsizei));
LUMICURVE_PIN(glIsList, GLboolean(APIENTRY*)(GLuint));
LUMICURVE_PIN(glCallList, void(APIENTRY*)(GLuint));
LUMICURVE_PIN(glCallLists, void(APIENTRY*)(GLsizei, GLenum, const GLvoid*));
LUMICURVE_PIN(glListBase, void(APIENTRY*)(GLuint));
LUMICURVE_PIN(glBegin, void(APIENTRY*)(GLenum));
LUMICURVE_PIN(glEnd, void(APIENTRY*)(void));
LUMICURVE_PIN(glVertex2i, void(APIENTRY*)(GLint, GLint));
LUMICURVE_PIN(glVertex2f, void(APIENTRY*)(GLfloat, GLfloat));
LUMICURVE_PIN(glVertex2d, void(APIENTRY*)(GLdouble, GLdouble));
LUMICURVE_PIN(glVertex2fv, void(APIENTRY*)(const GLfloat*));
LUMICURVE_PIN(glColor3f, void(APIENTRY*)(GLfloat, GLfloat, GLfloat));
LUMICURVE_PIN(glColor3fv, void(APIENTRY*)(const GLfloat*));
LUMICURVE_PIN(glColor4f, void(APIENTRY*)(GLfloat, GLfloat, GLfloat, GLfloat));
LUMICURVE_PIN(glLineWidth, void(APIENTRY*)(GLfloat));
LUMICURVE_PIN(glLineStipple, void(APIENTRY*)(GLint, GLushort));
LUMICURVE_PIN(glEnable, void(APIENTRY*)(GLenum));
LUMICURVE_PIN(glDisable, void(APIENTRY*)(GLenum));
LUMICURVE_PIN(glIsEnabled, GLboolean(APIENTRY*)(GLenum));
LUMICURVE_PIN(glPushMatrix, void(APIENTRY*)(void));
LUMICURVE_PIN(glPopMatrix, void(APIENTRY*)(void));
LUMICURVE_PIN(glTranslatef, void(APIENTRY*)(GLfloat, GLfloat, GLfloat));
LUMICURVE_PIN(glScalef, void(APIENTRY*)(GLfloat, GLfloat, GLfloat));
LUMICURVE_PIN(glMatrixMode, void(APIENTRY*)(GLenum));
LUMICURVE_PIN(glLoadIdentity, void(APIENTRY*)(void));
LUMICURVE_PIN(glOrtho, void(APIENTRY*)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble));
LUMICURVE_PIN(glViewport, void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei));
LUMICURVE_PIN(glDrawBuffer, void(APIENTRY*)(GLenum));
LUMICURVE_PIN(glClearColor, void(APIENTRY*)(GLclampf, GLclampf, GLclampf, GLclampf));
LUMICURVE_PIN(glClear, void(APIENTRY*)(GLbitfield));
LUMICURVE_PIN(glFinish, void(APIENTRY*)(void));
LUMICURVE_PIN(glFlush, void(APIENTRY*)(void));
LUMICURVE_PIN(glPixelStorei, void(APIENTRY*)(GLenum, GLint));
LUMICURVE_PIN(glReadBuffer, void(APIENTRY*)(GLenum));
LUMICURVE_PIN(glReadPixels, void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid*));
LUMICURVE_PIN(glGetError, GLenum(APIENTRY*)(void));
LUMICURVE_PIN(glGetIntegerv, void(APIENTRY*)(GLenum, GLint*));
LUMICURVE_PIN(glGetFloatv, void(APIENTRY*)(GLenum, GLfloat*));
LUMICURVE_PIN(glGetString, const GLubyte*(APIENTRY*)(GLenum));

// Reaches the recorder's reset from outside its namespace; references from List() to stored lists
// are no longer valid afterwards.
void ResetStandInGl() { glrec::Reset(); }
