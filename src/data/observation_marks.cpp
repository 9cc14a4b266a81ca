#include "data/observation_marks.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

#include "data/array_pool.h"
#include "data/number_scan.h"

namespace {

// The texts of one kind of code, code k at texts[k]; code 0, none, is the empty text. The map's
// keys view the texts, which a deque never moves.
struct CodeTable {
    std::deque<std::string> texts{std::string()};
    std::unordered_map<std::string_view, uint32_t> codes;
};

struct MarkTables {
    CodeTable bands;
    CodeTable observers;
};

MarkTables tables;

constexpr uint32_t MostBandCodes = UINT8_MAX;
constexpr uint32_t MostObserverCodes = UINT16_MAX;

uint32_t CodeOf(CodeTable& table, const KeptFieldText& field, uint32_t most) {
    if (field.overlong || field.length == 0) return 0;
    const std::string_view text = field.View();
    const auto known = table.codes.find(text);
    if (known != table.codes.end()) return known->second;
    if (table.texts.size() > most) return 0;
    const auto code = static_cast<uint32_t>(table.texts.size());
    table.texts.emplace_back(text);
    table.codes.emplace(table.texts.back(), code);
    return code;
}

const char* TextOf(const CodeTable& table, uint32_t code) {
    return code < table.texts.size() ? table.texts[code].c_str() : "";
}

// An uncertainty is a finite number of magnitudes, not below 0, that a float holds.
bool ReadUncertainty(const KeptFieldText& field, float& uncertainty) {
    double value = 0.0;
    if (field.overlong || field.length == 0 || !ScanField(field.text, field.text + field.length, value)) return false;
    const auto narrowed = static_cast<float>(value);
    if (!(value >= 0.0) || !std::isfinite(narrowed)) return false;
    uncertainty = narrowed;
    return true;
}

}  // namespace

ObservationMarks* PoolMarks(PoolIndex index) { return reinterpret_cast<ObservationMarks*>(PoolDouble(index)); }

bool IsDiscrepantFlag(std::string_view flag) { return flag == "T" || flag == "D"; }

ObservationMarks MarksOfLine(bool fainterThan, bool uncertainValue, const ExportFieldScan& fields) {
    ObservationMarks marks{0.0f, 0, 0, 0};
    if (fainterThan) marks.flags |= FainterThan;
    if (uncertainValue) marks.flags |= UncertainValue;
    if (ReadUncertainty(fields.uncertainty, marks.uncertainty) || ReadUncertainty(fields.hqUncertainty, marks.uncertainty)) {
        marks.flags |= HasUncertainty;
    }
    if (!fields.validationFlag.overlong && IsDiscrepantFlag(fields.validationFlag.View())) marks.flags |= Discrepant;
    marks.band = static_cast<uint8_t>(CodeOf(tables.bands, fields.band, MostBandCodes));
    marks.observer = static_cast<uint16_t>(CodeOf(tables.observers, fields.observer, MostObserverCodes));
    return marks;
}

const char* BandText(uint8_t band) { return TextOf(tables.bands, band); }

const char* ObserverText(uint16_t observer) { return TextOf(tables.observers, observer); }

int32_t BandCodeCount() { return static_cast<int32_t>(tables.bands.texts.size()) - 1; }

int32_t ObserverCodeCount() { return static_cast<int32_t>(tables.observers.texts.size()) - 1; }

void ClearMarkTables() { tables = MarkTables{}; }

void ResetMarkTablesForTests() { ClearMarkTables(); }
