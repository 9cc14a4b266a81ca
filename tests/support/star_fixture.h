// A program started on a star of our own making: observation files written into a temporary
// folder, loaded by the real loader, and a window opened on the recording GL and the platform
// double.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "support/gl_recorder.h"
#include "support/program_reset.h"
#include "support/scratch_folder.h"

struct Observation {
    double time;       // stored time, days since 31/12/1899
    double magnitude;
};

// One observation line of an export, with the given band; the time is written so that the loader
// stores exactly `time` for values with few binary digits.
std::string ObservationLine(double time, double magnitude, const char* band = "V");

// Series of evenly spaced observations, `step` days apart, with a magnitude that varies.
std::vector<Observation> EvenSeries(double firstTime, double step, int count);

class StarTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes file n (from 1) of the star; each string is one line.
    void WriteFile(int n, const std::vector<std::string>& lines);
    void WriteSeries(int n, const std::vector<Observation>& observations);
    // Loads the star with band V, opens the window and sizes it to the given client area.
    void OpenProgram(int clientWidth = 788, int clientHeight = 546);
    void LoadAndOpen(const std::vector<Observation>& firstSeries, int clientWidth = 788, int clientHeight = 546);
    // Starts the program as its entry point does, from the command line "Filter=<band> <folder>/star"
    // (or with `starName` in place of <folder>/star), opens the window and sizes it.
    void StartFromCommandLine(const std::string& starName = "", int clientWidth = 788, int clientHeight = 546);

    const double* Times() const;
    const double* Magnitudes() const;

    std::optional<ScratchFolder> scratch;  // made by SetUp, removed by TearDown
    std::filesystem::path folder;          // its path
    std::string band = "V";
};

// The scene mapping of the current layout (axis 0 time, 1 magnitude), without mirroring.
double DataToScene(int axis, double value);
double SceneToData(int axis, double scene);
// One PlotUnit in data units on the axis: the precision the whole-number axisOffset leaves.
double DataPerPlotUnit(int axis);

void ExpectSameRange(const UnitRect& a, const UnitRect& b);
// The same primitives, in the same order, with the same vertices and colours.
void ExpectSameScene(const std::vector<glrec::Primitive>& scene, const std::vector<glrec::Primitive>& expected);

// The invariants that every writer of the plot state keeps.
void ExpectPlotStateInvariants(const char* context);
