// lumicurve-prepare: turns one export, which holds every band, into the numbered files of a star.
//
// The viewer keeps only the chosen band of its first file and draws every further file whole, so
// STAR_1 is the export as it is (the band of series 1 is chosen on the viewer's command line) and
// STAR_2, STAR_3, ... hold the lines of one further band each, the header line kept. Nothing is
// written unless every file can be: an existing file is refused without --force, and the files
// are put in place together only once all of them have been written under temporary names (the
// earlier files moved aside, and moved back should one of them fail to go in).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/band_column.h"
#include "files/safe_write.h"
#include "prepare/put_back_report.h"

namespace {

const char ProgramName[] = "lumicurve-prepare";
const char Usage[] =
    "usage: lumicurve-prepare [--force] EXPORT.csv STAR [BAND...]\n"
    "       lumicurve-prepare --version\n"
    "  Writes STAR_1 (the export as it is) and STAR_2, STAR_3, ... (the lines of each BAND, one band\n"
    "  per file, the header line kept), so that \"lumicurve Filter=V STAR\" shows V as series 1 and\n"
    "  each BAND as its own series. Bands are compared exactly with the Band column (\"Vis.\", \"V\",\n"
    "  \"TG\", ...; \"Vis.\" also takes the \"Visual\" of older exports). --force overwrites existing\n"
    "  files.\n";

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

// Reads only a regular file. The open does not block (a FIFO without a writer would), and the kind
// is judged on the open descriptor, so nothing can be swapped in between; a device such as
// /dev/zero would never end.
bool ReadWhole(const std::string& path, std::string& text, std::string& error) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the export " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot read the export " + path + ": it is " + (S_ISDIR(info.st_mode) ? "a directory" : "not a regular file");
        close(fd);
        return false;
    }
    char block[65536];
    ssize_t got = 0;
    while ((got = read(fd, block, sizeof block)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(block, static_cast<std::size_t>(got));
    }
    if (got < 0) error = "reading the export " + path + " failed: " + std::strerror(errno);
    close(fd);
    return got == 0;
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
        bool inBand = !header && BandFieldIs(FileLineBandColumn(lines[i], found), band) && found;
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

// Every target before any is written: an existing one needs --force (a link that leads nowhere is
// a name taken too), and only a regular file can be replaced (the viewer reads nothing else).
bool CheckTargets(const std::vector<SeriesFile>& files, bool force, std::string& error) {
    for (const SeriesFile& file : files) {
        struct stat info {};
        if (lstat(file.path.c_str(), &info) != 0) continue;
        if (!force) {
            error = file.path + " exists; nothing written (give --force to overwrite)";
            return false;
        }
        // Where a link leads is the file replaced; one that dangles or loops is left to the writer.
        if (stat(file.path.c_str(), &info) != 0) continue;
        if (!S_ISREG(info.st_mode)) {
            error = file.path + " is not a regular file; nothing written";
            return false;
        }
    }
    return true;
}

// Writes every file under a temporary name, then puts them all in place together; on a failure
// nothing is left behind and no target has changed, unless a file could not even be put back,
// which the message then says.
bool WriteAllSeries(const std::vector<SeriesFile>& files, bool force, std::string& error) {
    std::vector<StagedFile> staged(files.size());
    std::string reason;
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (!StageFile(files[k].path, files[k].text, force, staged[k], reason)) {
            for (std::size_t j = 0; j < k; ++j) DiscardStagedFile(staged[j]);
            error = "could not write " + files[k].path + ": " + reason + "; nothing written";
            return false;
        }
    }
    std::size_t failed = 0;
    if (CommitStagedFiles(staged, failed, reason)) return true;
    std::vector<std::string> names;
    for (const SeriesFile& file : files) names.push_back(file.path);
    error = "could not write " + files[failed].path + ": " + reason + "; " + PutBackReport(names, staged);
    return false;
}

// Observations per band in the export, for the warning about a band that has none.
std::string BandSummary(const std::vector<std::string_view>& lines) {
    std::map<std::string, std::size_t> counts;
    for (std::string_view line : lines) {
        bool found = false;
        std::string_view band = FileLineBandColumn(line, found);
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
    HoldClosedStandardDescriptors();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", ProgramName, LUMICURVE_VERSION);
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
    if (!CheckTargets(files, request.force, error) || !WriteAllSeries(files, request.force, error)) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, error.c_str());
        return 1;
    }
    for (const SeriesFile& file : files) Report(file);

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
