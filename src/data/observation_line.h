// One line of an observation file as the loader reads it: the skip rules, the band test and the
// time and magnitude of an observation.
#pragma once

#include <cstddef>
#include <string_view>

// A band whose lines the loader keeps, with the two search strings that stand for its whole field
// in lines that are no export lines: a blank, the band and a blank, and a comma, the band and a
// comma.
constexpr std::size_t BandChoiceSize = 10;
struct BandChoice {
    char code[BandChoiceSize];    // "B", "Vis."
    char blanks[BandChoiceSize];  // " B "
    char commas[BandChoiceSize];  // ",B,"
};
BandChoice ChooseBand(const char* code);

// The Band column of a line of a comma-separated export, looked up once however many bands are
// chosen; `isExportLine` is false for a line of fewer than five such fields.
struct LineBand {
    bool isExportLine;
    std::string_view field;
};
LineBand BandOfLine(const char* line);

// Whether the line holds an observation of the band. An export line by its Band column, which must
// hold the band (data/band_column.h); any other line by the two search strings, of which exactly
// one must occur after its third delimiter counted from the third character.
bool IsLineOfBand(const LineBand& lineBand, const char* line, std::size_t lineLength, const BandChoice& band);

// The length of the line up to four characters: the rules below look at its first four characters
// and at whether it has fewer, never further.
inline std::size_t LengthUpToFour(const char* line) {
    std::size_t n = 0;
    while (n < 4 && line[n] != '\0') ++n;
    return n;
}

// Lines whose first character is "/", and those whose fourth is "J" (a header), hold no observation.
inline bool IsSkipped(const char* line, std::size_t lineLength) {
    return line[0] == '/' || (lineLength >= 4 && line[3] == 'J');
}

// What the magnitude field says beside its number.
struct MagnitudeMarks {
    bool fainterThan;     // a leading "<"
    bool uncertainValue;  // a trailing ":"
};

// Reads the time and the magnitude of an observation line; false unless both are finite numbers.
// The time is the Julian Date less JulianDayOffset, read as IsWholeJulianDate says.
bool ReadObservation(const char* line, std::size_t lineLength, const char* bufferEnd, double& time, double& magnitude,
                     MagnitudeMarks& marks);
