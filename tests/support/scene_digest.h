// A digest of what the next paint shows, for telling two builds' scenes apart bit for bit: every
// primitive of the scene list as drawn (mode, vertices with the glyphs in PlotUnits, colour) and the
// projection and viewport in force.
#pragma once

#include <cstdint>
#include <string>

uint64_t SceneDigest();
// Sixteen hexadecimal digits.
std::string DigestText(uint64_t digest);
// Folds `value` into `digest` (FNV-1a over its bytes).
void FoldDigest(uint64_t& digest, uint64_t value);
constexpr uint64_t EmptyDigest = 14695981039346656037ull;
