/*
 * Checks the array pool's index arithmetic, growth rule, copying on growth, release and
 * out-of-memory exit by swapping its heap for one that records. Each test asks for arrays through
 * RequestArray, then compares the indices, the capacities and the element addresses with the
 * blocks listed in heapRecord. That record is shared by the whole program, so the fixture empties
 * it and installs the recording allocator before each test, then takes the allocator out again.
 * The expected sizes follow from one rule: a new capacity is the count asked for plus the old
 * capacity plus 32, and each block holds one spare element in front.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/array_pool.h"

// An index times the element size is the element's byte address, so a narrower type could not
// reach every block. The expected width comes from the build.
static_assert(sizeof(PoolIndex) == LUMICURVE_EXPECTED_POOL_INDEX_BYTES, "PoolIndex is as wide as a pointer");

namespace {

// Records every block the pool takes and gives back, and fills new blocks with a marker so that
// a test can see which elements were copied.
struct HeapRecord {
    // Block and size in bytes, in the order of the requests, so allocated[0] is the block of a
    // test's first request that needed one.
    std::vector<std::pair<void*, std::size_t>> allocated;
    std::vector<void*> released;
};
// Global because the allocator's two functions are plain function pointers that get no context
// argument.
HeapRecord heapRecord;

void* RecordingAllocate(std::size_t bytes) {
    void* block = std::malloc(bytes);
    // Four marker bytes read as an int32 give 0x7f7f7f7f, a value the tests never store
    // themselves.
    std::memset(block, 0x7f, bytes);
    heapRecord.allocated.push_back({block, bytes});
    return block;
}
void RecordingRelease(void* block) {
    heapRecord.released.push_back(block);
    std::free(block);
}
const PoolAllocator RecordingAllocator = {RecordingAllocate, RecordingRelease};

void* FailingAllocate(std::size_t) {
    return nullptr;
}
// Only the allocation fails; the release half is the recording one.
const PoolAllocator FailingAllocator = {FailingAllocate, RecordingRelease};

class ArrayPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPoolForTests();
        // Emptied after the reset, so that nothing the reset may give back counts towards the
        // test.
        heapRecord = HeapRecord{};
        SetPoolAllocator(&RecordingAllocator);
    }
    void TearDown() override { SetPoolAllocator(nullptr); }
};

TEST_F(ArrayPoolTest, FirstRequestOfObservationColumnsGivesCapacity37AndColumnsTwoAndThreeAfterIt) {
    // Starts at -1 so that a request which failed to write it would show.
    PoolIndex second = -1;
    PoolIndex first = RequestArray(5, ObservationColumns, second);
    EXPECT_EQ(PoolCapacity(ObservationColumns), 37);
    EXPECT_EQ(second, first + 37);
    EXPECT_EQ(PoolColumn(ObservationColumns, 0), first);
    EXPECT_EQ(PoolColumn(ObservationColumns, 1), second);
    // RequestArray hands out only the first two columns; the third is reached through PoolColumn,
    // two capacities after the first.
    EXPECT_EQ(PoolColumn(ObservationColumns, 2), first + 2 * 37) << "the marks";
    ASSERT_EQ(heapRecord.allocated.size(), 1u);
    EXPECT_EQ(heapRecord.allocated[0].second, 112 * sizeof(double)) << "3 x 37 elements of 8 bytes and the spare one";

    // Index i of the 8-byte space is the element at byte address i * 8; first is the element after
    // the spare one at the start of the block.
    auto* block = static_cast<double*>(heapRecord.allocated[0].first);
    EXPECT_EQ(PoolDouble(first), block + 1);
    EXPECT_EQ(PoolDouble(first - 1), block);
    EXPECT_EQ(PoolDouble(second + 36), block + 74) << "the last magnitude is the last double of the block";
    // The index is absolute: dividing the block's address by 8 loses nothing only if the block is
    // aligned to 8 bytes.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(PoolDouble(first)),
              static_cast<std::uintptr_t>(first) * sizeof(double));
}

TEST_F(ArrayPoolTest, IndexSpacesHoldElementEqualsOriginPlusIndexTimesSize) {
    PoolIndex unused = 0;
    PoolIndex journal = RequestArray(1, PrimitiveJournal, unused);
    PoolIndex spare = RequestArray(1, PoolKindSpare, unused);
    PoolIndex vertices = RequestArray(1, VertexScratch, unused);
    ASSERT_EQ(heapRecord.allocated.size(), 3u);
    // A count of 1 gives the capacity 1 + 0 + 32 = 33, and the spare element makes it 34.
    EXPECT_EQ(heapRecord.allocated[0].second, 34 * sizeof(int32_t));
    EXPECT_EQ(heapRecord.allocated[1].second, 34 * sizeof(int32_t));
    EXPECT_EQ(heapRecord.allocated[2].second, 34 * sizeof(Vertex));
    EXPECT_EQ(PoolInt32(journal), static_cast<int32_t*>(heapRecord.allocated[0].first) + 1);
    EXPECT_EQ(PoolInt32(spare), static_cast<int32_t*>(heapRecord.allocated[1].first) + 1);
    EXPECT_EQ(PoolVertex(vertices), static_cast<Vertex*>(heapRecord.allocated[2].first) + 1);
    // Neighbouring indices are neighbouring elements, in both spaces.
    EXPECT_EQ(reinterpret_cast<char*>(PoolInt32(journal + 1)) - reinterpret_cast<char*>(PoolInt32(journal)), 4);
    EXPECT_EQ(reinterpret_cast<char*>(PoolVertex(vertices + 1)) - reinterpret_cast<char*>(PoolVertex(vertices)), 8);
    // Vertices and doubles are both 8 bytes wide, so they share one index space and the same index
    // names the same address.
    EXPECT_EQ(reinterpret_cast<char*>(PoolDouble(vertices)), reinterpret_cast<char*>(PoolVertex(vertices)));
}

TEST_F(ArrayPoolTest, GrowsOnlyAboveCapacityByCountPlusCapacityPlus32) {
    PoolIndex second = 0;
    PoolIndex first = RequestArray(5, ObservationColumns, second);
    EXPECT_EQ(RequestArray(37, ObservationColumns, second), first) << "a request equal to the capacity";
    EXPECT_EQ(second, first + 37);
    EXPECT_EQ(heapRecord.allocated.size(), 1u);
    RequestArray(38, ObservationColumns, second);
    EXPECT_EQ(PoolCapacity(ObservationColumns), 38 + 37 + 32);
    EXPECT_EQ(heapRecord.allocated.size(), 2u);
    // Zero and negative counts never exceed the capacity, so both return the block already held.
    EXPECT_EQ(RequestArray(0, ObservationColumns, second), RequestArray(-4, ObservationColumns, second));
    EXPECT_EQ(PoolCapacity(ObservationColumns), 107);
}

TEST_F(ArrayPoolTest, RequestOfNothingForANewKindReturnsZeroAndAllocatesNothing) {
    PoolIndex second = -1;
    EXPECT_EQ(RequestArray(0, PrimitiveJournal, second), 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(PoolCapacity(PrimitiveJournal), 0);
    EXPECT_TRUE(heapRecord.allocated.empty());
    // Numbers just past either end of the kinds get index 0 even for a positive count.
    EXPECT_EQ(RequestArray(5, 4, second), 0) << "no kind 4";
    EXPECT_EQ(RequestArray(5, -1, second), 0);
    EXPECT_TRUE(heapRecord.allocated.empty());
}

TEST_F(ArrayPoolTest, GrowthKeepsTheThreeObservationColumnsInOrder) {
    PoolIndex magnitudes = 0;
    PoolIndex times = 0;
    for (int32_t i = 0; i < 1000; ++i) {
        // Both indices must be taken anew on each pass, since growth moves the block. Capacities
        // run 37, 107, 247, 527, 1087, so the largest request, 1004, is met by the fifth block. At
        // the first growth the second column has to move from offset 37 to offset 107.
        times = RequestArray(i + 5, ObservationColumns, magnitudes);
        *PoolDouble(times + i) = i + 0.25;
        *PoolDouble(magnitudes + i) = -i - 0.5;
        *PoolDouble(PoolColumn(ObservationColumns, 2) + i) = i * 3.0;
    }
    EXPECT_EQ(magnitudes, times + PoolCapacity(ObservationColumns));
    const PoolIndex marks = PoolColumn(ObservationColumns, 2);
    EXPECT_EQ(marks, magnitudes + PoolCapacity(ObservationColumns));
    for (int32_t i = 0; i < 1000; ++i) {
        ASSERT_EQ(*PoolDouble(times + i), i + 0.25) << i;
        ASSERT_EQ(*PoolDouble(magnitudes + i), -i - 0.5) << i;
        ASSERT_EQ(*PoolDouble(marks + i), i * 3.0) << i;
    }
    // A logarithmic number of blocks, and each replaced block given back.
    EXPECT_LT(heapRecord.allocated.size(), 10u);
    // Only the newest block is still held, and the others came back oldest first.
    EXPECT_EQ(heapRecord.released.size(), heapRecord.allocated.size() - 1);
    for (std::size_t k = 0; k + 1 < heapRecord.allocated.size(); ++k) {
        EXPECT_EQ(heapRecord.released[k], heapRecord.allocated[k].first);
    }
}

TEST_F(ArrayPoolTest, GrowthCopiesTheWholeOldCapacityOfTheJournal) {
    PoolIndex unused = 0;
    PoolIndex first = RequestArray(1, PrimitiveJournal, unused);  // capacity 33
    // Fills all 33 elements although only 1 was requested: growth has to preserve the capacity,
    // not the last count.
    for (int32_t j = 0; j < 33; ++j) *PoolInt32(first + j) = 258 + j;
    first = RequestArray(34, PrimitiveJournal, unused);  // 34 + 33 + 32
    EXPECT_EQ(PoolCapacity(PrimitiveJournal), 99);
    for (int32_t j = 0; j < 33; ++j) EXPECT_EQ(*PoolInt32(first + j), 258 + j) << j;
    EXPECT_EQ(*PoolInt32(first + 33), 0x7f7f7f7f) << "beyond the old capacity: as the allocator gave it";
}

TEST_F(ArrayPoolTest, VertexScratchAndKindZeroKeepNothingOnGrowth) {
    PoolIndex unused = 0;
    for (int32_t kind : {static_cast<int32_t>(VertexScratch), static_cast<int32_t>(PoolKindSpare)}) {
        // A vertex index counts 8-byte steps and an int32 index 4-byte steps, so doubling it
        // reaches the same address: vertex 100 and int32 200 are both byte 800.
        PoolIndex first = RequestArray(3, kind, unused);
        *PoolInt32(first * (kind == VertexScratch ? 2 : 1)) = 12345;
        // Capacity goes from 35 to 40 + 35 + 32 = 107, and the request for 200 below exceeds that
        // too. Reading the marker shows that 12345 was not carried over.
        first = RequestArray(40, kind, unused);
        EXPECT_EQ(*PoolInt32(first * (kind == VertexScratch ? 2 : 1)), 0x7f7f7f7f) << "kind " << kind;
        first = RequestArray(200, kind, unused);
        EXPECT_EQ(*PoolInt32(first * (kind == VertexScratch ? 2 : 1)), 0x7f7f7f7f) << "kind " << kind;
    }
    // Two kinds, each of which replaced its block twice.
    EXPECT_EQ(heapRecord.released.size(), 4u);
}

TEST_F(ArrayPoolTest, KindsGrowIndependently) {
    PoolIndex second = 0;
    PoolIndex times = RequestArray(5, ObservationColumns, second);
    *PoolDouble(times) = 1.5;
    PoolIndex unused = 0;
    RequestArray(1000, VertexScratch, unused);
    RequestArray(1000, PrimitiveJournal, unused);
    // Still within the capacity of 37, so the index must be the old one whatever the other kinds
    // did.
    EXPECT_EQ(RequestArray(5, ObservationColumns, second), times);
    EXPECT_EQ(*PoolDouble(times), 1.5);
    EXPECT_EQ(PoolCapacity(ObservationColumns), 37);
}

TEST_F(ArrayPoolTest, ReleaseGivesTheBlockBackAndTheNextRequestStartsAfresh) {
    PoolIndex second = 0;
    RequestArray(5, ObservationColumns, second);
    PoolIndex unused = 0;
    RequestArray(1000, VertexScratch, unused);
    RequestArray(10, PrimitiveJournal, unused);
    ReleaseArray(ObservationColumns);
    ReleaseArray(VertexScratch);
    ASSERT_EQ(heapRecord.released.size(), 2u);
    EXPECT_EQ(heapRecord.released[0], heapRecord.allocated[0].first);
    EXPECT_EQ(heapRecord.released[1], heapRecord.allocated[1].first);
    EXPECT_EQ(PoolCapacity(ObservationColumns), 0);
    EXPECT_EQ(PoolCapacity(VertexScratch), 0);
    // 10 + 0 + 32.
    EXPECT_EQ(PoolCapacity(PrimitiveJournal), 42) << "other kinds keep their blocks";

    // Released twice, or never requested: nothing to give back.
    ReleaseArray(ObservationColumns);
    ReleaseArray(PoolKindSpare);
    ReleaseArray(-1);
    ReleaseArray(4);
    EXPECT_EQ(heapRecord.released.size(), 2u);

    // A released kind grows from nothing again, as on its first request.
    RequestArray(5, ObservationColumns, second);
    EXPECT_EQ(PoolCapacity(ObservationColumns), 37);
    // Three first requests and this one: had the old capacity of 37 survived the release, no
    // fourth block would have been needed.
    EXPECT_EQ(heapRecord.allocated.size(), 4u);
}

using ArrayPoolDeathTest = ArrayPoolTest;

TEST_F(ArrayPoolDeathTest, HeapFailureStopsTheProgramWithAMessage) {
    // The threadsafe style runs the test again in a child process, so the allocators set inside
    // the statements never replace the parent's. The second count, 2147483637, plus 32 passes the
    // int32 maximum by 22.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetPoolAllocator(&FailingAllocator);
            PoolIndex second = 0;
            RequestArray(5, ObservationColumns, second);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "out of memory");
    // A count whose block cannot even be sized stops the same way, with the ordinary heap.
    EXPECT_EXIT(
        {
            SetPoolAllocator(nullptr);
            PoolIndex second = 0;
            RequestArray(INT32_MAX - 10, ObservationColumns, second);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "out of memory");
}

}  // namespace
