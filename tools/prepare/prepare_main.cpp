// lumicurve-prepare: turns one export, which holds every band, into the numbered files of a star.
//
// The viewer keeps only the chosen band of its first file and draws every further file whole, so
// STAR_1 is the export as it is (the band of series 1 is chosen on the viewer's command line) and
// STAR_2, STAR_3, ... hold the lines of one further band each, the header line kept. Nothing is
// written unless every file can be: an existing file is refused without --force.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "prepare/band_column.h"

namespace {

const char ProgramName[] = "lumicurve-prepare";
const char Usage[] =
    "usage: lumicurve-prepare [--force] EXPORT.csv STAR [BAND...]\n"
    "  Writes STAR_1 (the export as it is) and STAR_2, STAR_3, ... (the lines of each BAND, one band\n"
    "  per file, the header line kept), so that \"lumicurve Filter=V STAR\" shows V as series 1 and\n"
    "  each BAND as its own series. Bands are compared exactly with the Band column (\"Vis.\", \"V\",\n"
    "  \"TG\", ...). --force overwrites existing files.\n";

// The viewer reads the file numbers 1 to 1024.
constexpr std::size_t MaxSeriesFiles = 1024;

struct PrepareRequest {
    std::string exportPath;
    std::string star;
    std::vector<std::string> bands;
    bool force = false;
};

struct SeriesFile {
    std::string path;
    std::string text;
    std::size_t lines = 0;
    std::size_t observations = 0;
    std::string description;
};

bool ParseArguments(int argc, char** argv, PrepareRequest& request, std::string& error) {
    std::vector<std::string> words;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--force") {
            request.force = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            error = "unknown option " + arg;
            return false;
        } else {
            words.push_back(arg);
        }
    }
    if (words.size() < 2) {
        error = "an export file and a star name are needed";
        return false;
    }
    request.exportPath = words[0];
    request.star = words[1];
    request.bands.assign(words.begin() + 2, words.end());
    if (request.star.empty() || request.star.find_first_of(" ,\t") != std::string::npos) {
        error = "the star name \"" + request.star +
                "\" cannot be given to the viewer, whose command line splits at blanks and commas";
        return false;
    }
    if (request.bands.size() + 1 > MaxSeriesFiles) {
        error = "the viewer reads at most 1024 files, so at most 1023 bands can be given";
        return false;
    }
    return true;
}

bool ReadWhole(const std::string& path, std::string& text, std::string& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "cannot read the export " + path + ": it is a directory";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read the export " + path + ": " + std::strerror(errno);
        return false;
    }
    char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) error = "reading the export " + path + " failed";
    return !failed;
}

// Each line with its own line end; a last line without one is handed out as it is.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

// A modern export begins with the column names ("JD,Magnitude,..."); an observation line begins
// with its Julian Date.
bool IsHeaderLine(std::string_view line) {
    return !line.empty() && !(line[0] >= '0' && line[0] <= '9');
}

bool IsObservationLine(std::string_view line) {
    return !WithoutLineEnd(line).empty() && !IsHeaderLine(line);
}

std::string SeriesPath(const std::string& star, std::size_t number) {
    return star + "_" + std::to_string(number);
}

SeriesFile WholeExport(const PrepareRequest& request, const std::string& text,
                       const std::vector<std::string_view>& lines) {
    SeriesFile file{SeriesPath(request.star, 1), text, lines.size(), 0, "the export as it is"};
    for (std::string_view line : lines) file.observations += IsObservationLine(line) ? 1 : 0;
    return file;
}

SeriesFile OneBand(const PrepareRequest& request, std::size_t number, const std::string& band,
                   const std::vector<std::string_view>& lines) {
    SeriesFile file{SeriesPath(request.star, number), {}, 0, 0, "band " + band};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool found = false;
        bool header = i == 0 && IsHeaderLine(lines[i]);
        bool inBand = !header && BandColumn(lines[i], found) == band && found;
        if (!header && !inBand) continue;
        file.text.append(lines[i]);
        if (file.text.back() != '\n') file.text += '\n';
        ++file.lines;
        file.observations += inBand ? 1 : 0;
    }
    return file;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

bool WriteSeries(const SeriesFile& file, std::string& error) {
    std::FILE* out = std::fopen(file.path.c_str(), "wb");
    if (out == nullptr) {
        error = "cannot write " + file.path + ": " + std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(file.text.data(), 1, file.text.size(), out) == file.text.size();
    bool closed = std::fclose(out) == 0;
    if (!written || !closed) error = "writing " + file.path + " failed";
    return written && closed;
}

// Observations per band in the export, for the warning about a band that has none.
std::string BandSummary(const std::vector<std::string_view>& lines) {
    std::map<std::string, std::size_t> counts;
    for (std::string_view line : lines) {
        bool found = false;
        std::string_view band = BandColumn(line, found);
        if (found && IsObservationLine(line)) ++counts[std::string(band)];
    }
    std::string summary;
    for (const auto& [band, count] : counts) {
        summary += (summary.empty() ? "" : ", ") + ("\"" + band + "\" ") + std::to_string(count);
    }
    return summary.empty() ? "none" : summary;
}

void Report(const SeriesFile& file) {
    std::printf("wrote %s: %zu line%s (%s: %zu observation%s%s)\n", file.path.c_str(), file.lines,
                file.lines == 1 ? "" : "s",
                file.description.c_str(), file.observations, file.observations == 1 ? "" : "s",
                file.lines > file.observations ? " and the header" : "");
}

}  // namespace

int main(int argc, char** argv) {
    PrepareRequest request;
    std::string error;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (!ParseArguments(argc, argv, request, error)) {
        std::fprintf(stderr, "%s: %s\n%s", ProgramName, error.c_str(), Usage);
        return 2;
    }
    std::string text;
    if (!ReadWhole(request.exportPath, text, error)) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, error.c_str());
        return 1;
    }

    std::vector<std::string_view> lines = SplitLines(text);
    std::vector<SeriesFile> files{WholeExport(request, text, lines)};
    for (std::size_t k = 0; k < request.bands.size(); ++k) {
        files.push_back(OneBand(request, k + 2, request.bands[k], lines));
    }
    for (const SeriesFile& file : files) {
        if (!request.force && Exists(file.path)) {
            std::fprintf(stderr, "%s: %s exists; nothing written (give --force to overwrite)\n", ProgramName,
                         file.path.c_str());
            return 1;
        }
    }
    for (const SeriesFile& file : files) {
        if (!WriteSeries(file, error)) {
            std::fprintf(stderr, "%s: %s\n", ProgramName, error.c_str());
            return 1;
        }
        Report(file);
    }

    for (std::size_t k = 1; k < files.size(); ++k) {
        if (files[k].observations == 0) {
            std::fprintf(stderr, "%s: warning: no line of %s has the band \"%s\"; %s holds no observation "
                         "(bands there: %s)\n", ProgramName, request.exportPath.c_str(), request.bands[k - 1].c_str(),
                         files[k].path.c_str(), BandSummary(lines).c_str());
        }
    }
    // The viewer reads numbered files until the first missing one.
    std::string next = SeriesPath(request.star, files.size() + 1);
    if (files.size() < MaxSeriesFiles && Exists(next)) {
        std::fprintf(stderr, "%s: warning: %s exists from before; the viewer will draw it as series %zu "
                     "(remove it if it does not belong to this star)\n", ProgramName, next.c_str(), files.size() + 1);
    }
    return 0;
}
