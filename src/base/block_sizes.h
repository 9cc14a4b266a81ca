// The sizes of the blocks the program reads, records and draws through. A test build defines
// LUMICURVE_TINY_BLOCKS to shrink them all, so that ordinary tests with a few dozen observations
// cross every block boundary that real stars cross only with hundreds of thousands.
#pragma once

#include <cstddef>

#if defined(LUMICURVE_TINY_BLOCKS)
// Vertices per block of the scene record: 2^3, still a multiple of four.
constexpr std::size_t VertexBlockShift = 3;
// Vertices handed to one glDrawArrays: a multiple of both 2 (segments) and 6 (two triangles).
constexpr std::size_t DrawChunkVertices = 6 * 2;
// Bytes the line channel reads ahead: a whole read of 256 bytes and a held carriage return fit.
constexpr std::size_t LineBlockBytes = 300;
#else
constexpr std::size_t VertexBlockShift = 16;
constexpr std::size_t DrawChunkVertices = 6 * 4096;
constexpr std::size_t LineBlockBytes = std::size_t{1} << 16;
#endif
