/*
 * Cuts the line end off the view, without copying, before BandColumn looks for the field.
 */
#include "prepare/band_column.h"

#include "data/band_column.h"

std::string_view WithoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    // The CR is the last character only once the LF is gone.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view ExportBandColumn(std::string_view line, bool& found) {
    return BandColumn(WithoutLineEnd(line), found);
}
