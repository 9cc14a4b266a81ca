#include "data/observation_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "data/array_pool.h"
#include "data/band_column.h"
#include "data/calendar.h"
#include "data/line_channel.h"

const char ReferenceDate[] = "21/08/2013";

namespace {

// Julian Date of 21/08/2013 at 0 h UT less 2,400,000: the first field of a line that begins with a
// full Julian Date is the Julian Date less 2,400,000, because its first two characters are not read.
constexpr double ReferenceJulianDay = 56525.5;
// The "24" in the first two characters of every Julian Date from 17/11/1858 on: a Julian Date read
// whole less this is what the field from its third character gives.
constexpr double JulianDayOffset = 2400000.0;
constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t ByteOrderMarkLength = sizeof ByteOrderMark - 1;
constexpr int LineBufferSize = 260;
constexpr int BandPatternSize = 10;
constexpr int32_t CompositionVertices = 3;

struct BandPatterns {
    char blanks[BandPatternSize];  // " B "
    char commas[BandPatternSize];  // ",B,"
};

struct Field {
    const char* begin;
    const char* end;
};

void SetViewingDefaults(PlotState& state) {
    state.animationStep = 0.002;
    state.joinGap[0] = 0.04;
    state.joinGap[1] = 3.0;
    state.animationHalfWidth = -1.0;
    state.cornerPending = 0;
    state.animationState = AnimOff;
    state.timerPeriod = -1;
    state.timerShift = 3;
    state.stepLevel = 0;
    state.panIdle = 1;
    state.curveColour = 4;
    state.shiftSelect = 0;
    state.lastToggleKey = 0;
    state.seriesCount = 0;
    state.seriesStart[1] = 0;
}

// The field delimiters: blank, comma and tab.
bool IsDelimiter(char c) {
    return c == ' ' || c == ',' || c == '\t';
}

// The next field at or after `from`, where runs of delimiters count as one; empty at the line's end.
Field NextField(const char* from) {
    while (IsDelimiter(*from)) ++from;
    const char* end = from;
    while (*end != '\0' && !IsDelimiter(*end)) ++end;
    return Field{from, end};
}

// The Band column of an export equals the band exactly. Returns false as well when the line holds
// fewer than five comma-separated fields.
bool BandColumnMatches(const char* line, const char* bandName, bool& isExportLine) {
    std::string_view band = BandColumn(line, isExportLine);
    return isExportLine && band == bandName;
}

// For lines that are not comma-separated exports: the band as a whole field, between blanks or
// between commas, after the third delimiter counted from the third character. Exactly one of the
// two forms must occur.
bool BandPatternMatches(const char* line, std::size_t lineLength, const BandPatterns& patterns) {
    const char* rest = line + (lineLength < 2 ? lineLength : 2);
    for (int delimiters = 0; delimiters < 3; ++rest) {
        if (*rest == '\0') return false;
        if (IsDelimiter(*rest)) ++delimiters;
    }
    bool blanks = std::strstr(rest, patterns.blanks) != nullptr;
    bool commas = std::strstr(rest, patterns.commas) != nullptr;
    return blanks != commas;
}

bool PassesBandTest(const char* line, std::size_t lineLength, const char* bandName, const BandPatterns& patterns) {
    bool isExportLine = false;
    bool matches = BandColumnMatches(line, bandName, isExportLine);
    return isExportLine ? matches : BandPatternMatches(line, lineLength, patterns);
}

// Plain decimal text as "%lf" reads it: an optional sign, digits with an optional point, and an
// exponent with at least one digit. `stop` is where the scan ends; false for any other form.
bool IsPlainDecimal(const char* begin, const char* end, const char*& stop) {
    const char* p = begin;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    std::ptrdiff_t mantissaDigits = p - digits;
    if (p < end && *p == '.') {
        const char* fraction = ++p;
        while (p < end && *p >= '0' && *p <= '9') ++p;
        mantissaDigits += p - fraction;
    }
    if (mantissaDigits == 0) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (q == end || *q < '0' || *q > '9') return false;  // "%lf" decides how much of "12e" it takes
        while (q < end && *q >= '0' && *q <= '9') ++q;
        p = q;
    }
    if (p < end && (*p == 'x' || *p == 'X')) return false;  // "0x" begins hexadecimal
    stop = p;
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 10^0 to 10^15, each exactly a double.
constexpr double ExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int ShortDecimalDigits = 15;

// A decimal of at most 15 digits and no exponent in [from, last) ("-" and a point allowed), correctly
// rounded: its digits and the power of ten of its fraction are both exact doubles, so their
// quotient, which IEEE division rounds correctly, is the correctly rounded value of the text, the
// value from_chars gives. False, with nothing read, for anything else; `after` receives where the
// decimal ends. The number formats of all exports are such decimals, and a division is a fraction
// of what from_chars costs.
bool ReadShortDecimal(const char* from, const char* last, double& value, const char*& after) {
    const char* p = from;
    const bool negative = p < last && *p == '-';
    if (negative) ++p;
    auto digitAt = [&] { return p < last && IsDigit(*p); };
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = 0;
    for (; digitAt() && count <= ShortDecimalDigits; ++p, ++count) digits = digits * 10 + static_cast<unsigned>(*p - '0');
    if (p < last && *p == '.') {
        for (++p; digitAt() && count <= ShortDecimalDigits; ++p, ++count, ++fraction) {
            digits = digits * 10 + static_cast<unsigned>(*p - '0');
        }
    }
    if (count == 0 || count > ShortDecimalDigits || (p < last && (*p == 'e' || *p == 'E'))) return false;
    const double magnitude = static_cast<double>(digits) / ExactPowersOfTen[fraction];
    value = negative ? -magnitude : magnitude;
    after = p;
    return true;
}

bool ScanWithSscanf(const char* begin, const char* end, double& value) {
    char text[LineBufferSize];
    std::size_t n = static_cast<std::size_t>(end - begin);
    if (n >= sizeof text) n = sizeof text - 1;
    std::memcpy(text, begin, n);
    text[n] = '\0';
    return std::sscanf(text, "%lf", &value) == 1;
}

// The plain decimal [begin, stop) of the field [begin, end) as "%lf" reads it: correctly rounded
// by from_chars, and by sscanf itself where from_chars does not give it (beyond the double range).
bool ReadPlainDecimal(const char* begin, const char* stop, const char* end, double& value) {
    // from_chars reads a leading "-" but not a leading "+".
    const char* from = *begin == '+' ? begin + 1 : begin;
    const char* shortEnd = nullptr;
    if (ReadShortDecimal(from, stop, value, shortEnd) && shortEnd == stop) return true;
    std::from_chars_result result = std::from_chars(from, stop, value, std::chars_format::general);
    if (result.ec == std::errc() && result.ptr == stop) return true;
    return ScanWithSscanf(begin, end, value);
}

// A field is a number only when the number fills it, apart from a trailing ":" (an uncertain value)
// and the line's end: "5;0" of a semicolon-separated export with decimal commas is none. The value
// is the one "%lf" reads from the field.
bool ScanField(Field field, double& value) {
    const char* end = field.end;
    while (end > field.begin && (end[-1] == '\n' || end[-1] == '\r')) --end;
    if (end > field.begin && end[-1] == ':') --end;
    // from_chars reading the whole field to a finite value is the plain decimal read below, without
    // the scan before it; a leading "+" (which from_chars does not take) and every failure go the
    // long way.
    if (field.begin < end && *field.begin != '+') {
        std::from_chars_result result = std::from_chars(field.begin, end, value, std::chars_format::general);
        if (result.ec == std::errc() && result.ptr == end && std::isfinite(value)) return true;
    }
    const char* stop = nullptr;
    return IsPlainDecimal(field.begin, end, stop) && stop == end && ReadPlainDecimal(field.begin, end, end, value) &&
           std::isfinite(value);
}

// A number that from_chars reads from `from` up to the end of its field: a delimiter, the line's
// end, or its newline and then the end. Its field is then that number alone, and the value is the
// one ScanField reads; false in any other case. `after` receives where the number ends.
bool ReadWholeField(const char* from, const char* bufferEnd, double& value, const char*& after) {
    if (*from == '+') return false;
    bool read = ReadShortDecimal(from, bufferEnd, value, after);
    if (!read) {
        std::from_chars_result result = std::from_chars(from, bufferEnd, value, std::chars_format::general);
        after = result.ptr;
        read = result.ec == std::errc() && std::isfinite(value);
    }
    const char c = *after;
    return read && (IsDelimiter(c) || c == '\0' || (c == '\n' && after[1] == '\0'));
}

// The two numbers of the common line read without locating their fields first. False when either
// is not a number that fills its field; the fields are then read the long way, which decides.
bool ReadNumbersDirectly(const char* from, const char* bufferEnd, double& time, double& magnitude) {
    while (IsDelimiter(*from)) ++from;
    const char* after = nullptr;
    if (!ReadWholeField(from, bufferEnd, time, after)) return false;
    while (IsDelimiter(*after)) ++after;
    if (*after == '<') ++after;
    return ReadWholeField(after, bufferEnd, magnitude, after);
}

// Reads the time and the magnitude of an observation line; false unless both are finite numbers.
// The time is the Julian Date less 2,400,000. For a line that begins with "24" it is the first field
// less its first two characters, as it has always been read; a Julian Date that begins with other
// digits (before 17/11/1858) is read whole, less 2,400,000. Two characters that a delimiter follows
// are no part of the time field, whatever they are: they are passed over, as they always were.
bool ReadObservation(const char* line, std::size_t lineLength, const char* bufferEnd, double& time,
                     double& magnitude) {
    bool wholeJulianDate = lineLength > 2 && IsDigit(line[0]) && IsDigit(line[1]) && !IsDelimiter(line[2]) &&
                           !(line[0] == '2' && line[1] == '4');
    const char* start = wholeJulianDate ? line : line + (lineLength < 2 ? lineLength : 2);
    if (ReadNumbersDirectly(start, bufferEnd, time, magnitude)) {
        if (wholeJulianDate) time -= JulianDayOffset;
        return true;
    }
    Field timeField = NextField(start);
    if (timeField.begin == timeField.end) return false;
    Field magnitudeField = NextField(timeField.end);
    if (magnitudeField.begin == magnitudeField.end) return false;
    if (*magnitudeField.begin == '<') ++magnitudeField.begin;
    if (!ScanField(timeField, time) || !ScanField(magnitudeField, magnitude)) return false;
    if (wholeJulianDate) time -= JulianDayOffset;
    return true;
}

// The length of the line up to four characters: the rules below look at its first four characters
// and at whether it has fewer, never further.
std::size_t LengthUpToFour(const char* line) {
    std::size_t n = 0;
    while (n < 4 && line[n] != '\0') ++n;
    return n;
}

bool IsSkipped(const char* line, std::size_t lineLength) {
    return line[0] == '/' || (lineLength >= 4 && line[3] == 'J');
}

// Reads the file already open on the line channel and appends its observations; `observations` is
// the running total of the whole load.
void ReadSeries(PlotState& state, bool filterBand, const BandPatterns& patterns, double timeShift,
                int32_t& observations) {
    char text[LineBufferSize];
    int32_t length = 0;
    bool insideLongLine = false;
    for (bool firstRead = true;; firstRead = false) {
        LineChannel(text, length, ChannelReadLine);
        if (length == 0) return;
        // Only the first piece of a line longer than one read is the line; the pieces after it
        // hold the rest of its last fields and are never observations.
        bool laterPiece = insideLongLine;
        insideLongLine = ChannelLineContinues();
        if (laterPiece) continue;

        // A byte-order mark before the first line of a file (with or without a header) is no
        // part of it.
        const char* line = text;
        if (firstRead && std::strncmp(line, ByteOrderMark, ByteOrderMarkLength) == 0) line += ByteOrderMarkLength;
        std::size_t lineLength = LengthUpToFour(line);
        if (IsSkipped(line, lineLength)) continue;
        if (filterBand && !PassesBandTest(line, lineLength, state.bandName, patterns)) continue;
        double time = 0, magnitude = 0;
        if (!ReadObservation(line, lineLength, text + sizeof text, time, magnitude)) continue;

        state.timeBase = RequestArray(observations + 5, ObservationColumns, state.magnitudeBase);
        *PoolDouble(state.timeBase + observations) = time + timeShift;
        *PoolDouble(state.magnitudeBase + observations) = magnitude;
        ++observations;
    }
}

// An observation line of an export holds 64 bytes or more. Room for as many as the file could
// hold so is requested before it is read, so that the columns seldom grow on the way (each growth
// copies them, and the old and the new block are held at once); what is not written is never
// touched, and costs no memory. The request stays within what a 32-bit program surely finds
// (64 MB): a larger file grows the columns from there as before.
constexpr int64_t ExportLineBytes = 64;
constexpr int64_t MostReserved = int64_t{1} << 22;

void ReserveForFile(PlotState& state, int32_t observations) {
    const int64_t room = observations + 5 + std::min(ChannelFileBytes() / ExportLineBytes, MostReserved);
    if (room > INT32_MAX / 2 || room <= PoolCapacity(ObservationColumns)) return;
    state.timeBase = RequestArray(static_cast<int32_t>(room), ObservationColumns, state.magnitudeBase);
}

void ReverseFirstSeries(const PlotState& state) {
    double* times = PoolDouble(state.timeBase);
    double* magnitudes = PoolDouble(state.magnitudeBase);
    for (int32_t k = 0; k < state.pointCount / 2; ++k) {
        int32_t mirror = state.pointCount - 1 - k;
        std::swap(times[k], times[mirror]);
        std::swap(magnitudes[k], magnitudes[mirror]);
    }
}

}  // namespace

bool ScanNumber(const char* begin, const char* end, double& value) {
    const char* stop = nullptr;
    if (IsPlainDecimal(begin, end, stop)) return ReadPlainDecimal(begin, stop, end, value);
    return ScanWithSscanf(begin, end, value);
}

bool ShouldReverseFirstSeries(FirstSeriesOrder rule, bool bandChosen, double firstTime, double lastTime) {
    if (rule == FirstSeriesOrder::ReverseWithoutBand) return !bandChosen;
    return firstTime > lastTime;
}

int32_t LoadObservations(PlotState& state) {
    SetViewingDefaults(state);
    const double timeShift = ParseDate(ReferenceDate) - ReferenceJulianDay;
    const bool filterBand = state.bandName[0] != '\0';
    BandPatterns patterns{};
    if (filterBand) {
        std::snprintf(patterns.blanks, sizeof patterns.blanks, " %s ", state.bandName);
        std::snprintf(patterns.commas, sizeof patterns.commas, ",%s,", state.bandName);
    }

    const std::size_t prefixLength = std::strlen(state.filePrefix);
    int32_t observations = 0;
    int32_t file = 1;
    for (; file <= MaxObservationFiles; ++file) {
        std::snprintf(state.filePrefix + prefixLength, sizeof state.filePrefix - prefixLength, "%d", file);
        int32_t nameLength = static_cast<int32_t>(std::strlen(state.filePrefix));
        if (LineChannel(state.filePrefix, nameLength, ChannelOpenRead) != 0) break;
        ReserveForFile(state, observations);
        ReadSeries(state, filterBand && file == 1, patterns, timeShift, observations);
        int32_t unused = 0;
        LineChannel(state.filePrefix, unused, ChannelClose);
        state.seriesStart[file + 1] = observations;
    }
    state.seriesCount = file - 1;
    if (state.seriesCount == 0) return 0;

    // The composition passes the drawing primitives at most three vertices at a time (a segment's
    // two ends, a label's anchor), whatever the observations.
    PoolIndex unusedColumn = 0;
    state.vertexBase = RequestArray(CompositionVertices, VertexScratch, unusedColumn);
    state.pointCount = state.seriesStart[2];
    state.visibleCount = state.pointCount;
    state.visibleFirst = 0;
    if (state.pointCount > 0 &&
        ShouldReverseFirstSeries(BuildFirstSeriesOrder, filterBand, *PoolDouble(state.timeBase),
                                 *PoolDouble(state.timeBase + state.pointCount - 1))) {
        ReverseFirstSeries(state);
    }
    return 1;
}
