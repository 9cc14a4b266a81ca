// What the fuzz targets share: a private scratch folder and a way to stop on a broken rule.
#pragma once

#include <cstddef>
#include <string>

#include "base/plot_state.h"

// A folder of this process's own, made once.
const std::string& ScratchFolder();
void WriteFile(const std::string& path, const char* data, std::size_t size);

// Prints what does not hold and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void Broken(const char* rule);
inline void Require(bool holds, const char* rule) {
    if (!holds) Broken(rule);
}

// Stops on the first of the plot rules (support/plot_rules.h) that does not hold.
void RequirePlotInvariants();
// Every stored time and magnitude finite, the series bounds in order.
void RequireFiniteObservations(const PlotState& state);
