// The scenes of the real stars with a band are the same in all three programs: the start-up, the
// layout and every gesture computed by each build give the same vertices, bit for bit. Each case
// runs a fixed sequence of gestures through the program's own input routines and folds every
// scene (each vertex, colour and the projection it is shown under) into one digest. The digests
// below are what the Linux build computes: the Linux suite checks the same table, so a Windows
// build that passes computes exactly what lumicurve computes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "support/scene_digest.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/window_core.h"

namespace {

// The client area that the Windows programs' first window (804 x 585 with its frame) gets under wine.
constexpr int WindowsClientWidth = 796;
constexpr int WindowsClientHeight = 558;

struct StarCase {
    const char* name;
    std::vector<const char*> files;  // fixtures that become files 1, 2, ... of the star
    const char* band;
    const char* digest;  // of every step's scene, in order, as the Linux build computes them
};

// Named in the messages of GoogleTest, instead of its bytes.
void PrintTo(const StarCase& c, std::ostream* out) { *out << c.name; }

class RealStarScenes : public StarTest, public ::testing::WithParamInterface<StarCase> {
protected:
    void CopyFixture(const char* name, int n) {
        std::filesystem::copy_file(std::filesystem::path(LUMICURVE_FIXTURES) / name,
                                   folder / ("star_" + std::to_string(n)));
    }

    void Record(const std::string& step) {
        const uint64_t scene = SceneDigest();
        FoldDigest(all, scene);
        steps << "\n  " << std::setw(18) << std::left << step << DigestText(scene);
    }

    void Type(char key, const std::string& step) {
        HandleTypedChar(static_cast<unsigned char>(key));
        Record(step);
    }

    uint64_t all = EmptyDigest;
    std::ostringstream steps;
};

TEST_P(RealStarScenes, AreWhatTheLinuxBuildComputes) {
    const StarCase& c = GetParam();
    for (std::size_t i = 0; i < c.files.size(); ++i) CopyFixture(c.files[i], static_cast<int>(i) + 1);
    band = c.band;
    ASSERT_NO_FATAL_FAILURE(OpenProgram(WindowsClientWidth, WindowsClientHeight));
    ASSERT_GT(plotState.pointCount, 0) << "the band keeps no observation";
    Record("first frame");
    Type('z', "Z");
    Type('r', "R");
    HandleButton(ButtonLeftDown, 190, 140);
    HandleButton(ButtonLeftUp, 190, 140);
    HandleButton(ButtonLeftDown, 560, 410);
    HandleButton(ButtonLeftUp, 560, 410);
    Record("two-click zoom");
    HandleButton(ButtonRightDown, 400, 300);
    HandlePointerMove(330, 255);
    Record("drag in progress");
    HandleButton(ButtonRightUp, 330, 255);
    Record("drag released");
    Type('k', "K");
    for (int tick = 0; tick < 40; ++tick) HandleTimerTick();
    Record("40 ticks");
    Type('+', "+");
    for (int tick = 0; tick < 40; ++tick) HandleTimerTick();
    Type('-', "-");
    Type('s', "S");
    HandleButton(ButtonRightDown, 300, 200);
    HandlePointerMove(420, 260);
    HandleButton(ButtonRightUp, 420, 260);
    Record("drag after S");
    Type('c', "C");
    Type('b', "B");
    HandleKeyDown(KeyShift);
    Type('b', "Shift+B");
    HandleKeyUp(KeyShift);
    HandleSize(false, 900, 600);
    Record("resized");
    EXPECT_EQ(DigestText(all), c.digest) << "the scenes, step by step:" << steps.str();
}

INSTANTIATE_TEST_SUITE_P(
    WithABand, RealStarScenes,
    ::testing::Values(StarCase{"alfOri_V_with_2023", {"alfOri_2010-2026.csv", "alfOri_2023.csv"}, "V", "e37db6f09371191e"},
                      StarCase{"alfOri_Visual", {"alfOri_2010-2026.csv"}, "Vis.", "f3d522583701887e"},
                      StarCase{"alfOri_2023_V", {"alfOri_2023.csv", "alfOri_2023.csv"}, "V", "1e77176f3b4d1243"},
                      StarCase{"alfOri_cut_Visual", {"alfOri_cut.csv"}, "Vis.", "09240113eb6210ba"},
                      StarCase{"TUMi_V", {"TUMi_1995-2017.csv"}, "V", "3f9394d46ba92ee1"},
                      StarCase{"TUMi_Visual_with_itself", {"TUMi_1995-2017.csv", "TUMi_1995-2017.csv"}, "Vis.", "76e992bf586f0da2"},
                      StarCase{"SSCyg_B", {"SSCyg_1963-1981_headerless.csv"}, "B", "20d420badd7d7c75"},
                      StarCase{"SSCyg_Visual", {"SSCyg_1963-1981_headerless.csv"}, "Vis.", "1ce1db0dd11c2a5e"}),
    [](const ::testing::TestParamInfo<StarCase>& param) { return std::string(param.param.name); });

}  // namespace
