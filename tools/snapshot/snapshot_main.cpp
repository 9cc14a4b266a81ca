// lumicurve-snapshot: writes the first scene the viewer shows as a PNG file, without a display.
//
// How it works: the command line after the options is the viewer's own. It goes through the
// viewer's start-up (StartViewer), so the same files are loaded and the same title is composed;
// a title that is one of the start-up messages ends the program with that message. Otherwise an
// offscreen Mesa context stands in for the window: the window core's create, first size and paint
// handlers run on it exactly as they do for the viewer's window, and the colour buffer is saved.
// A chosen time or magnitude range is then shown as the viewer shows a view it has committed to.
// The scene is drawn in batches, as the viewers draw it.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "files/png_writer.h"
#include "files/safe_write.h"
#include "plot/view_options.h"
#include "snapshot/snapshot_picture.h"
#include "snapshot/view_range.h"
#include "startup/startup.h"
#include "window/backend.h"
#include "window/status_title.h"

namespace {

const char ProgramName[] = "lumicurve-snapshot";
const char Usage[] =
    "usage: lumicurve-snapshot --output FILE.png [--size WIDTHxHEIGHT] [--time FROM:TO]\n"
    "                          [--magnitude BRIGHT:FAINT] [COMMAND LINE...]\n"
    "       lumicurve-snapshot --version\n"
    "  Writes the first picture the viewer shows for COMMAND LINE (for instance \"Filter=V SS_Cyg\",\n"
    "  or nothing for the default star) at the given client size, 796x558 unless told.\n"
    "  --time FROM:TO draws the Julian Dates FROM to TO (as in the files: 2459945.5:2459970), and\n"
    "  --magnitude BRIGHT:FAINT the magnitudes BRIGHT (top) to FAINT (bottom), instead of the first\n"
    "  view's range; either can be given alone.\n";

// The client area of the Windows programs at their first size.
constexpr int DefaultWidth = 796;
constexpr int DefaultHeight = 558;
// Below 2 pixels the pixel-to-PlotUnits factor 4095 / (size - 1) is not finite.
constexpr int MinimumSide = 2;
constexpr int MaximumSide = 16384;

struct SnapshotRequest {
    std::string output;
    std::string commandLine;
    SnapshotView view{DefaultWidth, DefaultHeight};
};

bool ParseSide(const std::string& text, int& side) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    side = std::atoi(text.c_str());
    return side >= MinimumSide && side <= MaximumSide;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    std::size_t cross = text.find('x');
    return cross != std::string::npos && ParseSide(text.substr(0, cross), width) &&
           ParseSide(text.substr(cross + 1), height);
}

// Takes "--name VALUE" or "--name=VALUE"; returns false when the option has no value.
bool TakeValue(int argc, char** argv, int& i, const std::string& name, std::string& value) {
    std::string arg = argv[i];
    if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= argc) return false;
    value = argv[++i];
    return true;
}

bool IsOption(const std::string& arg, const std::string& name) {
    return arg == name || arg.compare(0, name.size() + 1, name + "=") == 0;
}

// Options come first; the first other word (or everything after "--") begins the viewer's
// command line, whose words are joined with blanks as the viewer's own entry point joins them.
bool ParseArguments(int argc, char** argv, SnapshotRequest& request, std::string& error) {
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        if (arg == "--") {
            ++i;
            break;
        } else if (IsOption(arg, "--output")) {
            if (!TakeValue(argc, argv, i, "--output", value) || value.empty()) {
                error = "--output needs a file name";
                return false;
            }
            request.output = value;
        } else if (IsOption(arg, "--size")) {
            if (!TakeValue(argc, argv, i, "--size", value) || !ParseSize(value, request.view.width, request.view.height)) {
                error = "--size needs WIDTHxHEIGHT, each from 2 to 16384 pixels, for instance 796x558";
                return false;
            }
        } else if (IsOption(arg, "--time")) {
            request.view.chosenTime = true;
            if (!TakeValue(argc, argv, i, "--time", value) ||
                !ParseTimeRange(value, request.view.timeFrom, request.view.timeTo)) {
                error = "--time needs FROM:TO, two Julian Dates with FROM before TO, for instance 2459945.5:2459970";
                return false;
            }
        } else if (IsOption(arg, "--magnitude")) {
            request.view.chosenMagnitude = true;
            if (!TakeValue(argc, argv, i, "--magnitude", value) ||
                !ParseMagnitudeRange(value, request.view.bright, request.view.faint)) {
                error = "--magnitude needs BRIGHT:FAINT, two magnitudes with BRIGHT the smaller, for instance 4.5:9";
                return false;
            }
        } else if (arg.compare(0, 2, "--") == 0) {
            error = "unknown option " + arg;
            return false;
        } else {
            break;
        }
    }
    for (; i < argc; ++i) {
        if (!request.commandLine.empty()) request.commandLine += ' ';
        request.commandLine += argv[i];
    }
    if (request.output.empty()) {
        error = "--output FILE.png is required";
        return false;
    }
    return true;
}

// How many observations each series of the picture holds: "series 1: 11 observations, series 2: 1
// observation"; a band the first file has no line of shows as a series of 0.
std::string SeriesCounts() {
    std::string counts;
    for (int32_t k = 1; k <= plotState.seriesCount; ++k) {
        const int32_t held = plotState.seriesStart[k + 1] - plotState.seriesStart[k];
        if (!counts.empty()) counts += ", ";
        counts += "series " + std::to_string(k) + ": " + std::to_string(held) + (held == 1 ? " observation" : " observations");
    }
    return counts.empty() ? "no series" : counts;
}

// Whether `path` is where standard output goes (/dev/stdout, or the file it was sent to).
bool IsStandardOutput(const std::string& path) {
    struct stat output {};
    struct stat target {};
    return fstat(1, &output) == 0 && stat(path.c_str(), &target) == 0 && output.st_dev == target.st_dev &&
           output.st_ino == target.st_ino;
}

}  // namespace

// The window system operations of the core. The first scene needs no timer, and the one paint
// below is the one the viewer's window receives when it is first shown. The pbuffer is read back
// directly, so presenting has nothing to swap, and there is no title bar to show a title in.
void RequestRepaint() {}
void StartTimer(int) {}
void StopTimer() {}
void PresentFrame() {}
void ShowTitle(const char*) {}

int main(int argc, char** argv) {
    SnapshotRequest request;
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

    StartViewer(request.commandLine.data());
    if (OptionRefused()) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, WindowTitle());
        return 2;
    }
    if (StartupMessageShown()) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, WindowTitle());
        return 1;
    }
    // The phase view's axis holds phases, which no Julian Date names.
    if (request.view.chosenTime && CurrentViewOptions().periodGiven) {
        std::fprintf(stderr, "%s: --time draws Julian Dates, and with a period the picture shows phases: "
                             "leave out one of them\n", ProgramName);
        return 2;
    }

    std::vector<unsigned char> picture;
    if (!DrawSnapshot(request.view, picture, error)) {
        std::fprintf(stderr, "%s: no offscreen OpenGL context: %s\n", ProgramName, error.c_str());
        return 3;
    }
    // The report must not follow a picture sent to standard output.
    std::FILE* report = IsStandardOutput(request.output) ? stderr : stdout;
    const int width = request.view.width;
    const int height = request.view.height;
    bool written = WritePngFile(request.output, picture, width, height, true, error);
    if (!written) {
        std::fprintf(stderr, "%s: could not write %s: %s\n", ProgramName, request.output.c_str(), error.c_str());
        return 3;
    }
    std::fprintf(report, "%s: wrote %s (%dx%d): %s; %s\n", ProgramName, request.output.c_str(), width, height,
                 UsualTitle().c_str(), SeriesCounts().c_str());
    return 0;
}
