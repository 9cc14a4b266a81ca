// How fast LoadObservations reads a star's files. Each load benchmark reports the observations
// stored per second (in all its series), `xRead`, its time over the time of reading the same bytes in large blocks
// without looking at them, and `xFloor`, its time over reading the bytes and converting each
// line's two numbers with from_chars in one pass (the floor a loader is held to). Reading the same file through the line
// channel alone, and parsing every line's two numbers with sscanf, are measured beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "data/line_channel.h"
#include "data/observation_loader.h"
#include "support/generated_star.h"
#include "support/program_reset.h"

namespace fs = std::filesystem;

namespace {

constexpr int GeneratedObservations = 1000000;

// Each load starts from an empty pool: the reset gives every block back.
void ReleasePool() { ResetProgramForTests(); }

// A folder that holds the star files, removed at exit.
struct BenchFolder {
    fs::path path = fs::temp_directory_path() / ("lumicurve-bench-" + std::to_string(std::random_device()()));
    BenchFolder() { fs::create_directories(path); }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};
BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

std::string GeneratedPrefix() {
    static const std::string prefix = [] {
        std::string name = (Folder().path / "Generated_").string();
        WriteGeneratedExport(name + "1", GeneratedObservations);
        return name;
    }();
    return prefix;
}

// The photometric bands of the ten-band export besides V; with the visual estimates, ten bands.
const std::vector<std::string> NineMoreBands = {"B", "R", "I", "TG", "TB", "TR", "CV", "U", "Vis."};

// The generated export with its photometry in V and the eight bands of NineMoreBands.
std::string TenBandPrefix() {
    static const std::string prefix = [] {
        std::string name = (Folder().path / "TenBands_").string();
        std::vector<std::string> bands = NineMoreBands;
        bands.back() = "V";
        WriteGeneratedExport(name + "1", GeneratedObservations, bands);
        return name;
    }();
    return prefix;
}

// The largest real export of the fixtures, as file 1 of a star.
std::string RealPrefix() {
    static const std::string prefix = [] {
        fs::path file = Folder().path / "SSCyg_1";
        fs::copy_file(fs::path(LUMICURVE_FIXTURES) / "SSCyg_1963-1981_headerless.csv", file);
        return (Folder().path / "SSCyg_").string();
    }();
    return prefix;
}

// Reads the whole file in 64 KiB blocks and touches nothing; returns the bytes read.
std::size_t ReadBytes(const std::string& path) {
    static std::vector<char> block(1 << 16);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::size_t total = 0;
    for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), in)) > 0;) total += got;
    std::fclose(in);
    return total;
}

// The best of several timed reads: the floor the load is measured against.
double ReadSeconds(const std::string& path) {
    double best = 1e9;
    for (int k = 0; k < 5; ++k) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadBytes(path));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The floor of a load: the file read in 64 KiB blocks and, in the same pass, the two numbers of
// every line converted with from_chars (the time from the third character, the magnitude after the
// first comma, less a "<"), nothing else looked at. Returns the number of lines converted.
std::size_t ReadAndConvert(const std::string& path, double& sum) {
    static std::vector<char> block((1 << 16) + 1);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::size_t lines = 0;
    std::size_t kept = 0;  // bytes of an unfinished line carried to the front of the block
    for (std::size_t got; (got = std::fread(block.data() + kept, 1, block.size() - 1 - kept, in)) > 0;) {
        const char* p = block.data();
        const char* end = p + kept + got;
        for (const char* newline; (newline = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr;
             p = newline + 1) {
            double time = 0, magnitude = 0;
            const char* comma = static_cast<const char*>(std::memchr(p, ',', newline - p));
            if (comma == nullptr || newline - p < 2) continue;
            std::from_chars(p + 2, comma, time);
            const char* m = comma + 1 + (comma[1] == '<');
            std::from_chars(m, newline, magnitude);
            sum += time + magnitude;
            ++lines;
        }
        kept = static_cast<std::size_t>(end - p);
        std::memmove(block.data(), p, kept);
    }
    std::fclose(in);
    return lines;
}

// The best of several timed one-pass conversions: the floor the load is measured against.
double ConvertSeconds(const std::string& path) {
    double best = 1e9;
    for (int k = 0; k < 5; ++k) {
        double sum = 0;
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadAndConvert(path, sum));
        benchmark::DoNotOptimize(sum);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void LoadBandsBenchmark(benchmark::State& state, const std::string& prefix, const char* band,
                        const std::vector<std::string>& furtherBands) {
    const double readSeconds = ReadSeconds(prefix + "1");
    const double floorSeconds = ConvertSeconds(prefix + "1");
    LoadChoices choices;
    choices.furtherBands = furtherBands;
    double loadSeconds = 0;
    int32_t stored = 0;
    for (auto _ : state) {
        PlotState plot{};
        std::snprintf(plot.filePrefix, sizeof plot.filePrefix, "%s", prefix.c_str());
        std::snprintf(plot.bandName, sizeof plot.bandName, "%s", band);
        auto start = std::chrono::steady_clock::now();
        int32_t result = LoadObservations(plot, choices);
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(result);
        stored = plot.seriesStart[plot.seriesCount + 1];
        state.PauseTiming();
        ReleasePool();
        state.ResumeTiming();
    }
    state.counters["series"] = static_cast<double>(1 + furtherBands.size());
    state.counters["observations"] = stored;
    state.counters["obsPerSecond"] = benchmark::Counter(static_cast<double>(stored), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["xRead"] = loadSeconds / static_cast<double>(state.iterations()) / readSeconds;
    state.counters["readMs"] = readSeconds * 1e3;
    state.counters["xFloor"] = loadSeconds / static_cast<double>(state.iterations()) / floorSeconds;
    state.counters["floorMs"] = floorSeconds * 1e3;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(prefix + "1")));
}

void LoadBenchmark(benchmark::State& state, const std::string& prefix, const char* band) {
    LoadBandsBenchmark(state, prefix, band, {});
}

void ReadAndConvertBenchmark(benchmark::State& state, const std::string& prefix) {
    double sum = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ReadAndConvert(prefix + "1", sum));
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(prefix + "1")));
}

void ReadBytesBenchmark(benchmark::State& state, const std::string& prefix) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadBytes(prefix + "1"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(prefix + "1")));
}

// The line channel alone: every line read and expanded, nothing parsed.
void ChannelBenchmark(benchmark::State& state, const std::string& prefix) {
    std::string name = prefix + "1";
    int64_t lines = 0;
    for (auto _ : state) {
        int32_t length = static_cast<int32_t>(name.size());
        LineChannel(name.data(), length, ChannelOpenRead);
        char text[ChannelBufferSize];
        lines = 0;
        for (LineChannel(text, length, ChannelReadLine); length != 0; LineChannel(text, length, ChannelReadLine)) ++lines;
        LineChannel(text, length, ChannelClose);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(name)));
}

// The line channel and sscanf "%lf" for the two numbers of each line: what a plain reading of the
// format costs, for comparison with the loader's own number reader.
void ChannelAndSscanfBenchmark(benchmark::State& state, const std::string& prefix) {
    std::string name = prefix + "1";
    for (auto _ : state) {
        int32_t length = static_cast<int32_t>(name.size());
        LineChannel(name.data(), length, ChannelOpenRead);
        char text[ChannelBufferSize];
        double sum = 0;
        for (LineChannel(text, length, ChannelReadLine); length != 0; LineChannel(text, length, ChannelReadLine)) {
            double time = 0, magnitude = 0;
            char* comma = std::strchr(text, ',');
            if (comma == nullptr) continue;
            std::sscanf(text + 2, "%lf", &time);
            std::sscanf(comma[1] == '<' ? comma + 2 : comma + 1, "%lf", &magnitude);
            sum += time + magnitude;
        }
        benchmark::DoNotOptimize(sum);
        LineChannel(text, length, ChannelClose);
    }
}

void RegisterAll() {
    const std::string generated = GeneratedPrefix();
    const std::string real = RealPrefix();
    benchmark::RegisterBenchmark("Generated1M/ReadBytes", ReadBytesBenchmark, generated)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Generated1M/ReadAndConvertFloor", ReadAndConvertBenchmark, generated)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Generated1M/LineChannel", ChannelBenchmark, generated)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Generated1M/LineChannelAndSscanf", ChannelAndSscanfBenchmark, generated)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Generated1M/LoadObservations", LoadBenchmark, generated, "")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Generated1M/LoadObservationsBandV", LoadBenchmark, generated, "V")
        ->Unit(benchmark::kMillisecond);
    // Ten bands of one export in one pass over it, beside its one band.
    const std::string tenBands = TenBandPrefix();
    benchmark::RegisterBenchmark("TenBands1M/LoadObservationsBandV", LoadBenchmark, tenBands, "V")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TenBands1M/LoadObservationsTenBands", LoadBandsBenchmark, tenBands, "V", NineMoreBands)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SSCyg51514/ReadBytes", ReadBytesBenchmark, real)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SSCyg51514/LoadObservations", LoadBenchmark, real, "")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SSCyg51514/LoadObservationsBandVis", LoadBenchmark, real, "Vis.")
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
