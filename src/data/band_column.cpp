/*
 * Walks a line's comma-separated fields from the left to the band; a band found is a view into the
 * caller's text and lasts only as long.
 */
#include "data/band_column.h"

#include "data/export_fields.h"

std::string_view BandColumn(std::string_view line, bool& found) {
    line = line.substr(0, line.find('\n'));
    bool quoted = false;
    std::size_t fieldStart = 0;
    for (int field = 1;; ++field) {
        const std::size_t end = FieldEnd(line, fieldStart, quoted);
        // Tested before the line's end, so that a band in the last field is still found.
        if (field == BandField) {
            found = true;
            return line.substr(fieldStart, end - fieldStart);
        }
        if (end == line.size()) break;
        fieldStart = end + 1;
    }
    found = false;
    return {};
}

bool BandFieldIs(std::string_view field, std::string_view band) {
    return field == band || (band == VisualBandCode && field == OldVisualBandField);
}

std::string_view WithoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    // Only now can the CR of a CRLF end be last; a lone final CR goes too.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view FileLineBandColumn(std::string_view line, bool& found) { return BandColumn(WithoutLineEnd(line), found); }
