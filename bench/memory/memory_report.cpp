// The peak memory of the viewer's first picture of a large star. Each measurement runs in a process
// of its own (this program started again with --measure), which loads a generated star, builds and
// paints the first scene on an offscreen Mesa context as the viewer does (batched scene), and
// reports its peak resident size (VmHWM) with what the program's own stores hold. The report sets
// each star beside the empty picture (a star whose file holds no observation): what lies above it
// is what the observations cost, in bytes per observation kept (all of them without a band, those
// of the band with Filter=B). With a period the picture is the phase view.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "draw/primitives.h"
#include "draw/scene.h"
#include "snapshot/offscreen.h"
#include "startup/startup.h"
#include "support/child_process.h"
#include "support/generated_star.h"
#include "window/backend.h"
#include "window/platform.h"
#include "window/window_core.h"

namespace fs = std::filesystem;

namespace {

constexpr int Width = 796;
constexpr int Height = 558;
// The lines of the generated export, and the command line of the viewer.
struct StarCase {
    int lines;
    const char* commandLine;
};
// With a period the first picture is the phase view: two diamonds of every observation, and
// nothing kept per observation for the fold.
constexpr StarCase StarCases[] = {
    {0, "Big"},
    {100000, "Big"},
    {1000000, "Big"},
    {100000, "Filter=B Big"},
    {1000000, "Filter=B Big"},
    {100000, "Big Period=0.7"},
    {1000000, "Big Period=0.7"},
};

// What one measuring process reports, in kB for the resident sizes.
struct Measurement {
    long kept = 0;         // observations in all series
    long loadPeakKb = 0;   // VmHWM after the load, before the GL context
    long peakKb = 0;       // VmHWM after the first paint
    long columnsBytes = 0;
    long scratchBytes = 0;
    long journalBytes = 0;
    long sceneBytes = 0;
};

long PeakResidentKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(status);
    return kb;
}

int Measure(const char* folder, const char* commandLineText) {
    if (chdir(folder) != 0) return 1;
    UseScenePainter(ScenePainter::Batched);
    std::string commandLine = commandLineText;
    StartProgram(commandLine.data());
    Measurement m;
    m.kept = plotState.seriesStart[plotState.seriesCount + 1];
    m.loadPeakKb = PeakResidentKb();
    OffscreenTarget target;
    std::string error;
    if (!OpenOffscreen(target, Width, Height, error)) {
        std::fprintf(stderr, "bench_memory: no offscreen context: %s\n", error.c_str());
        return 3;
    }
    HandleCreate();
    HandleSize(false, Width, Height);
    PaintWindow();
    m.peakKb = PeakResidentKb();
    // Time, magnitude and marks: three columns of 8 bytes.
    m.columnsBytes = static_cast<long>(PoolCapacity(ObservationColumns)) * 24;
    m.scratchBytes = static_cast<long>(PoolCapacity(VertexScratch)) * 8;
    m.journalBytes = static_cast<long>(PoolCapacity(PrimitiveJournal)) * 4;
    m.sceneBytes = static_cast<long>(SceneStoreBytes());
    std::printf("%ld %ld %ld %ld %ld %ld %ld\n", m.kept, m.loadPeakKb, m.peakKb, m.columnsBytes, m.scratchBytes,
                m.journalBytes, m.sceneBytes);
    CloseOffscreen(target);
    return 0;
}

bool RunMeasurement(const std::string& self, const fs::path& folder, const char* commandLine, Measurement& m) {
    const RunResult run = RunCommand({{self, "--measure", folder.string(), commandLine}});
    if (!run.err.empty()) std::fprintf(stderr, "%s", run.err.c_str());
    int got = std::sscanf(run.out.c_str(), "%ld %ld %ld %ld %ld %ld %ld", &m.kept, &m.loadPeakKb, &m.peakKb,
                          &m.columnsBytes, &m.scratchBytes, &m.journalBytes, &m.sceneBytes);
    return run.exitStatus == 0 && got == 7;
}

}  // namespace

// The window system operations of the core: one paint, read from the pbuffer, needs none of them.
void RequestRepaint() {}
void StartTimer(int) {}
void StopTimer() {}
void PresentFrame() {}
void ShowTitle(const char*) {}

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0) return Measure(argv[2], argv[3]);
    for (int k = 1; k < argc; ++k) {
        // Google Benchmark's options, which scripts/bench.sh passes to every benchmark, mean nothing here.
        if (std::strncmp(argv[k], "--benchmark_", 12) != 0) {
            std::fprintf(stderr, "usage: bench_memory\n");
            return 2;
        }
    }
    const fs::path root = fs::temp_directory_path() / ("lumicurve-memory-" + std::to_string(std::random_device()()));
    const std::string self = fs::canonical("/proc/self/exe").string();
    int status = 0;
    long emptyKb = 0;
    std::printf("%-8s %-13s %8s %8s %8s %12s %10s %8s %8s %8s %8s\n", "lines", "command line", "kept", "loadMB",
                "peakMB", "aboveEmptyMB", "bytes/obs", "columns", "scratch", "journal", "scene");
    for (const StarCase& star : StarCases) {
        const fs::path folder = root / std::to_string(star.lines);
        if (!fs::exists(folder / "Big_1")) {
            fs::create_directories(folder);
            WriteGeneratedExport((folder / "Big_1").string(), star.lines);
        }
        Measurement m;
        if (!RunMeasurement(self, folder, star.commandLine, m)) {
            std::fprintf(stderr, "bench_memory: the measurement of %d lines (%s) failed\n", star.lines, star.commandLine);
            status = 1;
            continue;
        }
        if (star.lines == 0) emptyKb = m.peakKb;
        const double aboveBytes = static_cast<double>(m.peakKb - emptyKb) * 1024.0;
        auto perObservation = [&](double bytes) { return m.kept > 0 ? bytes / static_cast<double>(m.kept) : 0.0; };
        std::printf("%-8d %-13s %8ld %8.1f %8.1f %12.1f %10.1f %8.1f %8.1f %8.1f %8.1f\n", star.lines, star.commandLine,
                    m.kept, m.loadPeakKb / 1024.0, m.peakKb / 1024.0, aboveBytes / 1048576.0, perObservation(aboveBytes),
                    perObservation(static_cast<double>(m.columnsBytes)), perObservation(static_cast<double>(m.scratchBytes)),
                    perObservation(static_cast<double>(m.journalBytes)), perObservation(static_cast<double>(m.sceneBytes)));
    }
    std::printf("(bytes/obs: above the empty picture, per observation kept; columns, scratch, journal, scene: the\n"
                " capacity of each store in bytes per observation kept)\n");
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return status;
}
