#include "data/observation_marks.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "data/array_pool.h"
#include "data/number_scan.h"

namespace {

// The texts of one kind of code, code k at texts[k]; code 0, none, is the empty text. The codes
// are found through an open-addressed table of slots (a power of two long, never more than half
// full) by a key of the text: a text of up to seven characters is its own key, those characters
// and its length in one word, so that most codes are found without comparing texts.
struct CodeSlot {
    uint64_t key;
    uint32_t code;  // 0 where the slot is empty
};

struct CodeTable {
    std::deque<std::string> texts{std::string()};
    std::vector<CodeSlot> slots;
};

struct MarkTables {
    CodeTable bands;
    CodeTable observers;
};

MarkTables tables;

constexpr uint32_t MostBandCodes = UINT8_MAX;
constexpr uint32_t MostObserverCodes = UINT16_MAX;
constexpr std::size_t FirstSlots = 64;
constexpr std::size_t LongestOwnKey = 7;

// A short text's characters and length; a longer one's FNV-1a hash with the top bit set, which no
// short text's key has.
uint64_t KeyOf(std::string_view text) {
    uint64_t key = 0;
    if (text.size() <= LongestOwnKey) {
        for (std::size_t k = 0; k < text.size(); ++k) key |= uint64_t{static_cast<unsigned char>(text[k])} << (8 * k);
        return key | uint64_t{text.size()} << 56;
    }
    key = 14695981039346656037u;
    for (char c : text) key = (key ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return key | uint64_t{1} << 63;
}

std::size_t FirstSlotOf(uint64_t key, std::size_t mask) { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & mask; }

// The slot where the text of `key` is, or the empty one where it would go.
std::size_t SlotOf(const CodeTable& table, uint64_t key, std::string_view text) {
    const std::size_t mask = table.slots.size() - 1;
    std::size_t slot = FirstSlotOf(key, mask);
    for (;; slot = (slot + 1) & mask) {
        const CodeSlot& s = table.slots[slot];
        if (s.code == 0) return slot;
        if (s.key == key && (text.size() <= LongestOwnKey || table.texts[s.code] == text)) return slot;
    }
}

void GrowSlots(CodeTable& table) {
    table.slots.assign(table.slots.empty() ? FirstSlots : table.slots.size() * 2, CodeSlot{0, 0});
    for (uint32_t code = 1; code < table.texts.size(); ++code) {
        const uint64_t key = KeyOf(table.texts[code]);
        table.slots[SlotOf(table, key, table.texts[code])] = CodeSlot{key, code};
    }
}

uint32_t CodeOf(CodeTable& table, const KeptFieldText& field, uint32_t most) {
    if (field.overlong || field.length == 0) return 0;
    const std::string_view text = field.View();
    if (table.slots.empty()) GrowSlots(table);
    const uint64_t key = KeyOf(text);
    const std::size_t slot = SlotOf(table, key, text);
    uint32_t code = table.slots[slot].code;
    if (code == 0) {
        if (table.texts.size() > most) return 0;
        code = static_cast<uint32_t>(table.texts.size());
        table.texts.emplace_back(text);
        table.slots[slot] = CodeSlot{key, code};
        if (2 * table.texts.size() > table.slots.size()) GrowSlots(table);
    }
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
    if (ReadUncertainty(fields.uncertainty(), marks.uncertainty) || ReadUncertainty(fields.hqUncertainty(), marks.uncertainty)) {
        marks.flags |= HasUncertainty;
    }
    if (!fields.validationFlag().overlong && IsDiscrepantFlag(fields.validationFlag().View())) marks.flags |= Discrepant;
    marks.band = static_cast<uint8_t>(CodeOf(tables.bands, fields.band(), MostBandCodes));
    marks.observer = static_cast<uint16_t>(CodeOf(tables.observers, fields.observer(), MostObserverCodes));
    return marks;
}

const char* BandText(uint8_t band) { return TextOf(tables.bands, band); }

const char* ObserverText(uint16_t observer) { return TextOf(tables.observers, observer); }

int32_t BandCodeCount() { return static_cast<int32_t>(tables.bands.texts.size()) - 1; }

int32_t ObserverCodeCount() { return static_cast<int32_t>(tables.observers.texts.size()) - 1; }

void ClearMarkTables() { tables = MarkTables{}; }

void ResetMarkTablesForTests() { ClearMarkTables(); }
