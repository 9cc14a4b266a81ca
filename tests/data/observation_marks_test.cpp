// The marks of one observation line: the uncertainty and its fallback, the discrepant flags of new
// and old exports, and the two tables of band and observer texts.
#include <gtest/gtest.h>

#include <string>

#include "data/export_fields.h"
#include "data/observation_marks.h"

namespace {

// Turns single export lines into marks and checks their flags, uncertainty, and band and observer
// codes. A line is first split by ScanExportFields, and MarksOfLine then reads the scan together
// with the two flags handed in by the caller. Band and observer texts go into tables that outlive
// the call, so a code depends on the lines marked before it. The fixture therefore empties those
// tables around every test, and the order of calls within a test matters.
ObservationMarks MarksOf(const std::string& line, bool fainterThan = false, bool uncertainValue = false) {
    ExportFieldScan scan;
    ScanExportFields(scan, line);
    return MarksOfLine(fainterThan, uncertainValue, scan);
}

class MarksTest : public ::testing::Test {
protected:
    // Codes count up from 1 in order of first sight, so a text left by an earlier test would shift
    // the exact codes expected here.
    void SetUp() override { ResetMarkTablesForTests(); }
    void TearDown() override { ResetMarkTablesForTests(); }
};

TEST_F(MarksTest, UncertaintyIsTheUncertaintyFieldOrElseTheHqUncertainty) {
    struct Case {
        const char* fields34;  // fields 3 and 4
        bool has;
        float uncertainty;
    };
    // Field 3 wins when it gives a usable number, otherwise field 4 is tried. Negative, non-finite
    // and float-overflowing values such as 1e39 are not usable. A colon may follow the number but
    // a letter may not: "0.1:," gives 0.1, while "0.1x,0.4" falls through to 0.4.
    const Case cases[] = {
        {"0.007,", true, 0.007f},     {"0.007,0.5", true, 0.007f}, {",0.02", true, 0.02f},
        {"None,0.03", true, 0.03f},   {"None,", false, 0.0f},      {",", false, 0.0f},
        {"0,", true, 0.0f},           {"-0.1,", false, 0.0f},      {"-0.1,0.2", true, 0.2f},
        {"1e39,", false, 0.0f},       {"nan,", false, 0.0f},       {"0.1:,", true, 0.1f},
        {"0.1x,0.4", true, 0.4f},     {"\"0.1\",", false, 0.0f},
    };
    for (const Case& c : cases) {
        const ObservationMarks marks = MarksOf(std::string("2456527.5,11.5,") + c.fields34 + ",V,OBS\n");
        // Only the flag tells a stated uncertainty of 0 from none: "0," and "None," both leave the
        // value at 0.
        EXPECT_EQ((marks.flags & HasUncertainty) != 0, c.has) << c.fields34;
        EXPECT_EQ(marks.uncertainty, c.uncertainty) << c.fields34;
    }
    EXPECT_EQ(MarksOf("2456527.5,11.5,0.007\n").uncertainty, 0.007f) << "a line that ends after it";
    EXPECT_EQ(MarksOf("2456527.5 11.5 0.007 0.1 V OBS\n").flags, 0) << "no comma-separated fields";
}

TEST_F(MarksTest, DiscrepantIsFlagTOrTheDOfOlderExports) {
    for (const char* flag : {"T", "D"}) EXPECT_TRUE(IsDiscrepantFlag(flag)) << flag;
    for (const char* flag : {"", "Z", "V", "U", "G", "P", "t", "d", "T ", "TD", "\"T\""}) {
        EXPECT_FALSE(IsDiscrepantFlag(flag)) << flag;
    }
    // Thirteen commas, so whatever is appended starts in field 14, the validation flag.
    const std::string before = "2450004.5,8.3,,,Vis.,PZS,,,,,,,,";
    EXPECT_EQ(MarksOf(before + "T,,,,T UMI,MCSE,STD,,,,\n").flags, Discrepant);
    EXPECT_EQ(MarksOf(before + "D\n").flags, Discrepant);
    EXPECT_EQ(MarksOf(before + "G,,,,SS Cyg,,STD,\n").flags, 0);
    EXPECT_EQ(MarksOf("2450004.5,8.3,,,Vis.,PZS,T,,,,,,,Z\n").flags, 0) << "a T in another field";
    EXPECT_EQ(MarksOf(before + "T\n", true, true).flags, Discrepant | FainterThan | UncertainValue);
}

TEST_F(MarksTest, BandsAndObserversAreCodesOfTheTextsSeen) {
    const ObservationMarks first = MarksOf("2456527.5,11.5,,,Vis.,ABC\n");
    const ObservationMarks second = MarksOf("2456527.6,11.5,,,V,XYZ\n");
    const ObservationMarks third = MarksOf("2456527.7,11.5,,,Vis.,XYZ\n");
    const ObservationMarks old = MarksOf("2456527.8,11.5,,,Visual,ABC\n");
    // Empty texts get code 0 and take no table entry, so the counts below stay at three bands and
    // two observers.
    const ObservationMarks none = MarksOf("2456527.9,11.5,,,,\n");
    EXPECT_EQ(first.band, third.band);
    EXPECT_NE(first.band, second.band);
    EXPECT_EQ(second.observer, third.observer);
    EXPECT_EQ(first.observer, old.observer);
    EXPECT_STREQ(BandText(first.band), "Vis.");
    EXPECT_STREQ(BandText(second.band), "V");
    EXPECT_STREQ(BandText(old.band), "Visual") << "the band as the file writes it";
    EXPECT_STREQ(ObserverText(first.observer), "ABC");
    EXPECT_STREQ(ObserverText(second.observer), "XYZ");
    EXPECT_EQ(none.band, 0);
    EXPECT_EQ(none.observer, 0);
    EXPECT_STREQ(BandText(0), "");
    EXPECT_STREQ(ObserverText(0), "");
    EXPECT_STREQ(BandText(200), "") << "a code not in the table";
    EXPECT_EQ(BandCodeCount(), 3);
    EXPECT_EQ(ObserverCodeCount(), 2);

    ClearMarkTables();
    EXPECT_EQ(BandCodeCount(), 0);
    // V had code 2 before the clearing, after "Vis."; now it is the first text seen and gets 1.
    EXPECT_EQ(MarksOf("2456527.5,11.5,,,V,XYZ\n").band, 1) << "each load begins with empty tables";
}

// A table holds 255 bands and 65535 observers; beyond that, and for a text longer than is kept,
// the observation keeps none.
TEST_F(MarksTest, CodesBeyondATablesRoomAreNone) {
    for (int k = 1; k <= 255; ++k) ASSERT_EQ(MarksOf("1,2,,,B" + std::to_string(k) + ",\n").band, k);
    EXPECT_EQ(MarksOf("1,2,,,Bfull,\n").band, 0);
    EXPECT_EQ(MarksOf("1,2,,,B7,\n").band, 7) << "a band seen before keeps its code";
    // The band table is already full and V is not in it, yet observers still get codes: the two
    // tables fill independently.
    for (int k = 1; k <= 65535; ++k) ASSERT_EQ(MarksOf("1,2,,,V,O" + std::to_string(k) + "\n").observer, k);
    EXPECT_EQ(MarksOf("1,2,,,V,Ofull\n").observer, 0);
    EXPECT_EQ(MarksOf("1,2,,,V," + std::string(KeptFieldLength + 1, 'A') + "\n").observer, 0);
}

}  // namespace
