// The plain record of a scene: what the primitives asked to draw, with the state each draws with,
// in the order they asked. Recording never reaches GL; the painters replay the record.
//
// Two-point polylines and four-corner polygons of one state that follow each other with no other
// primitive or state change between them form a group: the group's segments and its polygons are
// each kept together in a part of their own, so that the batched painter draws a group in a few
// draws. Within a group every pixel a primitive covers takes the same colour, so the order inside
// it cannot show. The order the primitives came in is kept beside, as runs of primitives per part,
// for the literal painter, which makes every call in its place. Strips, other polygons, crosses
// and text each end the group and take a part of their own.
//
// A run of segments each of which begins where the one before it ended (the observations of a
// series joined one to the next) is kept as a chain: each segment after the first adds one vertex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/block_sizes.h"
#include "data/array_pool.h"
#include "draw/state_filter.h"

enum class PartKind : uint8_t { Segments, Quads, Chain, Strip, Polygon, Crosses, Text };

struct ScenePart {
    PartKind kind;
    KnownState state;   // what its primitives draw with
    std::size_t first;  // into the vertices of its kind, or into the texts
    std::size_t count;  // vertices; 1 for text
};

struct SceneText {
    uint32_t listBase;
    float origin[2];
    float scale[2];
    std::string codes;
};

// `count` primitives in a row, given one after another, went into part `part`.
struct PrimitiveRun {
    uint32_t part;
    uint32_t count;
};

// Vertices in blocks of one size: growing never moves what is stored, so it needs neither a second
// copy nor one free range for the whole (a 32-bit address space runs out of those long before it
// runs out of memory). A store takes one size of primitive, pairs or fours, and the block size is a
// multiple of four: no primitive straddles two blocks.
class VertexStore {
public:
    static constexpr std::size_t BlockSize = std::size_t{1} << VertexBlockShift;

    std::size_t Size() const { return size_; }
    std::size_t CapacityBytes() const { return blocks_.size() * BlockSize * sizeof(Vertex); }
    const Vertex* At(std::size_t i) const { return blocks_[i >> VertexBlockShift].get() + (i & (BlockSize - 1)); }
    void Clear() { size_ = 0; }
    // False, with nothing stored, when memory for another block runs out.
    bool Append(const Vertex* points, std::size_t count);

private:
    std::vector<std::unique_ptr<Vertex[]>> blocks_;
    std::size_t size_ = 0;
};

struct SceneRecord {
    std::vector<ScenePart> parts;
    // Only the literal painter replays the primitives in their order; a record drawn in batches
    // leaves it out (where observations alternate between quads and a chain, a run a primitive).
    bool keepsOrder = true;
    std::vector<PrimitiveRun> order;
    // Each kind of part keeps its vertices apart, so that a group's segments stay consecutive while
    // its quads come between them. Chains one after the other, each opened by a chain start and then
    // its vertices v0, v1, ...: the segments (v1, v0), (v2, v1), ..., in the order the primitives
    // gave their two points. Strips, other polygons and crosses are few: they share one array.
    VertexStore segments;
    VertexStore quads;
    VertexStore chains;
    std::vector<Vertex> others;
    std::vector<SceneText> texts;
    // What the primitives have set so far: after the last one, the state a scene leaves behind.
    KnownState known;
    // Whether a state call of the primitive being recorded, or the end of the last one, changed it.
    bool stateChanged = false;
    // Memory ran out: the record holds the primitives before that one only.
    bool incomplete = false;
    // The open group's parts of each kind, by index into parts; -1 for none.
    std::ptrdiff_t groupSegments = -1;
    std::ptrdiff_t groupQuads = -1;
    std::ptrdiff_t groupChain = -1;
};

// Empties the record and keeps its storage for the next scene.
void ClearRecord(SceneRecord& record);

// Each appends one primitive, drawn with the fields of `drawn` that its kind sets. A negative
// count draws nothing, as a count of 0 does.
void RecordPolyline(SceneRecord& record, const Vertex* points, int32_t count, const KnownState& drawn);
void RecordPolygon(SceneRecord& record, const Vertex* corners, int32_t count, const KnownState& drawn);
// `arms` holds two segments a cross, as GL_LINES draws them.
void RecordCrosses(SceneRecord& record, const Vertex* arms, int32_t armVertices, const KnownState& drawn);
void RecordText(SceneRecord& record, const SceneText& text, const KnownState& drawn);

// Whether a chain vertex opens a new chain rather than continuing the one before.
bool IsChainStart(const Vertex& v);

// The bytes the record holds on the heap.
std::size_t RecordBytes(const SceneRecord& record);
