// The Linux viewer's first frame costs one scene rebuild: the window is sized before it is mapped,
// and neither the map nor the first expose rebuilds again (a configure event rebuilds only when
// the size changed). The real program runs in a private X server with a preloaded counter of
// rebuilds, which ends it at the first frame it presents.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/generated_star.h"
#include "tools/tool_run.h"
#include "xserver/private_x_server.h"

namespace {

const std::string Viewer = LUMICURVE_VIEWER;
const std::string Counter = LUMICURVE_REBUILD_COUNTER;
const std::string Fixtures = LUMICURVE_FIXTURES;

struct StartCase {
    const char* name;
    std::vector<std::string> files;  // fixtures copied as Star_1, Star_2, ...; "" for the generated export
    std::vector<std::string> commandLine;
};

TEST(FirstFrame, CostsOneRebuild) {
    ASSERT_FALSE(SharedPrivateXServer().display.empty()) << "Xvfb did not start";
    const StartCase cases[] = {
        {"band and a second series", {"alfOri_2010-2026.csv", "alfOri_2023.csv"}, {"Filter=V", "Star"}},
        {"no band", {"SSCyg_1963-1981_headerless.csv"}, {"Star"}},
        {"a band with no observation", {"alfOri_2023.csv"}, {"Filter=I", "Star"}},
        {"no first file", {}, {"Filter=V", "Star"}},
        {"a refused command line", {"alfOri_2023.csv"}, {"Filter=G", "Star"}},
        {"a generated export of 100,000 lines", {""}, {"Star"}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            const std::string target = dir / ("Star_" + std::to_string(i + 1));
            if (c.files[i].empty()) {
                WriteGeneratedExport(target, 100000);
            } else {
                CopyFile(Fixtures + "/" + c.files[i], target);
            }
        }
        std::vector<std::string> words{"timeout", "60", Viewer};
        words.insert(words.end(), c.commandLine.begin(), c.commandLine.end());
        const std::vector<std::string> environment{"DISPLAY=" + SharedPrivateXServer().display,
                                                   "LD_PRELOAD=" + Counter};
        RunResult run = RunCommand({words, dir.path(), environment});
        int rebuilds = -1;
        EXPECT_EQ(std::sscanf(run.err.c_str(), "first frame after %d rebuilds", &rebuilds), 1) << run.err;
        EXPECT_EQ(rebuilds, 1) << run.err;
        EXPECT_EQ(run.exitStatus, 0) << run.err;
    }
}

}  // namespace
