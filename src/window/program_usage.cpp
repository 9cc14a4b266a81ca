#include "window/program_usage.h"

#include <cstring>

#include "startup/command_line.h"
#include "startup/option_words.h"

namespace {

constexpr char KeysAndMouse[] =
    "Keys and mouse:\n"
    "  right-button drag    pans the plot\n"
    "  left click twice     zooms to the rectangle between the clicks (a right press cancels)\n"
    "  R / Z                zoom out / in about the centre\n"
    "  K                    starts the sweep along the first series (again: re-centres it)\n"
    "  + / -                doubles / halves the sweep's speed\n"
    "  S                    stops the sweep and keeps its view\n"
    "  B / H                doubles / halves the join gap of the first series (Shift: the others)\n"
    "  C                    steps the series colours\n"
    "  P                    saves the picture as STAR_view_N.png beside the star's files\n"
    "  F5                   reads the star's files again and keeps the view\n"
    "  middle button held   shows the date and magnitude of the nearest observation\n"
    "  F1                   ends the program\n";

// The words of `items` joined by blanks into lines that begin with `indent` and end before
// `width` characters.
std::string WrappedList(const std::vector<std::string>& items, const std::string& indent, std::size_t width) {
    std::string text;
    std::string line = indent;
    for (const std::string& item : items) {
        if (line.size() > indent.size() && line.size() + 1 + item.size() > width) {
            text += line + "\n";
            line = indent;
        }
        if (line.size() > indent.size()) line += ' ';
        line += item;
    }
    return text + line + "\n";
}

std::vector<std::string> BandCodes() {
    std::vector<std::string> codes;
    for (int slot = 1; slot < BandSlotCount; ++slot) codes.emplace_back(BandTable.slots[slot]);
    return codes;
}

std::string Trimmed(const char* text) {
    std::string trimmed = text;
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    return trimmed;
}

}  // namespace

ProgramRequest RequestOf(const char* commandLine) {
    const std::string request = Trimmed(commandLine);
    if (request == "--help" || request == "-h") return ProgramRequest::Usage;
    if (request == "--version") return ProgramRequest::Version;
    return ProgramRequest::View;
}

std::string UsageText(const char* programName) {
    const std::string name = programName;
    const std::string indent(18, ' ');
    return "usage: " + name + " [Filter=BAND] [STAR | FILE] [OPTION...]\n" +
           "       " + name + " --help | --version\n" +
           "Shows the light curve of a variable star from its AAVSO exports STAR_1, STAR_2, ...\n"
           "(up to STAR_1024), read from the folder the program runs in, or from the folder\n"
           "that STAR begins with; without STAR, the default star Quillstar88.\n"
           "  FILE            a file of a star (.../SS_Cyg_2) opens that star (SS_Cyg) from its\n"
           "                  folder; any other file is read alone as the first series. Blanks\n"
           "                  and commas in a path need no quotes when the command line holds\n"
           "                  the path alone, or the path and then options.\n"
           "  Filter=BAND     keeps, in the first file only, the observations of the band:\n" +
           WrappedList(BandCodes(), indent, 90) +
           indent + "in any case; a value beginning with VIS chooses the visual estimates.\n" +
           "  OPTION          after the star name or its path, in any case:\n" +
           WrappedList(OptionForms(), indent, 90) +
           indent + "any other word names a further band of the first file.\n" +
           "A file dropped onto the window opens as FILE does, with the same band and options.\n" +
           KeysAndMouse;
}

std::string VersionText(const char* programName) { return std::string(programName) + " " + LUMICURVE_VERSION + "\n"; }
