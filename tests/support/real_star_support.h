// A real star on disk as the program finds it: the numbered files of one star, made from a real
// export, loaded by the loader. Shared by the recording-GL and the real-pixel tests.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/observation_loader.h"
#include "window/view.h"

namespace realstar {

namespace fs = std::filesystem;

// alf Ori in January 2023: visual estimates and a few instrumental magnitudes.
const char* const Export = "alfOri_2023.csv";

struct Reading {
    double time;
    double magnitude;
};

inline std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    return fields;
}

// The observations of one band (the fifth field), in file order, read straight from the export's
// text: a day count since 31/12/1899 0 h UT is the Julian Date less 2415019.5.
inline std::vector<Reading> ReadBand(const fs::path& file, const std::string& band) {
    std::ifstream in(file, std::ios::binary);
    std::vector<Reading> kept;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields = Fields(line);
        if (fields.size() < 5 || fields[4] != band) continue;
        const std::string& magnitude = fields[1];
        kept.push_back({std::strtod(fields[0].c_str(), nullptr) - 2415019.5,
                        std::strtod(magnitude.c_str() + (magnitude[0] == '<' ? 1 : 0), nullptr)});
    }
    return kept;
}

inline fs::path ExportPath() { return fs::path(LUMICURVE_FIXTURES) / Export; }

// File 1 is the whole export, of which the loader keeps the visual band; file 2 holds the export's
// header and its V-band lines, drawn whole as the second series.
inline fs::path WriteStarFiles(const std::string& tag) {
    // One folder per test and process: CTest runs the tests of a suite in parallel processes, and
    // the Linux and sanitizer builds run the same tests side by side.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->test_suite_name()) + "_" + test->name() : "outside_a_test";
    fs::path folder =
        fs::path(::testing::TempDir()) / ("lumicurve_" + tag + "_" + name + "_" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::copy_file(ExportPath(), folder / "alfOri_1", fs::copy_options::overwrite_existing);
    std::ifstream in(ExportPath(), std::ios::binary);
    std::ofstream out(folder / "alfOri_2", std::ios::binary);
    std::string line;
    for (bool header = true; std::getline(in, line); header = false) {
        std::vector<std::string> fields = Fields(line);
        if (header || (fields.size() >= 5 && fields[4] == "V")) out << line << '\n';
    }
    return folder;
}

// Loads the star with the visual band chosen, and opens the window at its first size.
inline void LoadStar(PlotState& state, const fs::path& folder, int32_t width, int32_t height) {
    std::snprintf(state.filePrefix, sizeof state.filePrefix, "%s", (folder / "alfOri_").string().c_str());
    std::snprintf(state.bandName, sizeof state.bandName, "Vis.");
    ASSERT_EQ(LoadObservations(state), 1);
    int32_t referenceWidth = 0, referenceHeight = 0;
    ResizeView(state, 1, width, height, referenceWidth, referenceHeight);
}

}  // namespace realstar
