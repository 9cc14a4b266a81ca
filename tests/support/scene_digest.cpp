/*
 * Reduces the recorded scene to one number by folding the bytes of its values in a fixed order:
 * the primitives as drawn, then projection and viewport. Digests compare only between builds that
 * fold the same types in the same order.
 */
#include "support/scene_digest.h"

#include <cstdio>

#include "draw/literal_painter.h"
#include "draw/primitives.h"
#include "support/gl_recorder.h"

namespace {

void FoldBytes(uint64_t& digest, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        digest ^= bytes[i];
        digest *= 1099511628211ull;
    }
}

template <typename T>
void Fold(uint64_t& digest, T value) {
    // Takes the value's bytes as they lie in memory, so its type matters, and 0.0 and -0.0 fold
    // differently although they compare equal.
    FoldBytes(digest, &value, sizeof value);
}

}  // namespace

void FoldDigest(uint64_t& digest, uint64_t value) { Fold(digest, value); }

uint64_t SceneDigest() {
    uint64_t digest = EmptyDigest;
    for (const glrec::Primitive& p : glrec::Flatten(SceneList)) {
        Fold<int64_t>(digest, p.mode);
        // The count marks where a primitive ends, so the same vertices split differently between
        // primitives do not fold as the same bytes.
        Fold<int64_t>(digest, static_cast<int64_t>(p.vertices.size()));
        for (const auto& v : p.vertices) {
            Fold(digest, v[0]);
            Fold(digest, v[1]);
        }
        for (float c : p.colour) Fold(digest, c);
    }
    for (double o : glrec::Current().ortho) Fold(digest, o);
    for (GLint v : glrec::Current().viewport) Fold<int64_t>(digest, v);
    return digest;
}

std::string DigestText(uint64_t digest) {
    // Sixteen digits and the terminator; %016llx pads with zeros, so the value 255 gives fourteen
    // zeros and "ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}
