// The command line with the start-up and its title: any text gives one of the four title forms, or
// the message of an option after the star name whose value is refused (with nothing read), and no
// buffer is overrun.
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz/fuzz_support.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "support/program_reset.h"
#include "window/window_core.h"

namespace {

const char UnlistedBand[] = "Please, give a known filter, \"Filter=B\" for instance !";
const char MissingBand[] = "Please, give a filter, \"Filter=Visual\" for instance !";
const char MissingFile[] = "Please, create at least the file ";
const char Credits[] = " _ AAVSO data processed by TGAQ [Tolvan GASKE] _ X axis in UniversalTime";

bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// A complete title: the star name, the credits and perhaps the band part, cut to the buffer.
bool IsCompleteTitle(const std::string& title) {
    std::size_t at = title.find(" _ AAVSO");
    if (at == std::string::npos) return title.size() == TitleTextSize - 1;
    std::string tail = title.substr(at);
    std::string full = Credits;
    return StartsWith(full, tail.c_str()) || StartsWith(tail, Credits);
}

void EnterStarFolder() {
    static bool entered = false;
    if (entered) return;
    const std::string& folder = ScratchFolder();
    const char line[] = "2455409.941,0.4,,,Vis.,CKB,,3,11,SA (1968),,,,Z,,,,alf Ori,AAVSO,STD,,,,\n";
    WriteFile(folder + "/Star_1", line, sizeof line - 1);
    WriteFile(folder + "/Quillstar88_1", line, sizeof line - 1);
    Require(chdir(folder.c_str()) == 0, "the scratch folder can be entered");
    entered = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    EnterStarFolder();
    std::string commandLine(reinterpret_cast<const char*>(data), size);
    commandLine = commandLine.c_str();  // the platform hands over a C string
    ResetProgramForTests();

    StartProgram(commandLine.data());

    Require(std::memchr(titleText, '\0', TitleTextSize) != nullptr, "the title is terminated in its buffer");
    std::string title = titleText;
    if (OptionRefused()) {
        Require(StartsWith(title, "Please, give ") && plotState.seriesCount == 0,
                "a refused option's title is its message, and nothing is read");
    } else {
        Require(title == UnlistedBand || title == MissingBand || StartsWith(title, MissingFile) || IsCompleteTitle(title),
                "the title is one of the four forms");
    }
    Require(std::strlen(plotState.bandName) <= 6, "bandName holds at most 6 characters");
    Require(std::memchr(plotState.filePrefix, '\0', sizeof plotState.filePrefix) != nullptr, "filePrefix is terminated");
    RequireFiniteObservations(plotState);
    return 0;
}
