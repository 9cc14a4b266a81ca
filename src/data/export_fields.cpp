#include "data/export_fields.h"

#include <cstring>

std::size_t FieldEnd(std::string_view text, std::size_t from, bool& quoted) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == ',' && !quoted) {
            return i;
        }
    }
    return text.size();
}

namespace {

// Where each field number's text goes in ExportFieldScan::kept; -1 for the fields not kept.
constexpr int8_t KeptSlots[ValidationFlagField + 1] = {-1, -1, -1, 0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, 4};

KeptFieldText* KeptText(ExportFieldScan& scan, int32_t field) {
    const int8_t slot = field <= ValidationFlagField ? KeptSlots[field] : -1;
    return slot < 0 ? nullptr : &scan.kept[slot];
}

void Append(KeptFieldText& kept, const char* from, const char* to) {
    const auto size = static_cast<std::size_t>(to - from);
    if (kept.overlong || size > KeptFieldLength - kept.length) {
        kept.overlong = true;
        return;
    }
    // Kept fields are a few characters long: a loop costs less than a call.
    for (char* to2 = kept.text + kept.length; from != to; ++from, ++to2) *to2 = *from;
    kept.length = static_cast<uint8_t>(kept.length + size);
}

}  // namespace

namespace {

// Eight characters at a time: the high bit of each byte that is a comma, a quote or the line's
// end, so that the characters between them are passed over without a look at each. A byte of the
// zero padding after a piece's end is none of them.
constexpr uint64_t EveryByte = 0x0101010101010101u;
constexpr uint64_t LowSevenBits = 0x7F7F7F7F7F7F7F7Fu;

uint64_t ZeroBytes(uint64_t word) { return ~(((word & LowSevenBits) + LowSevenBits) | word | LowSevenBits); }

uint64_t SpecialBytes(uint64_t word) {
    return ZeroBytes(word ^ (EveryByte * ',')) | ZeroBytes(word ^ (EveryByte * '"')) | ZeroBytes(word ^ (EveryByte * '\n'));
}

// The eight characters from `at` as one word, the first in its lowest byte (every target of the
// programs is little-endian); past `end`, zero bytes.
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the field scan reads eight characters as a little-endian word"
#endif
uint64_t WordAt(const char* at, const char* end) {
    uint64_t word = 0;
    if (end - at >= 8) {
        std::memcpy(&word, at, 8);
    } else {
        std::memcpy(&word, at, static_cast<std::size_t>(end - at));
    }
    return word;
}

int LowestByte(uint64_t bits) { return __builtin_ctzll(bits) / 8; }

}  // namespace

void ScanExportFields(ExportFieldScan& scan, std::string_view piece) {
    // Most lines end after field 14: the fields between the kept ones (a long comment among them)
    // are only looked through for commas and quotes. The rule is FieldEnd's, written out here to
    // keep the pass tight.
    const char* const begin = piece.data();
    const char* const end = begin + piece.size();
    const char* fieldStart = begin;
    const char* p = end;
    int32_t field = scan.field;
    bool quoted = scan.quoted;
    KeptFieldText* kept = KeptText(scan, field);
    bool lineEnd = false;
    for (const char* word = begin; word < end && !scan.ended && !lineEnd; word += 8) {
        for (uint64_t specials = SpecialBytes(WordAt(word, end)); specials != 0; specials &= specials - 1) {
            p = word + LowestByte(specials);
            if (*p == '\n') {
                lineEnd = true;
                break;
            }
            if (*p == '"') {
                quoted = !quoted;
            } else if (!quoted) {
                if (kept != nullptr) Append(*kept, fieldStart, p);
                scan.ended = field == ValidationFlagField;
                kept = KeptText(scan, ++field);
                fieldStart = p + 1;
                if (scan.ended) break;
            }
        }
    }
    if (!lineEnd) p = end;
    // The field goes on in the next piece, or the line ends with it.
    if (kept != nullptr && !scan.ended) Append(*kept, fieldStart, p);
    scan.field = field;
    scan.quoted = quoted;
}
