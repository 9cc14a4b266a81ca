#include "data/observation_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "data/array_pool.h"
#include "data/band_column.h"
#include "data/julian_date.h"
#include "data/line_channel.h"
#include "data/number_scan.h"

namespace {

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


// The next field at or after `from`, where runs of delimiters count as one; empty at the line's end.
Field NextField(const char* from) {
    while (IsFieldDelimiter(*from)) ++from;
    const char* end = from;
    while (*end != '\0' && !IsFieldDelimiter(*end)) ++end;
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
        if (IsFieldDelimiter(*rest)) ++delimiters;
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

// The two numbers of the common line read without locating their fields first. False when either
// is not a number that fills its field; the fields are then read the long way, which decides.
bool ReadNumbersDirectly(const char* from, const char* bufferEnd, double& time, double& magnitude) {
    while (IsFieldDelimiter(*from)) ++from;
    const char* after = nullptr;
    if (!ReadWholeField(from, bufferEnd, time, after)) return false;
    while (IsFieldDelimiter(*after)) ++after;
    if (*after == '<') ++after;
    return ReadWholeField(after, bufferEnd, magnitude, after);
}

// Reads the time and the magnitude of an observation line; false unless both are finite numbers.
// The time is the Julian Date less JulianDayOffset, read as IsWholeJulianDate says.
bool ReadObservation(const char* line, std::size_t lineLength, const char* bufferEnd, double& time,
                     double& magnitude) {
    const bool wholeJulianDate = IsWholeJulianDate(line, lineLength);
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
    if (!ScanField(timeField.begin, timeField.end, time) ||
        !ScanField(magnitudeField.begin, magnitudeField.end, magnitude)) {
        return false;
    }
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

bool ShouldReverseFirstSeries(FirstSeriesOrder rule, bool bandChosen, double firstTime, double lastTime) {
    if (rule == FirstSeriesOrder::ReverseWithoutBand) return !bandChosen;
    return firstTime > lastTime;
}

namespace {

// The band the first file is filtered by, as the loader looks for it.
struct BandChoice {
    bool filterBand = false;
    BandPatterns patterns{};
};

BandChoice BandOf(const PlotState& state) {
    BandChoice band;
    band.filterBand = state.bandName[0] != '\0';
    if (band.filterBand) {
        std::snprintf(band.patterns.blanks, sizeof band.patterns.blanks, " %s ", state.bandName);
        std::snprintf(band.patterns.commas, sizeof band.patterns.commas, ",%s,", state.bandName);
    }
    return band;
}

// Reads the file `name` as series `file` after the `observations` read so far; false when it
// cannot be opened. The whole name is the file's, blanks too: a star's folder may hold one.
bool ReadFile(PlotState& state, const char* name, int32_t file, const BandChoice& band, double timeShift,
              int32_t& observations) {
    if (OpenChannelFile(name) != 0) return false;
    ReserveForFile(state, observations);
    ReadSeries(state, band.filterBand && file == 1, band.patterns, timeShift, observations);
    int32_t unused = 0;
    LineChannel(nullptr, unused, ChannelClose);
    state.seriesStart[file + 1] = observations;
    return true;
}

// After the files were read: the series counted, the composition's scratch and the first series
// in ascending order.
int32_t FinishLoad(PlotState& state, int32_t seriesCount, const BandChoice& band) {
    state.seriesCount = seriesCount;
    if (state.seriesCount == 0) return 0;

    // The composition passes the drawing primitives at most three vertices at a time (a segment's
    // two ends, a label's anchor), whatever the observations.
    PoolIndex unusedColumn = 0;
    state.vertexBase = RequestArray(CompositionVertices, VertexScratch, unusedColumn);
    state.pointCount = state.seriesStart[2];
    state.visibleCount = state.pointCount;
    state.visibleFirst = 0;
    if (state.pointCount > 0 &&
        ShouldReverseFirstSeries(BuildFirstSeriesOrder, band.filterBand, *PoolDouble(state.timeBase),
                                 *PoolDouble(state.timeBase + state.pointCount - 1))) {
        ReverseFirstSeries(state);
    }
    return 1;
}

}  // namespace

int32_t LoadObservations(PlotState& state) {
    SetViewingDefaults(state);
    const double timeShift = StoredTimeShift();
    const BandChoice band = BandOf(state);
    const std::size_t prefixLength = std::strlen(state.filePrefix);
    int32_t observations = 0;
    int32_t file = 1;
    for (; file <= MaxObservationFiles; ++file) {
        std::snprintf(state.filePrefix + prefixLength, sizeof state.filePrefix - prefixLength, "%d", file);
        if (!ReadFile(state, state.filePrefix, file, band, timeShift, observations)) break;
    }
    return FinishLoad(state, file - 1, band);
}

int32_t LoadSingleExport(PlotState& state, const char* fileName) {
    SetViewingDefaults(state);
    const BandChoice band = BandOf(state);
    int32_t observations = 0;
    const bool read = ReadFile(state, fileName, 1, band, StoredTimeShift(), observations);
    return FinishLoad(state, read ? 1 : 0, band);
}
