#include "data/band_column.h"

namespace {

constexpr int BandFieldNumber = 5;

}  // namespace

std::string_view BandColumn(std::string_view line, bool& found) {
    line = line.substr(0, line.find('\n'));
    int field = 1;
    std::size_t fieldStart = 0;
    bool quoted = false;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        bool atEnd = i == line.size();
        if (!atEnd && line[i] == '"') {
            quoted = !quoted;
        } else if (atEnd || (line[i] == ',' && !quoted)) {
            if (field == BandFieldNumber) {
                found = true;
                return line.substr(fieldStart, i - fieldStart);
            }
            ++field;
            fieldStart = i + 1;
        }
    }
    found = false;
    return {};
}

std::string_view WithoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view FileLineBandColumn(std::string_view line, bool& found) { return BandColumn(WithoutLineEnd(line), found); }
