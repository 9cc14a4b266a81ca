// The drawing primitives. Inside the scene list a colour, width or stipple call that sets what the
// list has already set is left out: Mesa replays a display list in one batch per run of primitives
// that no state call separates, so each needless call costs a batch per paint. Only what the list
// itself set is known: the list may be called from any state, so its first primitive sets its own.
//
// With batchScene the scene is not compiled at all: the primitives keep their vertices in client
// arrays, grouped by the state they are drawn with, and each paint draws a group in a few
// glDrawArrays calls, leaving out what lies wholly outside the projection shown.
#include "draw/primitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "draw/font_palette.h"
#include "draw/gl.h"

int32_t journalLength = 0;
int32_t sceneJournalLength = 0;
PoolIndex journalBase = 0;
bool skipRepeatedStateCalls = true;
bool batchScene = false;
bool sceneIncomplete = false;
uint32_t sceneGeneration = 0;

namespace {

constexpr int GridColour = 4;
constexpr float CrossArm = 40.0f;

struct StipplePattern {
    GLint factor;
    GLushort pattern;
};
// Indexed by stipple kind; kind 1 (solid) disables stippling and has no pattern.
constexpr StipplePattern StipplePatterns[5] = {{1, 0xFFFF}, {1, 0xFFFF}, {1, 0xCCCC}, {2, 0xF0F0}, {2, 0xFF00}};

// Indexed by size row 1 to 4.
constexpr float TextHeightTable[5] = {0.0f, 9.0f, 11.0f, 15.0f, 16.0f};
constexpr float TextWidthTable[5] = {0.0f, 7.0f, 9.0f, 12.0f, 14.0f};

// The state the scene list has set so far, while it is being compiled.
struct KnownState {
    bool colourKnown = false;
    float colour[3] = {0.0f, 0.0f, 0.0f};
    bool widthKnown = false;
    float width = 0.0f;
    bool stippleKnown = false;
    bool stippleEnabled = false;
    bool patternKnown = false;
    StipplePattern pattern = {0, 0};
};

KnownState known;
bool sceneListOpen = false;

// While a batched scene is recorded nothing reaches GL: the state calls only say what the next
// primitives are drawn with.
bool Recording() { return batchScene && sceneListOpen; }

// Outside the scene list every call is made: what is drawn there goes to the buffer at once, over
// whatever state the last paint left.
bool MaySkip() { return skipRepeatedStateCalls && sceneListOpen; }

// Whether the known state changed since the last recorded primitive took it.
bool stateChanged = false;

// A call that sets what is known already is left out of a recorded scene always, and of the
// literal list when skipRepeatedStateCalls says so. True when the caller is to set its value.
bool MustSet(bool same) {
    if (same && (Recording() || MaySkip())) return false;
    stateChanged = stateChanged || (Recording() && !same);
    return true;
}

void SetColour(const float rgb[3]) {
    const bool same =
        known.colourKnown && known.colour[0] == rgb[0] && known.colour[1] == rgb[1] && known.colour[2] == rgb[2];
    if (!MustSet(same)) return;
    if (!Recording()) glColor3fv(rgb);
    known.colourKnown = true;
    for (int i = 0; i < 3; ++i) known.colour[i] = rgb[i];
}

void SetLineWidth(float width) {
    if (!MustSet(known.widthKnown && known.width == width)) return;
    if (!Recording()) glLineWidth(width);
    known.widthKnown = true;
    known.width = width;
}

void SetStippling(bool enabled) {
    if (!MustSet(known.stippleKnown && known.stippleEnabled == enabled)) return;
    if (!Recording()) {
        if (enabled) {
            glEnable(GL_LINE_STIPPLE);
        } else {
            glDisable(GL_LINE_STIPPLE);
        }
    }
    known.stippleKnown = true;
    known.stippleEnabled = enabled;
}

void SetStipplePattern(const StipplePattern& pattern) {
    const bool same =
        known.patternKnown && known.pattern.factor == pattern.factor && known.pattern.pattern == pattern.pattern;
    if (!MustSet(same)) return;
    if (!Recording()) glLineStipple(pattern.factor, pattern.pattern);
    known.patternKnown = true;
    known.pattern = pattern;
}

bool SameState(const KnownState& a, const KnownState& b) {
    auto sameColour = [&] {
        return a.colour[0] == b.colour[0] && a.colour[1] == b.colour[1] && a.colour[2] == b.colour[2];
    };
    return a.colourKnown == b.colourKnown && (!a.colourKnown || sameColour()) && a.widthKnown == b.widthKnown &&
           (!a.widthKnown || a.width == b.width) && a.stippleKnown == b.stippleKnown &&
           (!a.stippleKnown || a.stippleEnabled == b.stippleEnabled) && a.patternKnown == b.patternKnown &&
           (!a.patternKnown || (a.pattern.factor == b.pattern.factor && a.pattern.pattern == b.pattern.pattern));
}

// Sets in GL what `state` knows; what it does not know is left as the last paint left it, as the
// compiled list would leave it.
void ApplyState(const KnownState& state) {
    if (state.colourKnown) glColor3fv(state.colour);
    if (state.widthKnown) glLineWidth(state.width);
    if (state.stippleKnown) {
        if (state.stippleEnabled) {
            glEnable(GL_LINE_STIPPLE);
        } else {
            glDisable(GL_LINE_STIPPLE);
        }
    }
    if (state.patternKnown) glLineStipple(state.pattern.factor, state.pattern.pattern);
}

// --- The batched scene ---
//
// Two-point polylines and four-corner polygons of one state that follow each other with no text
// or state change between them form a group; a group is drawn as its segments in GL_LINES and its
// polygons as the triangles of the fans GL_POLYGON draws them as. Within a group every pixel a
// primitive covers gets the same colour, so the order inside it cannot show; GL_LINES restarts
// the stipple at each segment as separate strips do. Longer strips and other polygons keep their
// own form.
//
// A run of segments each of which begins where the one before it ended (the observations of a
// series joined one to the next) is kept as a chain: each segment after the first adds one vertex.
enum class PartKind : uint8_t { Segments, Quads, Chain, Strip, Polygon, Text };

struct ScenePart {
    PartKind kind;
    KnownState state;
    std::size_t first;  // into the vertices of its kind, or into sceneTexts for text
    std::size_t count;  // vertices
};

struct SceneText {
    GLuint listBase;
    float origin[2];
    float scale[2];
    std::string codes;
};

// Vertices in blocks of one size: growing never moves what is stored, so it needs neither a second
// copy nor one free range for the whole (a 32-bit address space runs out of those long before it
// runs out of memory). Segments (pairs) and quads (fours) never straddle two blocks, the block size
// being a multiple of four and each store taking one size of primitive.
class VertexStore {
public:
    static constexpr std::size_t BlockShift = 16;
    static constexpr std::size_t BlockSize = std::size_t{1} << BlockShift;

    std::size_t Size() const { return size_; }
    std::size_t CapacityBytes() const { return blocks_.size() * BlockSize * sizeof(Vertex); }
    const Vertex* At(std::size_t i) const { return blocks_[i >> BlockShift].get() + (i & (BlockSize - 1)); }
    void Clear() { size_ = 0; }

    // False, with nothing stored, when memory for another block runs out.
    bool Append(const Vertex* points, std::size_t count) {
        const std::size_t blocksNeeded = (size_ + count + BlockSize - 1) >> BlockShift;
        try {
            while (blocks_.size() < blocksNeeded) blocks_.emplace_back(new Vertex[BlockSize]);
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i, ++size_) blocks_[size_ >> BlockShift][size_ & (BlockSize - 1)] = points[i];
        return true;
    }

private:
    std::vector<std::unique_ptr<Vertex[]>> blocks_;
    std::size_t size_ = 0;
};

std::vector<ScenePart> sceneParts;
// Segments, quads and the other primitives keep their vertices apart, so that a group's segments
// stay consecutive while its quads come between them. Strips and other polygons are few and of
// any length: they stay whole in one array.
VertexStore segmentVertices;
VertexStore quadVertices;
// Chains one after the other, each opened by ChainStart and then its vertices v0, v1, ...: the
// segments (v1, v0), (v2, v1), ..., in the order the primitives gave their two points. A segment
// with a point of ChainStart's bits is kept as a pair instead, so that no point is taken for it.
VertexStore chainVertices;
// A quiet NaN (which every copy keeps as it is) with a payload that no arithmetic gives.
constexpr uint32_t ChainStartBits = 0x7FC5A5A5u;

bool IsChainStart(const Vertex& v) {
    uint32_t x = 0, y = 0;
    std::memcpy(&x, &v.x, sizeof x);
    std::memcpy(&y, &v.y, sizeof y);
    return x == ChainStartBits && y == ChainStartBits;
}

Vertex ChainStart() {
    Vertex v{};
    std::memcpy(&v.x, &ChainStartBits, sizeof v.x);
    std::memcpy(&v.y, &ChainStartBits, sizeof v.y);
    return v;
}

bool SameBits(const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
std::vector<Vertex> otherVertices;

std::size_t StoredOf(PartKind kind) {
    return kind == PartKind::Segments ? segmentVertices.Size()
           : kind == PartKind::Quads  ? quadVertices.Size()
           : kind == PartKind::Chain  ? chainVertices.Size()
                                      : otherVertices.size();
}
std::vector<SceneText> sceneTexts;
KnownState sceneEndState;
// The open group's segment and quad parts, by index into sceneParts; -1 for none.
std::ptrdiff_t groupSegments = -1;
std::ptrdiff_t groupQuads = -1;
std::ptrdiff_t groupChain = -1;

// Vertices of one kind must stay consecutive within their part: a part accepts more only while
// its vertices are the last stored.
bool EndsStore(std::ptrdiff_t part) {
    return part >= 0 && sceneParts[part].first + sceneParts[part].count == StoredOf(sceneParts[part].kind);
}

// Room for `more` elements, or false (and the scene marked incomplete) when memory runs out.
template <class T>
bool MakeRoom(std::vector<T>& store, std::size_t more) {
    if (sceneIncomplete) return false;
    if (store.capacity() - store.size() >= more) return true;
    try {
        store.reserve(std::max(store.size() + more, store.size() + store.size() / 2 + 64));
        return true;
    } catch (const std::bad_alloc&) {
        sceneIncomplete = true;
        return false;
    }
}

void EndGroup() { groupSegments = groupQuads = groupChain = -1; }

// The part the next primitive of `kind` joins: the open group's, or a new one.
ScenePart* PartFor(PartKind kind) {
    const bool batched = kind == PartKind::Segments || kind == PartKind::Quads || kind == PartKind::Chain;
    std::ptrdiff_t open = -1;
    if (batched) {
        std::ptrdiff_t any = groupSegments >= 0 ? groupSegments : groupQuads >= 0 ? groupQuads : groupChain;
        if (stateChanged && any >= 0 && !SameState(sceneParts[any].state, known)) EndGroup();
        open = kind == PartKind::Segments ? groupSegments : kind == PartKind::Quads ? groupQuads : groupChain;
        if (!EndsStore(open)) open = -1;
    } else {
        EndGroup();
    }
    stateChanged = false;
    if (open >= 0) return &sceneParts[open];
    if (!MakeRoom(sceneParts, 1)) return nullptr;
    sceneParts.push_back(ScenePart{kind, known, StoredOf(kind), 0});
    std::ptrdiff_t index = static_cast<std::ptrdiff_t>(sceneParts.size()) - 1;
    if (kind == PartKind::Segments) groupSegments = index;
    if (kind == PartKind::Quads) groupQuads = index;
    if (kind == PartKind::Chain) groupChain = index;
    return &sceneParts.back();
}

void RecordVertices(PartKind kind, const Vertex* points, int32_t count) {
    if (count < 0 || sceneIncomplete) return;
    const std::size_t n = static_cast<std::size_t>(count);
    const bool blocked = kind == PartKind::Segments || kind == PartKind::Quads;
    if (!blocked && !MakeRoom(otherVertices, n)) return;
    ScenePart* part = PartFor(kind);
    if (part == nullptr) return;
    if (!blocked) {
        otherVertices.insert(otherVertices.end(), points, points + count);
    } else if (!(kind == PartKind::Segments ? segmentVertices : quadVertices).Append(points, n)) {
        sceneIncomplete = true;
        return;
    }
    part->count += n;
}

// A two-point polyline: one more vertex of the open chain when it begins where that ended, else
// a new chain.
void RecordSegment(const Vertex* points) {
    if (sceneIncomplete) return;
    if (IsChainStart(points[0]) || IsChainStart(points[1])) {
        RecordVertices(PartKind::Segments, points, 2);
        return;
    }
    ScenePart* part = PartFor(PartKind::Chain);
    if (part == nullptr) return;
    const bool continues = part->count > 0 && SameBits(*chainVertices.At(part->first + part->count - 1), points[1]);
    const Vertex opened[3] = {ChainStart(), points[1], points[0]};
    const Vertex* added = continues ? points : opened;
    const std::size_t n = continues ? 1 : 3;
    if (!chainVertices.Append(added, n)) {
        sceneIncomplete = true;
        return;
    }
    part->count += n;
}

void RecordText(GLuint listBase, float originX, float originY, float scaleX, float scaleY, int32_t length,
                const char* text) {
    if (!MakeRoom(sceneTexts, 1)) return;
    ScenePart* part = PartFor(PartKind::Text);
    if (part == nullptr) return;
    part->first = sceneTexts.size();
    part->count = 1;
    std::string codes = length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
    sceneTexts.push_back(SceneText{listBase, {originX, originY}, {scaleX, scaleY}, std::move(codes)});
}

void AppendJournal(JournalCode code, int32_t count = 1) {
    const int32_t first = journalLength;
    journalLength += count;
    PoolIndex unusedColumn = 0;
    journalBase = RequestArray(journalLength, PrimitiveJournal, unusedColumn);
    int32_t* codes = PoolInt32(journalBase);
    std::fill(codes + first, codes + journalLength, static_cast<int32_t>(code));
}

void EmitVertices(const Vertex* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const GLfloat xy[2] = {points[i].x, points[i].y};
        glVertex2fv(xy);
    }
}

// What can be seen: the projection shown, widened by a few pixels so that no primitive that could
// colour a pixel through rounding or line width is left out. `all` when nothing may be left out.
struct SeenBox {
    bool all;
    float left, right, bottom, top;
};

SeenBox SeenFrom(const UnitRect& shown, const Viewport& viewport) {
    const double w = shown.right - shown.left;
    const double h = shown.top - shown.bottom;
    // A projection GL refused (zero width or height) leaves GL's own; cull nothing then.
    if (!(std::isfinite(w) && std::isfinite(h)) || w == 0.0 || h == 0.0 || viewport.width <= 0 ||
        viewport.height <= 0) {
        return SeenBox{true, 0, 0, 0, 0};
    }
    constexpr double MarginPixels = 4.0;
    const double mx = std::fabs(w) / viewport.width * MarginPixels;
    const double my = std::fabs(h) / viewport.height * MarginPixels;
    const double l = std::min(shown.left, shown.right) - mx;
    const double r = std::max(shown.left, shown.right) + mx;
    const double b = std::min(shown.bottom, shown.top) - my;
    const double t = std::max(shown.bottom, shown.top) + my;
    // Beyond a float's range the test would compare against infinity: cull nothing.
    constexpr double FloatLimit = 3.0e38;
    if (l < -FloatLimit || r > FloatLimit || b < -FloatLimit || t > FloatLimit) return SeenBox{true, 0, 0, 0, 0};
    return SeenBox{false, static_cast<float>(l), static_cast<float>(r), static_cast<float>(b), static_cast<float>(t)};
}

// Wholly outside: every vertex beyond the same edge. A NaN vertex is never outside, so that GL
// gets what it would have got.
bool Outside(const SeenBox& seen, const Vertex* v, int n) {
    if (seen.all) return false;
    int left = 0, right = 0, below = 0, above = 0;
    for (int i = 0; i < n; ++i) {
        left += v[i].x < seen.left;
        right += v[i].x > seen.right;
        below += v[i].y < seen.bottom;
        above += v[i].y > seen.top;
    }
    return left == n || right == n || below == n || above == n;
}

// Vertices gathered for one glDrawArrays: a multiple of both 2 (segments) and 6 (two triangles).
constexpr std::size_t DrawChunk = 6 * 4096;
std::vector<Vertex> drawBuffer;
// Vertices drawn between two waits for the driver, and drawn since the last wait.
constexpr std::size_t FinishEvery = 4 * DrawChunk;
std::size_t drawnSinceFinish = 0;

void FlushDraw(GLenum mode) {
    if (drawBuffer.empty()) return;
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), drawBuffer.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(drawBuffer.size()));
    // Mesa's software rasteriser keeps every triangle and segment it was given, binned by screen
    // tile, until it has drawn them, and it takes further draws while it draws: about a hundred
    // bytes a vertex, which for a million observations outweighs the whole scene. Waiting for it
    // every few draws keeps what it holds to a few megabytes; the pixels are the same.
    drawnSinceFinish += drawBuffer.size();
    if (drawnSinceFinish >= FinishEvery) {
        glFinish();
        drawnSinceFinish = 0;
    }
    drawBuffer.clear();
}

void DrawSegments(const ScenePart& part, const SeenBox& seen) {
    for (std::size_t i = 0; i + 1 < part.count; i += 2) {
        const Vertex* v = segmentVertices.At(part.first + i);
        if (Outside(seen, v, 2)) continue;
        drawBuffer.push_back(v[0]);
        drawBuffer.push_back(v[1]);
        if (drawBuffer.size() >= DrawChunk) FlushDraw(GL_LINES);
    }
    FlushDraw(GL_LINES);
}

void DrawChain(const ScenePart& part, const SeenBox& seen) {
    bool open = false;
    Vertex previous{};
    for (std::size_t i = 0; i < part.count; ++i) {
        const Vertex v = *chainVertices.At(part.first + i);
        if (IsChainStart(v)) {
            open = false;
            continue;
        }
        if (open) {
            const Vertex segment[2] = {v, previous};
            if (!Outside(seen, segment, 2)) {
                drawBuffer.insert(drawBuffer.end(), segment, segment + 2);
                if (drawBuffer.size() >= DrawChunk) FlushDraw(GL_LINES);
            }
        }
        previous = v;
        open = true;
    }
    FlushDraw(GL_LINES);
}

// GL_POLYGON over four corners is the fan (0, 1, 2), (0, 2, 3).
void DrawQuads(const ScenePart& part, const SeenBox& seen) {
    for (std::size_t i = 0; i + 3 < part.count; i += 4) {
        const Vertex* q = quadVertices.At(part.first + i);
        if (Outside(seen, q, 4)) continue;
        const Vertex fan[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
        drawBuffer.insert(drawBuffer.end(), fan, fan + 6);
        if (drawBuffer.size() >= DrawChunk) FlushDraw(GL_TRIANGLES);
    }
    FlushDraw(GL_TRIANGLES);
}

void DrawSceneText(const SceneText& text) {
    glListBase(text.listBase);
    glPushMatrix();
    glTranslatef(text.origin[0], text.origin[1], 0.0f);
    glScalef(text.scale[0], text.scale[1], 1.0f);
    glCallLists(static_cast<GLsizei>(text.codes.size()), GL_BYTE, text.codes.data());
    glPopMatrix();
}

void DrawBatchedScene(const UnitRect& shown, const Viewport& viewport) {
    const SeenBox seen = SeenFrom(shown, viewport);
    if (drawBuffer.capacity() < DrawChunk + 6) drawBuffer.reserve(DrawChunk + 6);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (const ScenePart& part : sceneParts) {
        ApplyState(part.state);
        switch (part.kind) {
        case PartKind::Segments: DrawSegments(part, seen); break;
        case PartKind::Chain: DrawChain(part, seen); break;
        case PartKind::Quads: DrawQuads(part, seen); break;
        case PartKind::Strip:
        case PartKind::Polygon:
            // Only these parts index otherVertices, which is empty (its data() null) in a scene
            // of segments, chains and quads alone.
            glVertexPointer(2, GL_FLOAT, sizeof(Vertex), otherVertices.data() + part.first);
            glDrawArrays(part.kind == PartKind::Strip ? GL_LINE_STRIP : GL_POLYGON, 0,
                         static_cast<GLsizei>(part.count));
            break;
        case PartKind::Text: DrawSceneText(sceneTexts[part.first]); break;
        }
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    ApplyState(sceneEndState);
}

// The picture of the scene as last drawn, for a paint that would draw it again unchanged.
struct KeptPicture {
    bool valid = false;
    uint32_t generation = 0;
    UnitRect shown{};
    Viewport viewport{};
    std::vector<unsigned char> rgba;
};

KeptPicture kept;

bool SameView(const UnitRect& a, const UnitRect& b) {
    return a.left == b.left && a.right == b.right && a.bottom == b.bottom && a.top == b.top;
}

bool SameViewport(const Viewport& a, const Viewport& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool KeptFits(const UnitRect& shown, const Viewport& viewport) {
    return kept.valid && kept.generation == sceneGeneration && SameView(kept.shown, shown) &&
           SameViewport(kept.viewport, viewport);
}

// A scene composed only for what one projection shows, and how to compose it whole.
struct SeenOnly {
    void (*composeWhole)() = nullptr;
    UnitRect projection{};
    Viewport viewport{};
};

SeenOnly seenOnly;

// A paint through another projection than the scene was composed for gets the whole scene.
void CompleteSceneFor(const UnitRect& shown, const Viewport& viewport) {
    if (seenOnly.composeWhole == nullptr) return;
    if (SameView(seenOnly.projection, shown) && SameViewport(seenOnly.viewport, viewport)) return;
    void (*composeWhole)() = seenOnly.composeWhole;
    seenOnly = SeenOnly{};
    composeWhole();
}

void KeepPicture(const UnitRect& shown, const Viewport& viewport) {
    kept.valid = false;
    if (viewport.width <= 0 || viewport.height <= 0) return;
    const std::size_t bytes = static_cast<std::size_t>(viewport.width) * static_cast<std::size_t>(viewport.height) * 4;
    try {
        kept.rgba.resize(bytes);
    } catch (const std::bad_alloc&) {
        return;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport.x, viewport.y, viewport.width, viewport.height, GL_RGBA, GL_UNSIGNED_BYTE, kept.rgba.data());
    kept.valid = glGetError() == GL_NO_ERROR;
    kept.generation = sceneGeneration;
    kept.shown = shown;
    kept.viewport = viewport;
}

// The kept pixels back at the corner of the viewport: the raster position under identity matrices
// at (-1, -1) is that corner exactly.
void DrawKeptPicture() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2f(-1.0f, -1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(kept.viewport.width, kept.viewport.height, GL_RGBA, GL_UNSIGNED_BYTE, kept.rgba.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace

void DrawPolyline(const Vertex* points, int32_t count, const DrawStyle& style) {
    if (style.stipple == 1) {
        SetStippling(false);
    } else {
        SetStipplePattern(StipplePatterns[style.stipple]);
        SetStippling(true);
    }
    const bool halfIntensity = style.lineWidth == 0;
    SetLineWidth(halfIntensity ? 1.0f : static_cast<float>(style.lineWidth));
    const float* entry = Palette[style.useGridColour == 1 ? GridColour : style.colour];
    const float factor = halfIntensity ? 0.5f : 1.0f;
    const float rgb[3] = {entry[0] * factor, entry[1] * factor, entry[2] * factor};
    SetColour(rgb);
    if (Recording()) {
        if (count == 2) {
            RecordSegment(points);
        } else {
            RecordVertices(PartKind::Strip, points, count);
        }
    } else {
        glBegin(GL_LINE_STRIP);
        EmitVertices(points, count);
        glEnd();
    }
    AppendJournal(JournalLines);
}

void FillPolygon(const Vertex* points, int32_t count, const DrawStyle& style) {
    SetColour(Palette[style.colour]);
    if (Recording()) {
        RecordVertices(count == 4 ? PartKind::Quads : PartKind::Polygon, points, count);
    } else {
        glBegin(GL_POLYGON);
        EmitVertices(points, count);
        glEnd();
    }
    AppendJournal(JournalLines);
}

void DrawCrosses(const Vertex* centres, int32_t count, const DrawStyle& style) {
    SetColour(Palette[style.colour]);
    SetStippling(false);
    if (Recording()) {
        for (int32_t i = 0; i < count; ++i) {
            const float x = centres[i].x;
            const float y = centres[i].y;
            const Vertex arms[4] = {{x - CrossArm, y}, {x + CrossArm, y}, {x, y - CrossArm}, {x, y + CrossArm}};
            RecordVertices(PartKind::Segments, arms, 4);
        }
    } else {
        glBegin(GL_LINES);
        for (int32_t i = 0; i < count; ++i) {
            const float x = centres[i].x;
            const float y = centres[i].y;
            glVertex2f(x - CrossArm, y);
            glVertex2f(x + CrossArm, y);
            glVertex2f(x, y - CrossArm);
            glVertex2f(x, y + CrossArm);
        }
        glEnd();
    }
    AppendJournal(JournalCrosses);
}

void DrawText(const Vertex& anchor, int32_t length, const char* text, const DrawStyle& style, float aspect) {
    const int row = style.fontSize == 5 ? 3 : style.fontSize;
    const float h = TextHeightTable[row];
    const float w = TextWidthTable[row];
    const bool wideCell = h == 16.0f;
    const float a = wideCell ? 6.0f : 5.0f;
    const float b = wideCell ? 6.4f : 6.0f;
    const float k = style.fontSize == 5 ? 1.0f : 0.7f;

    GLuint listBase = 0;
    float originX = anchor.x - 2.0f * w;
    float originY = anchor.y - 2.0f * h;
    float scaleX = a * k;
    float scaleY = b * aspect * k;
    if (style.vertical != 0) {
        listBase = VerticalListOffset;
        originX = anchor.x + 0.8f * 2.0f * w;
        originY = anchor.y - 2.0f * h * aspect;
        scaleX = b * k;
        scaleY = a * aspect * 0.9f * k;
    }

    SetColour(Palette[style.colour]);
    if (Recording()) {
        SetStippling(false);
        RecordText(listBase, originX, originY, scaleX, scaleY, length, text);
    } else {
        glListBase(listBase);
        SetStippling(false);
        glPushMatrix();
        glTranslatef(originX, originY, 0.0f);
        glScalef(scaleX, scaleY, 1.0f);
        glCallLists(length, GL_BYTE, text);
        glPopMatrix();
    }
    SetLineWidth(1.0f);
    AppendJournal(JournalText);
}

void JournalLeftOutLines(int32_t count) {
    if (count > 0) AppendJournal(JournalLines, count);
}

void OpenSceneList() {
    seenOnly = SeenOnly{};
    glDeleteLists(SceneList, 1);
    sceneParts.clear();
    segmentVertices.Clear();
    chainVertices.Clear();
    quadVertices.Clear();
    otherVertices.clear();
    sceneTexts.clear();
    EndGroup();
    stateChanged = false;
    sceneIncomplete = false;
    if (!batchScene) glNewList(SceneList, GL_COMPILE);
    journalLength = 0;
    sceneListOpen = true;
    known = KnownState{};
}

void CloseSceneList() {
    if (batchScene) {
        sceneEndState = known;
    } else {
        glEndList();
        // A list GL could not hold replays as far as it got: the picture would be part of the scene.
        sceneIncomplete = glGetError() == GL_OUT_OF_MEMORY;
    }
    ++sceneGeneration;
    sceneJournalLength = journalLength;
    sceneListOpen = false;
    known = KnownState{};
}

void SceneSeenOnlyThrough(const UnitRect& projection, const Viewport& viewport, void (*composeWhole)()) {
    seenOnly = SeenOnly{composeWhole, projection, viewport};
}

void CollectSceneGeometry(std::vector<Vertex>& segments, std::vector<Vertex>& triangles) {
    for (const ScenePart& part : sceneParts) {
        if (part.kind == PartKind::Segments) {
            for (std::size_t i = 0; i < part.count; ++i) segments.push_back(*segmentVertices.At(part.first + i));
        } else if (part.kind == PartKind::Chain) {
            for (std::size_t i = 1; i < part.count; ++i) {
                const Vertex v = *chainVertices.At(part.first + i);
                const Vertex previous = *chainVertices.At(part.first + i - 1);
                if (IsChainStart(v) || IsChainStart(previous)) continue;
                segments.push_back(v);
                segments.push_back(previous);
            }
        } else if (part.kind == PartKind::Quads) {
            for (std::size_t i = 0; i + 3 < part.count; i += 4) {
                const Vertex* q = quadVertices.At(part.first + i);
                const Vertex fan[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
                triangles.insert(triangles.end(), fan, fan + 6);
            }
        }
    }
}

std::size_t SceneStoreBytes() {
    return segmentVertices.CapacityBytes() + quadVertices.CapacityBytes() + chainVertices.CapacityBytes() +
           otherVertices.capacity() * sizeof(Vertex) +
           sceneParts.capacity() * sizeof(ScenePart) + drawBuffer.capacity() * sizeof(Vertex) + kept.rgba.capacity();
}

void PaintScene(const UnitRect& shown, const Viewport& viewport, bool keep) {
    glClear(GL_COLOR_BUFFER_BIT);
    if (!batchScene) {
        kept.valid = false;
        glCallList(SceneList);
        return;
    }
    CompleteSceneFor(shown, viewport);
    if (KeptFits(shown, viewport)) {
        DrawKeptPicture();
        return;
    }
    DrawBatchedScene(shown, viewport);
    if (keep) {
        KeepPicture(shown, viewport);
    } else {
        kept.valid = false;
    }
}

void ResetPrimitivesForTests() {
    journalLength = 0;
    sceneJournalLength = 0;
    journalBase = 0;
    skipRepeatedStateCalls = true;
    batchScene = false;
    sceneIncomplete = false;
    sceneGeneration = 0;
    known = KnownState{};
    sceneListOpen = false;
    stateChanged = false;
    sceneParts.clear();
    segmentVertices.Clear();
    quadVertices.Clear();
    otherVertices.clear();
    sceneTexts.clear();
    sceneEndState = KnownState{};
    groupSegments = -1;
    groupQuads = -1;
    drawBuffer.clear();
    kept = KeptPicture{};
    seenOnly = SeenOnly{};
}
