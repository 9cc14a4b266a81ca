// Both index spaces have origin 0: index i of the 4-byte space is the element at byte address
// i * 4, and of the 8-byte space the element at i * 8. The heap returns blocks aligned to at least
// 8 bytes, so a block's first element always has an index, and an index stays valid for as long as
// its block lives.
#include "data/array_pool.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static_assert(sizeof(Vertex) == 8, "a Vertex is one element of the 8-byte index space");

namespace {

struct KindRule {
    std::size_t elementSize;
    int32_t columns;
    bool keepsContents;
};

// Indexed by kind number.
constexpr KindRule KindRules[] = {
    {4, 1, false},  // PoolKindSpare
    {4, 1, true},   // PrimitiveJournal
    {8, 3, true},   // ObservationColumns
    {8, 1, false},  // VertexScratch
};
constexpr int32_t KindCount = sizeof KindRules / sizeof KindRules[0];
constexpr int32_t GrowthMargin = 32;

struct KindState {
    char* block;
    PoolIndex first;
    int32_t capacity;
    int64_t requests;
};

void* HeapAllocate(std::size_t bytes) {
    return std::malloc(bytes);
}
void HeapRelease(void* block) {
    std::free(block);
}
constexpr PoolAllocator HeapAllocator = {HeapAllocate, HeapRelease};

struct Pool {
    KindState kinds[KindCount] = {};
    const PoolAllocator* allocator = &HeapAllocator;
};

Pool pool;

[[noreturn]] void StopOutOfMemory(int32_t kind, std::int64_t elements) {
    std::fprintf(stderr, "lumicurve: out of memory: the array pool cannot grow kind %d to %lld elements\n",
                 static_cast<int>(kind), static_cast<long long>(elements));
    std::exit(EXIT_FAILURE);
}

char* AddressOf(PoolIndex index, std::size_t elementSize) {
    return reinterpret_cast<char*>(static_cast<std::uintptr_t>(index) * elementSize);
}

// Allocates a block for `capacity` elements per column plus the spare element, and returns the
// index of the element after the spare one.
char* AllocateBlock(int32_t kind, std::int64_t capacity, PoolIndex& first) {
    const KindRule& rule = KindRules[kind];
    std::int64_t elements = capacity * rule.columns + 1;
    if (capacity > INT32_MAX || static_cast<std::uint64_t>(elements) > SIZE_MAX / rule.elementSize) {
        StopOutOfMemory(kind, elements);
    }
    auto* block = static_cast<char*>(pool.allocator->allocate(static_cast<std::size_t>(elements) * rule.elementSize));
    auto address = reinterpret_cast<std::uintptr_t>(block);
    if (block == nullptr || address % rule.elementSize != 0) StopOutOfMemory(kind, elements);
    first = static_cast<PoolIndex>(address / rule.elementSize) + 1;
    return block;
}

void CopyContents(int32_t kind, const KindState& old, PoolIndex newFirst, int32_t newCapacity) {
    const KindRule& rule = KindRules[kind];
    std::size_t columnBytes = static_cast<std::size_t>(old.capacity) * rule.elementSize;
    for (int32_t column = 0; column < rule.columns; ++column) {
        std::memcpy(AddressOf(newFirst + static_cast<PoolIndex>(column) * newCapacity, rule.elementSize),
                    AddressOf(old.first + static_cast<PoolIndex>(column) * old.capacity, rule.elementSize),
                    columnBytes);
    }
}

}  // namespace

PoolIndex RequestArray(int32_t count, int32_t kind, PoolIndex& secondColumn) {
    if (kind < 0 || kind >= KindCount) {
        secondColumn = 0;
        return 0;
    }
    KindState& state = pool.kinds[kind];
    ++state.requests;
    if (count > state.capacity) {
        std::int64_t grown = static_cast<std::int64_t>(count) + state.capacity + GrowthMargin;
        PoolIndex first = 0;
        char* block = AllocateBlock(kind, grown, first);
        if (state.capacity != 0) {
            if (KindRules[kind].keepsContents) CopyContents(kind, state, first, static_cast<int32_t>(grown));
            pool.allocator->release(state.block);
        }
        state = KindState{block, first, static_cast<int32_t>(grown), state.requests};
    }
    secondColumn = state.first + state.capacity;
    return state.first;
}

PoolIndex PoolColumn(int32_t kind, int32_t column) {
    if (kind < 0 || kind >= KindCount) return 0;
    const KindState& state = pool.kinds[kind];
    return state.first + static_cast<PoolIndex>(column) * state.capacity;
}

void ReleaseArray(int32_t kind) {
    if (kind < 0 || kind >= KindCount) return;
    KindState& state = pool.kinds[kind];
    if (state.block != nullptr) pool.allocator->release(state.block);
    state = KindState{nullptr, 0, 0, state.requests + 1};
}

int32_t* PoolInt32(PoolIndex index) {
    return reinterpret_cast<int32_t*>(AddressOf(index, sizeof(int32_t)));
}

double* PoolDouble(PoolIndex index) {
    return reinterpret_cast<double*>(AddressOf(index, sizeof(double)));
}

Vertex* PoolVertex(PoolIndex index) {
    return reinterpret_cast<Vertex*>(AddressOf(index, sizeof(Vertex)));
}

int32_t PoolCapacity(int32_t kind) {
    return kind >= 0 && kind < KindCount ? pool.kinds[kind].capacity : 0;
}

int64_t PoolRequestCount(int32_t kind) { return kind >= 0 && kind < KindCount ? pool.kinds[kind].requests : 0; }

void SetPoolAllocator(const PoolAllocator* replacement) {
    pool.allocator = replacement != nullptr ? replacement : &HeapAllocator;
}

void ResetPoolForTests() {
    // Each block goes back through the allocator in use, as ReleaseArray does, so that a program that
    // resets once per input holds no more than one input's blocks. An index a test still
    // holds after the reset is a fault of the test, which the sanitizer builds then report.
    for (int32_t kind = 0; kind < KindCount; ++kind) ReleaseArray(kind);
    // The request counts go on from where they were, so that nothing worked out before the reset
    // is taken for the contents of after it.
    Pool fresh;
    for (int32_t kind = 0; kind < KindCount; ++kind) fresh.kinds[kind].requests = pool.kinds[kind].requests;
    pool = fresh;
}
