#include "draw/scene_record.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A quiet NaN (which every copy keeps as it is) with a payload that no arithmetic gives. A segment
// with a point of these bits is kept as a pair instead, so that no point is taken for it.
constexpr uint32_t ChainStartBits = 0x7FC5A5A5u;

Vertex ChainStart() {
    Vertex v{};
    std::memcpy(&v.x, &ChainStartBits, sizeof v.x);
    std::memcpy(&v.y, &ChainStartBits, sizeof v.y);
    return v;
}

bool SameBits(const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Takes one primitive's state calls into the record's known state.
struct Learner {
    SceneRecord& record;
    void Colour(const float rgb[3]) { Note(LearnColour(record.known, rgb)); }
    void Width(float width) { Note(LearnWidth(record.known, width)); }
    void Stippling(bool enabled) { Note(LearnStippling(record.known, enabled)); }
    void Pattern(const StipplePattern& pattern) { Note(LearnPattern(record.known, pattern)); }
    void ListBase(uint32_t) {}
    void Note(bool changed) { record.stateChanged = record.stateChanged || changed; }
};

bool Grouped(PartKind kind) { return kind == PartKind::Segments || kind == PartKind::Quads || kind == PartKind::Chain; }

std::size_t VerticesOfKind(const SceneRecord& record, PartKind kind) {
    switch (kind) {
    case PartKind::Segments: return record.segments.Size();
    case PartKind::Quads: return record.quads.Size();
    case PartKind::Chain: return record.chains.Size();
    case PartKind::Text: return record.texts.size();
    default: return record.others.size();
    }
}

// Vertices of one kind must stay consecutive within their part: a part takes more only while its
// vertices are the last stored.
bool EndsStore(const SceneRecord& record, std::ptrdiff_t part) {
    return part >= 0 && record.parts[part].first + record.parts[part].count == VerticesOfKind(record, record.parts[part].kind);
}

// Room for `more` elements, or false (and the record marked incomplete) when memory runs out.
template <class T>
bool MakeRoom(SceneRecord& record, std::vector<T>& store, std::size_t more) {
    if (record.incomplete) return false;
    if (store.capacity() - store.size() >= more) return true;
    try {
        store.reserve(std::max(store.size() + more, store.size() + store.size() / 2 + 64));
        return true;
    } catch (const std::bad_alloc&) {
        record.incomplete = true;
        return false;
    }
}

void EndGroup(SceneRecord& record) { record.groupSegments = record.groupQuads = record.groupChain = -1; }

std::ptrdiff_t& GroupPart(SceneRecord& record, PartKind kind) {
    return kind == PartKind::Segments ? record.groupSegments : kind == PartKind::Quads ? record.groupQuads : record.groupChain;
}

// The merge rule: the part the next primitive of `kind` goes into, the open group's while the state
// it draws with is the group's, or a new one. -1 when memory ran out.
std::ptrdiff_t PartFor(SceneRecord& record, PartKind kind) {
    std::ptrdiff_t open = -1;
    if (Grouped(kind)) {
        std::ptrdiff_t any = record.groupSegments >= 0 ? record.groupSegments
                             : record.groupQuads >= 0  ? record.groupQuads
                                                       : record.groupChain;
        if (record.stateChanged && any >= 0 && !SameState(record.parts[any].state, record.known)) EndGroup(record);
        open = GroupPart(record, kind);
        if (!EndsStore(record, open)) open = -1;
    } else {
        EndGroup(record);
    }
    record.stateChanged = false;
    if (open >= 0) return open;
    if (!MakeRoom(record, record.parts, 1)) return -1;
    record.parts.push_back(ScenePart{kind, record.known, VerticesOfKind(record, kind), 0});
    const std::ptrdiff_t index = static_cast<std::ptrdiff_t>(record.parts.size()) - 1;
    if (Grouped(kind)) GroupPart(record, kind) = index;
    return index;
}

// Room to note one more primitive in the order, where the record keeps it.
bool RoomInOrder(SceneRecord& record) { return !record.keepsOrder || MakeRoom(record, record.order, 1); }

// The primitive just stored in `part`, in the order of all primitives.
void NoteInOrder(SceneRecord& record, std::ptrdiff_t part) {
    if (!record.keepsOrder) return;
    const auto index = static_cast<uint32_t>(part);
    if (!record.order.empty() && record.order.back().part == index) {
        ++record.order.back().count;
    } else {
        record.order.push_back(PrimitiveRun{index, 1});
    }
}

bool AppendTo(SceneRecord& record, PartKind kind, const Vertex* points, std::size_t count) {
    if (kind == PartKind::Segments) return record.segments.Append(points, count);
    if (kind == PartKind::Quads) return record.quads.Append(points, count);
    if (kind == PartKind::Chain) return record.chains.Append(points, count);
    if (!MakeRoom(record, record.others, count)) return false;
    record.others.insert(record.others.end(), points, points + count);
    return true;
}

// Stores `count` vertices as one primitive of `kind`.
void RecordVertices(SceneRecord& record, PartKind kind, const Vertex* points, std::size_t count) {
    if (!RoomInOrder(record)) return;
    const std::ptrdiff_t part = PartFor(record, kind);
    if (part < 0) return;
    if (!AppendTo(record, kind, points, count)) {
        record.incomplete = true;
        return;
    }
    record.parts[part].count += count;
    NoteInOrder(record, part);
}

// A two-point polyline: one more vertex of the open chain when it begins where that ended, else a
// new chain.
void RecordSegment(SceneRecord& record, const Vertex* points) {
    if (IsChainStart(points[0]) || IsChainStart(points[1])) {
        RecordVertices(record, PartKind::Segments, points, 2);
        return;
    }
    if (!RoomInOrder(record)) return;
    const std::ptrdiff_t part = PartFor(record, PartKind::Chain);
    if (part < 0) return;
    ScenePart& chain = record.parts[part];
    const bool continues = chain.count > 0 && SameBits(*record.chains.At(chain.first + chain.count - 1), points[1]);
    const Vertex opened[3] = {ChainStart(), points[1], points[0]};
    const std::size_t n = continues ? 1 : 3;
    if (!record.chains.Append(continues ? points : opened, n)) {
        record.incomplete = true;
        return;
    }
    chain.count += n;
    NoteInOrder(record, part);
}

std::size_t CountOf(int32_t count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }

}  // namespace

bool VertexStore::Append(const Vertex* points, std::size_t count) {
    const std::size_t blocksNeeded = (size_ + count + BlockSize - 1) >> VertexBlockShift;
    try {
        while (blocks_.size() < blocksNeeded) blocks_.emplace_back(new Vertex[BlockSize]);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i, ++size_) {
        blocks_[size_ >> VertexBlockShift][size_ & (BlockSize - 1)] = points[i];
    }
    return true;
}

void ClearRecord(SceneRecord& record) {
    record.parts.clear();
    record.order.clear();
    record.segments.Clear();
    record.quads.Clear();
    record.chains.Clear();
    record.others.clear();
    record.texts.clear();
    record.known = KnownState{};
    record.stateChanged = false;
    record.incomplete = false;
    EndGroup(record);
}

void RecordPolyline(SceneRecord& record, const Vertex* points, int32_t count, const KnownState& drawn) {
    Learner learner{record};
    PolylineStateCalls(drawn, learner);
    if (record.incomplete) return;
    if (count == 2) {
        RecordSegment(record, points);
    } else {
        RecordVertices(record, PartKind::Strip, points, CountOf(count));
    }
}

void RecordPolygon(SceneRecord& record, const Vertex* corners, int32_t count, const KnownState& drawn) {
    Learner learner{record};
    PolygonStateCalls(drawn, learner);
    if (record.incomplete) return;
    RecordVertices(record, count == 4 ? PartKind::Quads : PartKind::Polygon, corners, CountOf(count));
}

void RecordCrosses(SceneRecord& record, const Vertex* arms, int32_t armVertices, const KnownState& drawn) {
    Learner learner{record};
    CrossesStateCalls(drawn, learner);
    if (record.incomplete) return;
    RecordVertices(record, PartKind::Crosses, arms, CountOf(armVertices));
}

void RecordText(SceneRecord& record, const SceneText& text, const KnownState& drawn) {
    Learner learner{record};
    TextStateCalls(drawn, text.listBase, learner);
    if (!record.incomplete && RoomInOrder(record) && MakeRoom(record, record.texts, 1)) {
        const std::ptrdiff_t part = PartFor(record, PartKind::Text);
        if (part >= 0) {
            record.texts.push_back(text);
            record.parts[part].count = 1;
            NoteInOrder(record, part);
        }
    }
    learner.Width(WidthAfterText);
}

bool IsChainStart(const Vertex& v) {
    uint32_t x = 0, y = 0;
    std::memcpy(&x, &v.x, sizeof x);
    std::memcpy(&y, &v.y, sizeof y);
    return x == ChainStartBits && y == ChainStartBits;
}

std::size_t RecordBytes(const SceneRecord& record) {
    return record.segments.CapacityBytes() + record.quads.CapacityBytes() + record.chains.CapacityBytes() +
           record.others.capacity() * sizeof(Vertex) + record.parts.capacity() * sizeof(ScenePart) +
           record.order.capacity() * sizeof(PrimitiveRun) + record.texts.capacity() * sizeof(SceneText);
}
