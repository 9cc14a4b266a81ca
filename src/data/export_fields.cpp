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

KeptFieldText* KeptText(ExportFieldScan& scan, int32_t field) {
    switch (field) {
    case UncertaintyField: return &scan.uncertainty;
    case HqUncertaintyField: return &scan.hqUncertainty;
    case BandField: return &scan.band;
    case ObserverField: return &scan.observer;
    case ValidationFlagField: return &scan.validationFlag;
    default: return nullptr;
    }
}

void Append(KeptFieldText& kept, std::string_view part) {
    if (kept.overlong || part.size() > KeptFieldLength - kept.length) {
        kept.overlong = true;
        return;
    }
    std::memcpy(kept.text + kept.length, part.data(), part.size());
    kept.length = static_cast<uint8_t>(kept.length + part.size());
}

}  // namespace

void ScanExportFields(ExportFieldScan& scan, std::string_view piece) {
    piece = piece.substr(0, piece.find('\n'));
    std::size_t at = 0;
    while (!scan.ended) {
        const std::size_t end = FieldEnd(piece, at, scan.quoted);
        if (KeptFieldText* kept = KeptText(scan, scan.field)) Append(*kept, piece.substr(at, end - at));
        // The field goes on in the next piece, or the line ends with it.
        if (end == piece.size()) return;
        scan.ended = scan.field == ValidationFlagField;
        ++scan.field;
        at = end + 1;
    }
}
