// Growable arrays by kind, held by the index of their first element, never by address.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/pool_index.h"

enum PoolKind : int32_t {
    PoolKindSpare = 0,          // 4-byte elements, nothing copied on growth; not used
    PrimitiveJournal = 1,       // int32, contents kept on growth
    ObservationColumns = 2,     // three columns of 8-byte elements (times, magnitudes, marks), all kept
    VertexScratch = 3,          // one Vertex each, nothing copied on growth
};

struct Vertex {
    float x, y;
};

// Returns the kind's first index after making room for `count` elements per column; `secondColumn`
// receives first + capacity (column 2 of kind 2). Growth moves the array: indices held before a
// request that grew the kind are stale.
PoolIndex RequestArray(int32_t count, int32_t kind, PoolIndex& secondColumn);
// The first index of column `column` (from 0) of the kind's array as it is now: the columns follow
// each other at the distance of the capacity (column 2 of kind 2 holds the observations' marks).
PoolIndex PoolColumn(int32_t kind, int32_t column);

// The element at `index` of the 4-byte and of the 8-byte index space.
int32_t* PoolInt32(PoolIndex index);
double* PoolDouble(PoolIndex index);
Vertex* PoolVertex(PoolIndex index);

// Gives a kind's block back to the heap; the kind is then empty (capacity 0) and its indices are
// stale. Reading a star again releases its observation columns and vertex scratch this way, so the
// load before it leaves nothing behind.
void ReleaseArray(int32_t kind);

// Capacity of a kind, for tests and benchmarks.
int32_t PoolCapacity(int32_t kind);

// How many requests and releases of a kind there have been. Every write into a kind follows a
// request of it, so what was worked out from a kind's contents holds while this count stays.
int64_t PoolRequestCount(int32_t kind);

// The heap behind the pool. Replaceable so that the failure path (the program stops with a
// message) can be tested; nullptr restores malloc/free.
struct PoolAllocator {
    void* (*allocate)(std::size_t bytes);
    void (*release)(void* block);
};
void SetPoolAllocator(const PoolAllocator* allocator);

// Releases every block, through the allocator in use, so that a test starts from an empty pool.
void ResetPoolForTests();
