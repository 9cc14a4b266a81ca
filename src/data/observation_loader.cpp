#include "data/observation_loader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "data/array_pool.h"
#include "data/export_fields.h"
#include "data/julian_date.h"
#include "data/line_channel.h"
#include "data/observation_marks.h"

namespace {

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t ByteOrderMarkLength = sizeof ByteOrderMark - 1;
constexpr int LineBufferSize = 260;
constexpr int32_t CompositionVertices = 3;

struct LoadedSeries {
    SeriesSource sources[MaxObservationFiles + 2] = {};
    std::string exportReadAlone;
};

LoadedSeries loaded;

struct StoredObservation {
    double time;
    double magnitude;
    ObservationMarks marks;
};

// What the reading of one file keeps, and where. The series read in file order takes the file's
// lines, or those of `band` when one is given; each further band (of the first file only) gathers
// its lines aside, and its series follows once the file is read.
struct FileReading {
    const BandChoice* band = nullptr;
    std::vector<BandChoice> furtherBands;
    std::vector<std::vector<StoredObservation>> furtherObservations;
    double timeShift = StoredTimeShift();
};

// An observation line whose first piece has been read: where it goes, and the fields kept beside
// it, which the later pieces of a line longer than one read go on with.
struct PendingLine {
    StoredObservation observation{};
    MagnitudeMarks magnitudeMarks{};
    ExportFieldScan fields;
    bool inSeries = false;
    std::vector<std::size_t> furtherBands;
};

// The most observations one load holds, so that the running total and the requests stay int32 (a
// band given many times over can repeat a large file's lines that often).
constexpr int32_t MostObservations = INT32_MAX - 64;

// Room for `count` observations in the three columns, which may move.
void RequestColumns(PlotState& state, int32_t count) {
    state.timeBase = RequestArray(count, ObservationColumns, state.magnitudeBase);
    state.marksBase = PoolColumn(ObservationColumns, 2);
}

// Appends an observation to the columns; `observations` is the running total of the whole load.
void AppendToColumns(PlotState& state, const StoredObservation& observation, int32_t& observations) {
    if (observations >= MostObservations) return;
    RequestColumns(state, observations + 5);
    *PoolDouble(state.timeBase + observations) = observation.time;
    *PoolDouble(state.magnitudeBase + observations) = observation.magnitude;
    *PoolMarks(state.marksBase + observations) = observation.marks;
    ++observations;
}

void StoreLine(PlotState& state, FileReading& reading, PendingLine& line, int32_t& observations) {
    line.observation.marks =
        MarksOfLine(line.magnitudeMarks.fainterThan, line.magnitudeMarks.uncertainValue, line.fields);
    if (line.inSeries) AppendToColumns(state, line.observation, observations);
    for (std::size_t k : line.furtherBands) reading.furtherObservations[k].push_back(line.observation);
}

// Which of the reading's series take the line; false when none does.
bool ChooseSeries(const FileReading& reading, const char* line, std::size_t lineLength, PendingLine& pending) {
    pending.furtherBands.clear();
    if (reading.band == nullptr && reading.furtherBands.empty()) {
        pending.inSeries = true;
        return true;
    }
    const LineBand lineBand = BandOfLine(line);
    pending.inSeries = reading.band == nullptr || IsLineOfBand(lineBand, line, lineLength, *reading.band);
    for (std::size_t k = 0; k < reading.furtherBands.size(); ++k) {
        if (IsLineOfBand(lineBand, line, lineLength, reading.furtherBands[k])) pending.furtherBands.push_back(k);
    }
    return pending.inSeries || !pending.furtherBands.empty();
}

// Takes the first piece of a line: true when it holds an observation of one of the series.
bool TakeFirstPiece(const FileReading& reading, const char* line, const char* bufferEnd, PendingLine& pending) {
    const std::size_t lineLength = LengthUpToFour(line);
    if (IsSkipped(line, lineLength) || !ChooseSeries(reading, line, lineLength, pending)) return false;
    StoredObservation& o = pending.observation;
    if (!ReadObservation(line, lineLength, bufferEnd, o.time, o.magnitude, pending.magnitudeMarks)) return false;
    o.time += reading.timeShift;
    pending.fields = ExportFieldScan{};
    ScanExportFields(pending.fields, line);
    return true;
}

// Reads the file already open on the line channel.
void ReadSeries(PlotState& state, FileReading& reading, int32_t& observations) {
    char text[LineBufferSize];
    int32_t length = 0;
    bool insideLongLine = false;
    bool pending = false;
    PendingLine line;
    for (bool firstRead = true;; firstRead = false) {
        LineChannel(text, length, ChannelReadLine);
        if (length == 0) break;
        // Only the first piece of a line longer than one read is the line; the pieces after it
        // hold the rest of its last fields, which go on with the fields kept of it.
        const bool laterPiece = insideLongLine;
        insideLongLine = ChannelLineContinues();
        if (laterPiece) {
            if (pending) ScanExportFields(line.fields, text);
        } else {
            // A byte-order mark before the first line of a file (with or without a header) is no
            // part of it.
            const char* start = text;
            if (firstRead && std::strncmp(start, ByteOrderMark, ByteOrderMarkLength) == 0) start += ByteOrderMarkLength;
            pending = TakeFirstPiece(reading, start, text + sizeof text, line);
        }
        if (pending && !insideLongLine) {
            StoreLine(state, reading, line, observations);
            pending = false;
        }
    }
    if (pending) StoreLine(state, reading, line, observations);
}

// An observation line of an export holds 64 bytes or more. Room for as many as the file could
// hold so is requested before it is read, so that the columns seldom grow on the way (each growth
// copies them, and the old and the new block are held at once); what is not written is never
// touched, and costs no memory. The request stays within what a 32-bit program surely finds
// (64 MB for the three columns of 8 bytes): a larger file grows the columns from there as before.
constexpr int64_t ExportLineBytes = 64;
constexpr int64_t MostReserved = (int64_t{64} << 20) / (3 * 8);

void ReserveForFile(PlotState& state, int32_t observations) {
    const int64_t room = observations + 5 + std::min(ChannelFileBytes() / ExportLineBytes, MostReserved);
    if (room > INT32_MAX / 2 || room <= PoolCapacity(ObservationColumns)) return;
    RequestColumns(state, static_cast<int32_t>(room));
}

// Ends series `series` at the running total, holding `band` of file `file`.
void EndSeries(PlotState& state, int32_t series, int32_t file, const char* band, int32_t observations) {
    state.seriesStart[series + 1] = observations;
    loaded.sources[series].file = file;
    std::snprintf(loaded.sources[series].band, sizeof loaded.sources[series].band, "%s", band);
}

// The further bands of the first file follow its series, as many as the series numbers leave room for.
void AppendFurtherSeries(PlotState& state, const FileReading& reading, int32_t& series, int32_t& observations) {
    for (std::size_t k = 0; k < reading.furtherBands.size() && series < MaxObservationFiles; ++k) {
        for (const StoredObservation& o : reading.furtherObservations[k]) AppendToColumns(state, o, observations);
        ++series;
        EndSeries(state, series, 1, reading.furtherBands[k].code, observations);
    }
}

FileReading FirstFileReading(const PlotState& state, const LoadChoices& choices, const BandChoice& firstBand) {
    FileReading reading;
    if (state.bandName[0] != '\0') reading.band = &firstBand;
    for (const std::string& code : choices.furtherBands) reading.furtherBands.push_back(ChooseBand(code.c_str()));
    reading.furtherObservations.resize(reading.furtherBands.size());
    return reading;
}

// Reads the file `name` as the next series after the `observations` read so far (the first file's
// further bands after it); false when it cannot be opened. The whole name is the file's, blanks
// too: a star's folder may hold one.
bool ReadFile(PlotState& state, const char* name, int32_t file, FileReading reading, int32_t& series,
              int32_t& observations) {
    if (OpenChannelFile(name) != 0) return false;
    ReserveForFile(state, observations);
    ReadSeries(state, reading, observations);
    int32_t unused = 0;
    LineChannel(nullptr, unused, ChannelClose);
    ++series;
    EndSeries(state, series, file, reading.band != nullptr ? reading.band->code : "", observations);
    if (file == 1) AppendFurtherSeries(state, reading, series, observations);
    return true;
}

// Before a load: the defaults, nothing loaded yet.
void StartLoad(PlotState& state) {
    SetViewingDefaults(state);
    loaded = LoadedSeries{};
    ClearMarkTables();
}

// After the files were read: the series counted, the observations the choices hide left out, and
// the composition's scratch.
int32_t FinishLoad(PlotState& state, int32_t series, const LoadChoices& choices) {
    state.seriesCount = series;
    ShowLoadedObservations(state, choices.hidden);
    if (state.seriesCount == 0) return 0;

    // The composition passes the drawing primitives at most three vertices at a time (a segment's
    // two ends, a label's anchor), whatever the observations.
    PoolIndex unusedColumn = 0;
    state.vertexBase = RequestArray(CompositionVertices, VertexScratch, unusedColumn);
    return 1;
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

int32_t LoadObservations(PlotState& state) { return LoadObservations(state, LoadChoices{}); }

int32_t LoadObservations(PlotState& state, const LoadChoices& choices) {
    StartLoad(state);
    const BandChoice firstBand = ChooseBand(state.bandName);
    const std::size_t prefixLength = std::strlen(state.filePrefix);
    int32_t observations = 0;
    int32_t series = 0;
    for (int32_t file = 1; series < MaxObservationFiles; ++file) {
        std::snprintf(state.filePrefix + prefixLength, sizeof state.filePrefix - prefixLength, "%d", file);
        // Only the first file is read by band; every further file is read whole.
        FileReading reading = file == 1 ? FirstFileReading(state, choices, firstBand) : FileReading{};
        if (!ReadFile(state, state.filePrefix, file, std::move(reading), series, observations)) break;
    }
    return FinishLoad(state, series, choices);
}

int32_t LoadSingleExport(PlotState& state, const char* fileName, const LoadChoices& choices) {
    StartLoad(state);
    loaded.exportReadAlone = fileName;
    const BandChoice firstBand = ChooseBand(state.bandName);
    int32_t observations = 0;
    int32_t series = 0;
    ReadFile(state, fileName, 1, FirstFileReading(state, choices, firstBand), series, observations);
    return FinishLoad(state, series, choices);
}

const SeriesSource& SeriesHolds(int32_t series) {
    static const SeriesSource none{};
    return series >= 1 && series <= MaxObservationFiles ? loaded.sources[series] : none;
}

const char* ExportReadAlone() { return loaded.exportReadAlone.c_str(); }

void ResetLoadedSeriesForTests() { loaded = LoadedSeries{}; }
