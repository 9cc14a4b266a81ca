// What the loader keeps of each observation beside its time and magnitude: whether it is a
// fainter-than value or one the file marks uncertain, whether the database flags it discrepant,
// its uncertainty, and its band and observer as codes into two small tables of the texts seen.
// The marks are the third column of the observation columns: those of observation i of the whole
// load are at PoolMarks(state.marksBase + i), and they move with the observation wherever the
// loader moves it.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/pool_index.h"
#include "data/export_fields.h"

enum MarkFlag : uint8_t {
    FainterThan = 1,     // the magnitude field began with "<": fainter than the value, not seen
    UncertainValue = 2,  // the magnitude field ended with ":"
    Discrepant = 4,      // validation flag T, or D in older exports
    HasUncertainty = 8,  // `uncertainty` holds the Uncertainty field, or HQuncertainty where it is empty
};

struct ObservationMarks {
    float uncertainty;  // in magnitudes, with HasUncertainty; 0 without
    uint16_t observer;  // ObserverText(observer); 0 for none
    uint8_t band;       // BandText(band); 0 for none
    uint8_t flags;      // MarkFlag bits
};
static_assert(sizeof(ObservationMarks) == 8, "the marks are one element of the 8-byte index space");

ObservationMarks* PoolMarks(PoolIndex index);

// The marks of an observation line: the two marks of its magnitude field, and the kept fields of
// its export columns (none for a line that has no such columns). A band or observer not seen
// before enters its table; one beyond what its table holds, or one longer than KeptFieldLength,
// is kept as none.
ObservationMarks MarksOfLine(bool fainterThan, bool uncertainValue, const ExportFieldScan& fields);

// Whether a Validation Flag field marks the observation discrepant.
bool IsDiscrepantFlag(std::string_view flag);

// The text of a band or observer code as the file writes it; "" for 0 and for a code not in the
// table.
const char* BandText(uint8_t band);
const char* ObserverText(uint16_t observer);
// The codes in use: 1 to BandCodeCount(), 1 to ObserverCodeCount().
int32_t BandCodeCount();
int32_t ObserverCodeCount();

// Empties both tables: each load begins with none.
void ClearMarkTables();
// The same, for a test. Tests only.
void ResetMarkTablesForTests();
