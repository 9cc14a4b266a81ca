// The index of an element in the array pool.
#pragma once

#include <cstdint>

// As wide as a pointer, so 32 bits in Lumicurve32.exe and 64 bits in the other programs.
using PoolIndex = std::intptr_t;
