/*
 * Turns the text of one observation line into a band decision and a time with a magnitude. The
 * band is looked up once by BandOfLine, and IsLineOfBand then tests that result against each
 * chosen band, falling back to a text search for lines that are no export lines. ReadObservation
 * tries a quick pass over the two numbers and, when it fails, splits the fields and scans them
 * again. No state is kept between calls.
 */
#include "data/observation_line.h"

#include <cstdio>
#include <cstring>

#include "data/band_column.h"
#include "data/julian_date.h"
#include "data/number_scan.h"

namespace {

struct Field {
    const char* begin;
    const char* end;
};

// The next field at or after `from`, where runs of delimiters count as one; empty at the line's end.
Field NextField(const char* from) {
    while (IsFieldDelimiter(*from)) ++from;
    // Only a delimiter or the NUL ends a field, so the last field of a line keeps its newline,
    // which ScanField and EndsWithColon step over.
    const char* end = from;
    while (*end != '\0' && !IsFieldDelimiter(*end)) ++end;
    return Field{from, end};
}

bool BandPatternMatches(const char* line, std::size_t lineLength, const BandChoice& band) {
    // Each delimiter of a run counts here, and the search starts just past the third. In "xx1 2 3
    // B C" it starts at "B", whose leading blank is already passed, so " B " is not found.
    const char* rest = line + (lineLength < 2 ? lineLength : 2);
    for (int delimiters = 0; delimiters < 3; ++rest) {
        if (*rest == '\0') return false;
        if (IsFieldDelimiter(*rest)) ++delimiters;
    }
    bool blanks = std::strstr(rest, band.blanks) != nullptr;
    bool commas = std::strstr(rest, band.commas) != nullptr;
    return blanks != commas;
}

// The two numbers of the common line read without locating their fields first. False when either
// is not a number that fills its field; the fields are then read the long way, which decides.
bool ReadNumbersDirectly(const char* from, const char* bufferEnd, double& time, double& magnitude, bool& fainterThan) {
    while (IsFieldDelimiter(*from)) ++from;
    const char* after = nullptr;
    if (!ReadWholeField(from, bufferEnd, time, after)) return false;
    while (IsFieldDelimiter(*after)) ++after;
    fainterThan = *after == '<';
    if (fainterThan) ++after;
    return ReadWholeField(after, bufferEnd, magnitude, after);
}

// Whether the field ends with ":" before the line's end.
bool EndsWithColon(const Field& field) {
    const char* end = field.end;
    while (end > field.begin && (end[-1] == '\n' || end[-1] == '\r')) --end;
    return end > field.begin && end[-1] == ':';
}

}  // namespace

BandChoice ChooseBand(const char* code) {
    BandChoice band{};
    std::snprintf(band.code, sizeof band.code, "%s", code);
    // Ten bytes hold both delimiters around a code of at most seven characters; a longer one loses
    // its closing delimiter.
    std::snprintf(band.blanks, sizeof band.blanks, " %s ", code);
    std::snprintf(band.commas, sizeof band.commas, ",%s,", code);
    return band;
}

LineBand BandOfLine(const char* line) {
    LineBand lineBand{false, {}};
    lineBand.field = BandColumn(line, lineBand.isExportLine);
    return lineBand;
}

bool IsLineOfBand(const LineBand& lineBand, const char* line, std::size_t lineLength, const BandChoice& band) {
    if (lineBand.isExportLine) return BandFieldIs(lineBand.field, band.code);
    return BandPatternMatches(line, lineLength, band);
}

bool ReadObservation(const char* line, std::size_t lineLength, const char* bufferEnd, double& time, double& magnitude,
                     MagnitudeMarks& marks) {
    const bool wholeJulianDate = IsWholeJulianDate(line, lineLength);
    // A line of fewer than two characters starts at its NUL, so the skip never passes the end.
    const char* start = wholeJulianDate ? line : line + (lineLength < 2 ? lineLength : 2);
    marks = MagnitudeMarks{false, false};
    // A magnitude such as "8.5:" fails here because ":" ends no field, so success leaves
    // uncertainValue false.
    if (ReadNumbersDirectly(start, bufferEnd, time, magnitude, marks.fainterThan)) {
        if (wholeJulianDate) time -= JulianDayOffset;
        return true;
    }
    Field timeField = NextField(start);
    if (timeField.begin == timeField.end) return false;
    Field magnitudeField = NextField(timeField.end);
    if (magnitudeField.begin == magnitudeField.end) return false;
    marks.fainterThan = *magnitudeField.begin == '<';
    if (marks.fainterThan) ++magnitudeField.begin;
    // Overwrites whatever the failed quick pass left in time and magnitude; after a false result
    // neither may be used.
    if (!ScanField(timeField.begin, timeField.end, time) ||
        !ScanField(magnitudeField.begin, magnitudeField.end, magnitude)) {
        return false;
    }
    marks.uncertainValue = EndsWithColon(magnitudeField);
    if (wholeJulianDate) time -= JulianDayOffset;
    return true;
}
