// What a command line asks before any window: the usage, the version, or the viewer. A command
// line that only begins so is the viewer's, as the definition reads it.
#include <gtest/gtest.h>

#include "window/program_usage.h"

namespace {

TEST(ProgramRequest, OnlyTheRequestAloneAsksForTheUsageOrTheVersion) {
    struct Case {
        const char* commandLine;
        ProgramRequest request;
    } const cases[] = {
        {"--help", ProgramRequest::Usage},   {"-h", ProgramRequest::Usage},
        {" --help ", ProgramRequest::Usage}, {"--version", ProgramRequest::Version},
        {"", ProgramRequest::View},          {"--help SS_Cyg", ProgramRequest::View},
        {"SS_Cyg --help", ProgramRequest::View}, {"--HELP", ProgramRequest::View},
        {"Filter=V --version", ProgramRequest::View}, {"-v", ProgramRequest::View},
    };
    for (const Case& c : cases) EXPECT_EQ(RequestOf(c.commandLine), c.request) << "'" << c.commandLine << "'";
}

}  // namespace
