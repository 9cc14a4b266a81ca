/*
 * Runs ParseCommandLine on sample command lines and checks what it leaves in a PlotState, in the
 * title buffer and in the returned outcome. One table drives a parameterised test; separate tests
 * cover splitting in place, very long star names, the band table's bytes and the sizes and series
 * order fixed by the pointer width. Each parsing run builds its own PlotState, title and writable
 * text, because the parser changes all three.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/observation_loader.h"
#include "startup/command_line.h"

namespace {

// Status 1 is a line accepted, 0 a line starting with Filter but not followed by "=" and a value,
// -1 a value that names no band. Every row with 0 or -1 expects an empty prefix and the default
// title.
struct CommandLineCase {
    const char* commandLine;
    const char* bandName;
    // Row in BandTable. 0 goes with the visual band and also with no band at all; bandName, "Vis."
    // or empty, tells them apart.
    int32_t bandSlot;
    int32_t status;
    const char* filePrefix;
    const char* title;
};

// "Quillstar88" is the default star.
const CommandLineCase Cases[] = {
    {"", "", 0, 1, "Quillstar88_", "Quillstar88"},
    {"Filter=b SS_Cyg", "B", 2, 1, "SS_Cyg_", "SS_Cyg"},
    {"FILTER = visual", "Vis.", 0, 1, "Quillstar88_", "Quillstar88"},
    {"filter= Vis. Star", "Vis.", 0, 1, "Star_", "Star"},
    {"Filter=VISUAL123", "Vis.", 0, 1, "Quillstar88_", "Quillstar88"},
    {"Filter=stHbw X", "STHBW", 24, 1, "X_", "X"},
    {"Filter=STHBWX Star", "STHBWX", 0, -1, "", "Quillstar88"},
    {"Filter=STHBWNX Star", "STHBWN", 0, -1, "", "Quillstar88"},
    {"Filter=G Star", "G", 0, -1, "", "Quillstar88"},
    {"Filter", "", 0, 0, "", "Quillstar88"},
    {"Filter=", "", 0, 0, "", "Quillstar88"},
    {"Filter B Star", "", 0, 0, "", "Quillstar88"},
    {"FilterB=V Star", "", 0, 0, "", "Quillstar88"},
    {"Star Filter=B", "", 0, 1, "Star_", "Star"},
    {"Filter=B,Star,More", "B", 2, 1, "Star_", "Star"},
    {"Filter=R", "R", 4, 1, "Quillstar88_", "Quillstar88"},
    {",", "", 0, 1, "Quillstar88_", "Quillstar88"},
    // Further cases: every delimiter run, the last slot, a value cut at six characters that then
    // matches, and a keyword in mixed case glued to its value.
    {" ,, ,", "", 0, 1, "Quillstar88_", "Quillstar88"},
    {"fIlTeR=o  ,  T_UMi", "O", 31, 1, "T_UMi_", "T_UMi"},
    {"Filter=STHBWNQ", "STHBWN", 0, -1, "", "Quillstar88"},
    {"Filter=hac,,alf_Ori", "HAC", 30, 1, "alf_Ori_", "alf_Ori"},
    {"Filter =V Star", "V", 3, 1, "Star_", "Star"},
    {"Filter = Star", "STAR", 0, -1, "", "Quillstar88"},
};

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTable, ParsesAsTheTableSays) {
    const CommandLineCase& c = GetParam();
    PlotState state{};
    // Junk beforehand proves the parser clears these fields: a refused row's empty prefix cannot
    // pass by being left alone.
    std::strcpy(state.bandName, "junk");
    std::strcpy(state.filePrefix, "junk_");
    char title[TitleTextSize] = "Quillstar88";
    // A fresh copy for each row, since parsing cuts the text in place and a string literal must
    // not be written to.
    std::string text = c.commandLine;

    ParseOutcome outcome = ParseCommandLine(state, text.data(), title);

    EXPECT_STREQ(state.bandName, c.bandName);
    EXPECT_EQ(outcome.status, c.status);
    // Refused rows hold 0 merely as a filler, so their slot is not compared.
    if (c.status == 1) {
        EXPECT_EQ(outcome.bandSlot, c.bandSlot);
    }
    EXPECT_STREQ(state.filePrefix, c.filePrefix);
    EXPECT_STREQ(title, c.title);
    // Outside the status check, so refused lines must end with this size too.
    EXPECT_EQ(state.windowWidth, 804);
    EXPECT_EQ(state.windowHeight, 585);
}

// Makes one test of each row; without it none of them would run.
INSTANTIATE_TEST_SUITE_P(CommandLine, CommandLineTable, ::testing::ValuesIn(Cases));

TEST(CommandLine, StarNameKeepsItsCaseAndTheTextIsSplitInPlace) {
    PlotState state{};
    char title[TitleTextSize] = "Quillstar88";
    char text[] = "FILTER=tg,Ss_CyG";
    ParseCommandLine(state, text, title);
    EXPECT_STREQ(title, "Ss_CyG");
    EXPECT_STREQ(text, "FILTER=tg");  // strtok ended the first token in place
}

TEST(CommandLine, BandTableLayoutIsThirtyTwoSlotsThenTheVisualCode) {
    const char* raw = reinterpret_cast<const char*>(&BandTable);
    // Each slot takes 7 bytes, six characters and a terminator, so "STHBW" in slot 24 starts at
    // byte 168. The visual code follows at 224, and its 5 bytes bring the total to 229; padding
    // would break these offsets.
    EXPECT_EQ(sizeof(BandTable), 32u * 7u + 5u);
    EXPECT_STREQ(raw + 0 * 7, "Visual");
    EXPECT_STREQ(raw + 24 * 7, "STHBW");
    EXPECT_STREQ(raw + 31 * 7, "O");
    EXPECT_STREQ(raw + 32 * 7, "Vis.");
}

// A long designation (a 2MASS name with its blank made an underscore) is kept whole, and the
// longest name kept whole still ends the prefix with "_"; a longer one is cut so far beyond what a
// file name can hold that it never opens another star's files.
TEST(CommandLine, LongStarNamesNeverOverrunTheirBuffers) {
    const std::string twoMass = "2MASS_J05551028+0724255";
    const std::string longest(MaxStarNameLength, 'a');
    const std::string tooLong(5000, 'b');
    for (const std::string& name : {twoMass, longest, tooLong}) {
        PlotState state{};
        char title[TitleTextSize] = "Quillstar88";
        std::string text = "Filter=V " + name;
        ParseOutcome outcome = ParseCommandLine(state, text.data(), title);
        ASSERT_EQ(outcome.status, 1);
        std::string kept = name.substr(0, MaxStarNameLength);
        EXPECT_EQ(std::string(state.filePrefix), kept + "_");
        // The title has a limit of its own, one less than its size to leave room for the
        // terminator.
        EXPECT_EQ(std::string(title), name.substr(0, TitleTextSize - 1));
    }
}

TEST(PlotStateLayout, PoolIndexIsPointerWideOnEachProgram) {
    EXPECT_EQ(sizeof(PoolIndex), static_cast<std::size_t>(LUMICURVE_EXPECTED_POOL_INDEX_BYTES));
    EXPECT_EQ(sizeof(PoolIndex), sizeof(void*));
    // Series starts stay at 4 bytes even where PoolIndex takes 8.
    EXPECT_EQ(sizeof(PlotState().seriesStart[0]), 4u);
    EXPECT_EQ(sizeof(Viewport), 16u);
    EXPECT_EQ(sizeof(DrawStyle), 24u);
    EXPECT_EQ(sizeof(UnitRect), 32u);
}

// The preprocessor picks the branch, so one build checks only its own order.
TEST(PlotStateLayout, EachProgramHasItsOwnFirstSeriesOrder) {
#if LUMICURVE_EXPECTED_POOL_INDEX_BYTES == 4
    EXPECT_EQ(BuildFirstSeriesOrder, FirstSeriesOrder::ReverseWithoutBand);
#else
    EXPECT_EQ(BuildFirstSeriesOrder, FirstSeriesOrder::ReverseWhenDescending);
#endif
}

}  // namespace
