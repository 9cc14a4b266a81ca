// How fast LoadObservations reads a star's files. Each load benchmark reports the observations
// stored per second and `xRead`, its time over the time of reading the same bytes in large blocks
// without looking at them (the floor that any loader pays). Reading the same file through the line
// channel alone, and parsing every line's two numbers with sscanf, are measured beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/array_pool.h"
#include "data/line_channel.h"
#include "data/observation_loader.h"
#include "plot/plot_state.h"

namespace fs = std::filesystem;

namespace {

constexpr int GeneratedObservations = 1000000;

// The pool never frees; the benchmark gives every block back after each load so that repeated
// loads do not exhaust memory.
std::vector<void*> poolBlocks;
void* TrackedAllocate(std::size_t bytes) {
    void* block = std::malloc(bytes);
    poolBlocks.push_back(block);
    return block;
}
void TrackedRelease(void* block) {
    for (void*& b : poolBlocks) {
        if (b == block) b = nullptr;
    }
    std::free(block);
}
const PoolAllocator TrackedAllocator = {TrackedAllocate, TrackedRelease};

void ReleasePool() {
    for (void* block : poolBlocks) std::free(block);
    poolBlocks.clear();
    ResetPoolForTests();
}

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

// A modern 24-column export with a header: mostly visual estimates, some V and B photometry with
// uncertainties, comparison stars and comments, in ascending time (about 92 bytes a line).
std::string GeneratedPrefix() {
    static const std::string prefix = [] {
        std::string name = (Folder().path / "Generated_").string();
        std::FILE* out = std::fopen((name + "1").c_str(), "wb");
        std::fputs("JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code,Comment Code(s),Comp Star 1,"
                   "Comp Star 2,Charts,Comments,Transfomed,Airmass,Validation Flag,Cmag,Kmag,HJD,Star Name,"
                   "Observer Affiliation,Measurement Method,Grouping Method,ADS Reference,Digitizer,Credit\n",
                   out);
        std::mt19937 random(41506);
        double jd = 2455409.941;
        char line[256];
        for (int k = 0; k < GeneratedObservations; ++k) {
            jd += (random() % 1000) * 0.00001;
            unsigned r = random();
            if (r % 10 < 7) {
                std::snprintf(line, sizeof line, "%.4f,%s%.1f,,,Vis.,OBS%u,,%u,%u,X%05uABC,,,,Z,,,,alf Ori,AAVSO,STD,,,,\n",
                              jd, r % 97 == 0 ? "<" : "", 0.2 + (r >> 8) % 12 * 0.1, r % 50, r % 9, r % 90, r % 99999);
            } else {
                std::snprintf(line, sizeof line, "%.5f,%.3f,%.3f,,%s,OB%u,,000-BBK-%03u,000-BBK-%03u,X%05uABC,,1,%.3f,V,,,,alf Ori,AAVSO,STD,,,,\n",
                              jd, 0.3 + (r >> 8) % 900 * 0.001, (r >> 4) % 20 * 0.001, r % 3 ? "V" : "B", r % 50, r % 999,
                              (r >> 10) % 999, r % 99999, 1.0 + (r >> 12) % 900 * 0.001);
            }
            std::fputs(line, out);
        }
        std::fclose(out);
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

void LoadBenchmark(benchmark::State& state, const std::string& prefix, const char* band) {
    const double readSeconds = ReadSeconds(prefix + "1");
    SetPoolAllocator(&TrackedAllocator);
    double loadSeconds = 0;
    int32_t stored = 0;
    for (auto _ : state) {
        PlotState plot{};
        std::snprintf(plot.filePrefix, sizeof plot.filePrefix, "%s", prefix.c_str());
        std::snprintf(plot.bandName, sizeof plot.bandName, "%s", band);
        auto start = std::chrono::steady_clock::now();
        int32_t result = LoadObservations(plot);
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(result);
        stored = plot.pointCount;
        state.PauseTiming();
        ReleasePool();
        state.ResumeTiming();
    }
    SetPoolAllocator(nullptr);
    state.counters["observations"] = stored;
    state.counters["obsPerSecond"] = benchmark::Counter(static_cast<double>(stored), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["xRead"] = loadSeconds / static_cast<double>(state.iterations()) / readSeconds;
    state.counters["readMs"] = readSeconds * 1e3;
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
    benchmark::RegisterBenchmark("Generated1M/LineChannel", ChannelBenchmark, generated)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Generated1M/LineChannelAndSscanf", ChannelAndSscanfBenchmark, generated)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Generated1M/LoadObservations", LoadBenchmark, generated, "")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Generated1M/LoadObservationsBandV", LoadBenchmark, generated, "V")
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
