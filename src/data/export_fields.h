// The comma-separated fields of an export line. A comma inside a quoted field does not separate (a
// doubled quote inside quotes stands for one quote character, which the toggling below gives as
// well); the quotes are part of the field's text. The band column and the fields kept beside each
// observation are both taken by this rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Where the field that begins at `from` ends in `text`: at the first comma after it that no quote
// holds, or at the end of `text`. `quoted` says on entry whether `from` lies inside quotes and on
// return whether the end does, so that a field cut at the end of one piece of a line goes on in
// the next.
std::size_t FieldEnd(std::string_view text, std::size_t from, bool& quoted);

// The export's fields kept beside each observation, numbered from 1 as the export's header names
// them: Uncertainty, HQuncertainty, Band, Observer Code and Validation Flag.
enum KeptField : int32_t { UncertaintyField = 3, HqUncertaintyField = 4, BandField = 5, ObserverField = 6, ValidationFlagField = 14 };

// The text of one kept field, up to KeptFieldLength characters; a longer field is `overlong`, and
// holds no code or number that the loader keeps.
constexpr std::size_t KeptFieldLength = 32;
struct KeptFieldText {
    char text[KeptFieldLength];
    uint8_t length;
    bool overlong;
    std::string_view View() const { return {text, length}; }
};

// The kept fields of one line, read piece by piece as the line channel hands a long line over.
struct ExportFieldScan {
    int32_t field = 1;  // the number of the field being read
    bool quoted = false;
    bool ended = false;  // the last kept field is read: the rest of the line is not looked at
    KeptFieldText kept[5] = {};  // in the order of KeptField
    const KeptFieldText& uncertainty() const { return kept[0]; }
    const KeptFieldText& hqUncertainty() const { return kept[1]; }
    const KeptFieldText& band() const { return kept[2]; }
    const KeptFieldText& observer() const { return kept[3]; }
    const KeptFieldText& validationFlag() const { return kept[4]; }
};

// Reads the next piece of the line (its line end, if any, is no part of a field).
void ScanExportFields(ExportFieldScan& scan, std::string_view piece);
