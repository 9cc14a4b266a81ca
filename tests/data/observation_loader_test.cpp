/*
 * Writes small observation files into a temporary folder, runs the loader on them and compares
 * what it leaves in the PlotState and the array pool with values worked out by hand. Most tests
 * write files named by a prefix and a number, call LoadFrom with prefix and band, then read the
 * series back through StoredSeries, which relies on the bounds in seriesStart. The pool belongs to
 * the whole program and not to one PlotState, so stored values have to be copied out before the
 * next load. The first series may be reversed by a rule that depends on the build, so tests of
 * order use input that gives one result under both rules, compute the expected order from the
 * rule, or look at the second file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "data/array_pool.h"
#include "data/calendar.h"
#include "data/julian_date.h"
#include "data/observation_loader.h"
#include "support/test_files.h"

namespace {

// A comma-separated export line: JD, magnitude, uncertainty, an empty HQ uncertainty, band, observer.
std::string ExportLine(const std::string& jd, const std::string& magnitude, const std::string& band) {
    // The empty field after 0.01 puts the band in the fifth place: "B" gives
    // "2456527.1,11.2,0.01,,B,OBS". With five commas the line is judged by its band column and not
    // by the pattern rule for other lines.
    return jd + "," + magnitude + ",0.01,," + band + ",OBS\n";
}

TEST(LoadObservations, SetsItsDefaultsAndReportsAMissingFirstFile) {
    // Each 9 below differs from the value expected after the load, so a default that the loader
    // failed to write would show up instead of passing as a leftover zero.
    TempFolder folder;
    PlotState state{};
    state.animationStep = 9;
    state.joinGap[0] = state.joinGap[1] = 9;
    state.animationHalfWidth = 9;
    state.cornerPending = state.animationState = state.stepLevel = state.curveColour = 9;
    state.timerPeriod = state.timerShift = 9;
    state.panIdle = state.shiftSelect = state.lastToggleKey = 9;
    state.seriesCount = state.seriesStart[1] = 9;
    std::snprintf(state.filePrefix, sizeof state.filePrefix, "%s", folder.Prefix("Nothing").c_str());
    // The pool outlives each test, so it is emptied here; otherwise an earlier load in the same
    // process could have left vertex capacity, and the check for 0 below would depend on the order
    // of tests.
    ResetPoolForTests();

    EXPECT_EQ(LoadObservations(state), 0);
    EXPECT_EQ(state.animationStep, 0.002);
    EXPECT_EQ(state.joinGap[0], 0.04);
    EXPECT_EQ(state.joinGap[1], 3.0);
    EXPECT_EQ(state.animationHalfWidth, -1.0);
    EXPECT_EQ(state.cornerPending, 0);
    EXPECT_EQ(state.animationState, AnimOff);
    EXPECT_EQ(state.timerPeriod, -1);
    EXPECT_EQ(state.timerShift, 3);
    EXPECT_EQ(state.stepLevel, 0);
    EXPECT_EQ(state.panIdle, 1);
    EXPECT_EQ(state.curveColour, 4);
    EXPECT_EQ(state.shiftSelect, 0);
    EXPECT_EQ(state.lastToggleKey, 0);
    EXPECT_EQ(state.seriesCount, 0);
    EXPECT_EQ(state.seriesStart[1], 0);
    EXPECT_EQ(state.pointCount, 0);
    EXPECT_EQ(state.visibleCount, 0);
    EXPECT_EQ(state.timeBase, 0);
    EXPECT_EQ(state.magnitudeBase, 0);
    EXPECT_EQ(state.vertexBase, 0);
    EXPECT_EQ(PoolCapacity(VertexScratch), 0) << "nothing is sized for an empty load";
    // The loader builds each file name in filePrefix itself, so after a failed load the field
    // holds the prefix with "1" appended. A caller that loads again has to set the prefix anew.
    EXPECT_STREQ(state.filePrefix, folder.Prefix("Nothing").append("1").c_str());
}

TEST(LoadObservations, ReferenceDateGivesTheTimeShift) {
    EXPECT_STREQ(ReferenceDate, "21/08/2013");
    TempFolder folder;
    folder.Write("S_1", ExportLine("2456527.12345", "11.2", "B"));
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "B"), 1);
    ASSERT_EQ(state.pointCount, 1);
    // 22 August 2013 at 14:57:46 UT: day 41507 and 0.62345 of a day.
    EXPECT_DOUBLE_EQ(*PoolDouble(state.timeBase), 41507.62345);
    // The comparison is exact where the one above allows a few units in the last place: the stored
    // time must be the field without its leading "24", less 15019.5 in a single subtraction. That
    // constant is 56525.5 - 41506, the reference date in both counts.
    EXPECT_EQ(*PoolDouble(state.timeBase), 56527.12345 - 15019.5);
    EXPECT_EQ(*PoolDouble(state.magnitudeBase), 11.2);
}

TEST(LoadObservations, BandChoosesLinesOfTheFirstFileOnly) {
    TempFolder folder;
    folder.Write("S_1", ExportLine("2456527.1", "11.2", "B") + ExportLine("2456527.2", "11.3", "V") +
                            ExportLine("2456527.3", "11.4", "Vis.") + ExportLine("2456527.4", "11.5", "BB"));
    folder.Write("S_2", ExportLine("2456528.1", "12.2", "B") + ExportLine("2456528.2", "12.3", "V"));
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "B"), 1);
    // "BB" in the first file must not pass for "B", and the second file keeps its V line although
    // the band is B.
    EXPECT_EQ(StoredSeries(state, 1), (std::vector<Observation>{{Shifted(56527.1), 11.2}}));
    EXPECT_EQ(StoredSeries(state, 2), (std::vector<Observation>{{Shifted(56528.1), 12.2}, {Shifted(56528.2), 12.3}}));

    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "Vis."), 1);
    EXPECT_EQ(StoredSeries(state, 1), (std::vector<Observation>{{Shifted(56527.3), 11.4}}));
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), ""), 1);
    // pointCount covers the first series alone: four here, while the two observations of the
    // second file are found through seriesStart.
    EXPECT_EQ(state.pointCount, 4) << "without a band every line of the first file counts";
}

// An export line is judged by its Band column alone: a Validation Flag "V" or a comment ",B," in a
// later field does not make it an observation of that band.
TEST(LoadObservations, BandOfAnExportLineIsItsFifthField) {
    TempFolder folder;
    folder.Write("S_1", "2456527.1,11.2,,,Vis.,OBS,,,,,,,,V,,,,S,,STD,,,,\n"
                        "2456527.2,11.3,,,U,OBS,,,,,a ,B, comment,,,V,,,,S,,STD,,,,\n"
                        "2456527.3,11.4,,,V,OBS,,,,,,,,Z,,,,S,,STD,,,,\n"
                        "2456527.4,11.5,,, V,OBS\n"
                        "2456527.5,11.6,,,V\n");
    PlotState state;
    // Five lines, two kept: the first has V only as its flag, the second only has it there too,
    // and the fourth has a blank before its V, which is compared as part of the field. The last
    // line shows that a band ended by the newline still counts in this form.
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "V"), 1);
    EXPECT_EQ(StoredSeries(state, 1),
              (std::vector<Observation>{{Shifted(56527.3), 11.4}, {Shifted(56527.5), 11.6}}));
    // B stands only inside a comment and Z only as a flag, so both loads accept no line. They
    // still return 1, because the result tells that the first file was read and not that anything
    // was kept.
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "B"), 1);
    EXPECT_EQ(state.pointCount, 0);
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "Z"), 1);
    EXPECT_EQ(state.pointCount, 0);
}

// Lines with fewer than four commas (blank- or tab-separated files) keep the two-pattern rule: the
// band as a whole field, between blanks or between commas, after the third delimiter counted from
// the third character, and exactly one of the two forms.
TEST(LoadObservations, BandOfOtherLinesIsAWholeFieldAfterTheThirdDelimiter) {
    TempFolder folder;
    // In "2456527.1 11.1 0.01 x B obs" the third delimiter is the blank after 0.01, so the B
    // behind x is found. In the second line the third delimiter is the blank after B itself, so
    // the search starts too late for it. The fourth line holds both " B " and ",B,", and a match
    // of both forms drops the line just as a match of neither does.
    folder.Write("S_1",
                 "2456527.1 11.1 0.01 x B obs\n"   // kept
                 "2456527.2 11.2 B x y\n"          // B before the third delimiter
                 "2456527.3 11.3 0.01 x BV obs\n"  // not a whole field
                 "2456527.4 11.4 0.01 x B ,B,\n"   // both patterns
                 "2456527.5\t11.5\t0.01\tx\tB\tobs\n"  // tabs are blanks by now: kept
                 "2456527.6 11.6 0.01 x ,B, y\n"   // kept, comma pattern
                 "2456527.7 11.7 0.01 x B\n"       // the newline is no blank: dropped
                 "2456527.8 11.8\n");              // fewer than three delimiters
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "B"), 1);
    EXPECT_EQ(StoredSeries(state, 1), (std::vector<Observation>{{Shifted(56527.1), 11.1},
                                                                {Shifted(56527.5), 11.5},
                                                                {Shifted(56527.6), 11.6}}));
}

TEST(LoadObservations, SkipRulesAndFainterThanValues) {
    TempFolder folder;
    // Of these eight lines one survives. Its "<" is taken off and 12.5 stored as an ordinary
    // magnitude; in the last line nothing is left to scan after the mark, so no observation
    // arises.
    folder.Write("S_1", "\xEF\xBB\xBFJD,Magnitude,Uncertainty,HQuncertainty,Band\n"
                        "/ 2456527.1,11.1\n"
                        "24 J56527.2 11.2\n"
                        "2456527.3,<12.5,,,Vis.,OBS\n"
                        "ab\n"
                        "\n"
                        "2456527.4\n"
                        "2456527.5,<,,,\n");
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), ""), 1);
    EXPECT_EQ(StoredSeries(state, 1), (std::vector<Observation>{{Shifted(56527.3), 12.5}}));
}

TEST(LoadObservations, TwoFilesGiveTheirSeriesAndSizeThePool) {
    TempFolder folder;
    folder.Write("S_1", "2456527.1 11.1\n2456527.2 11.2\n2456527.3 11.3\n");
    folder.Write("S_2", "2456528.1 12.1\n2456528.2 12.2\n2456528.3 12.3\n2456528.4 12.4\n");
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "B"), 1);
    // seriesStart[n] is the index of the first observation of series n in the common columns, and
    // seriesStart[n + 1] is one past its last. An empty first series therefore still counts as a
    // series and gives the starts 0, 0, 4; without the band they become 0, 3, 7.
    EXPECT_EQ(state.seriesCount, 2);
    EXPECT_EQ(state.seriesStart[1], 0);
    EXPECT_EQ(state.seriesStart[2], 0) << "no B in file 1";
    EXPECT_EQ(state.seriesStart[3], 4);

    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), ""), 1);
    EXPECT_EQ(state.seriesCount, 2);
    EXPECT_EQ(state.seriesStart[1], 0);
    EXPECT_EQ(state.seriesStart[2], 3);
    EXPECT_EQ(state.seriesStart[3], 7);
    EXPECT_EQ(state.pointCount, 3);
    EXPECT_EQ(state.visibleCount, 3);
    EXPECT_EQ(state.visibleFirst, 0);
    EXPECT_EQ(PoolCapacity(ObservationColumns), 37);
    EXPECT_EQ(PoolCapacity(VertexScratch), 3 + 32)
        << "one request for the composition's three vertices, whatever the observations";
    // A request for one element fits the present capacity, so it hands back the arrays already in
    // place. This shows that the bases kept in the state are the pool's own and have not gone
    // stale while the pool grew.
    PoolIndex second = 0;
    EXPECT_EQ(RequestArray(1, ObservationColumns, second), state.timeBase);
    EXPECT_EQ(second, state.magnitudeBase);
    EXPECT_EQ(RequestArray(1, VertexScratch, second), state.vertexBase);
    EXPECT_EQ(StoredSeries(state, 2)[3], (Observation{Shifted(56528.4), 12.4}));
}

// One export read alone: the band as for file 1, and no numbered file beside it, though there are.
TEST(LoadSingleExport, ReadsTheFileAloneAsTheFirstSeries) {
    TempFolder folder;
    fs::create_directory(folder.path() / "my data");
    folder.Write("my data/export.txt", "2456527.1,11.1,,,B\n2456527.2,11.2,,,V\n2456527.3,11.3,,,B\n");
    // These two names are what appending 1 and 2 to the path would give. If the single load went
    // on to numbered files as LoadObservations does, seriesCount would be more than 1.
    folder.Write("my data/export.txt1", "2456528.1,12.1,,,B\n");
    folder.Write("my data/export.txt2", "2456528.2,12.2,,,B\n");
    PlotState state{};
    std::snprintf(state.filePrefix, sizeof state.filePrefix, "%s", "kept_");
    std::strcpy(state.bandName, "B");
    ASSERT_EQ(LoadSingleExport(state, folder.File("my data/export.txt").c_str(), LoadChoices{}), 1);
    EXPECT_EQ(state.seriesCount, 1);
    EXPECT_EQ(state.pointCount, 2);
    EXPECT_EQ(StoredSeries(state, 1), (std::vector<Observation>{{Shifted(56527.1), 11.1}, {Shifted(56527.3), 11.3}}));
    // Unlike a load by prefix, which leaves the last name tried in this field, the single load
    // takes its path as an argument and leaves the prefix as it was.
    EXPECT_STREQ(state.filePrefix, "kept_");
    EXPECT_EQ(state.animationStep, 0.002) << "the viewing defaults, as every load sets them";

    state.bandName[0] = '\0';
    ASSERT_EQ(LoadSingleExport(state, folder.File("my data/export.txt").c_str(), LoadChoices{}), 1);
    // Only the count is checked, since a rising file without a band is reversed in one build and
    // left alone in the other.
    EXPECT_EQ(state.pointCount, 3);

    state = PlotState{};
    EXPECT_EQ(LoadSingleExport(state, folder.File("my data/missing.txt").c_str(), LoadChoices{}), 0);
    EXPECT_EQ(state.seriesCount, 0);
    EXPECT_EQ(state.pointCount, 0);
}

TEST(ShouldReverseFirstSeries, BothRules) {
    using Rule = FirstSeriesOrder;
    // Under ReverseWithoutBand the two times have no influence: the lack of a band alone decides.
    // Under ReverseWhenDescending the band has none, and the comparison is strict, so equal times
    // leave the series as it is.
    EXPECT_TRUE(ShouldReverseFirstSeries(Rule::ReverseWithoutBand, false, 1.0, 2.0));
    EXPECT_TRUE(ShouldReverseFirstSeries(Rule::ReverseWithoutBand, false, 2.0, 1.0));
    EXPECT_FALSE(ShouldReverseFirstSeries(Rule::ReverseWithoutBand, true, 2.0, 1.0));
    EXPECT_FALSE(ShouldReverseFirstSeries(Rule::ReverseWithoutBand, true, 1.0, 2.0));
    EXPECT_TRUE(ShouldReverseFirstSeries(Rule::ReverseWhenDescending, false, 2.0, 1.0));
    EXPECT_TRUE(ShouldReverseFirstSeries(Rule::ReverseWhenDescending, true, 2.0, 1.0));
    EXPECT_FALSE(ShouldReverseFirstSeries(Rule::ReverseWhenDescending, false, 1.0, 2.0));
    EXPECT_FALSE(ShouldReverseFirstSeries(Rule::ReverseWhenDescending, true, 1.0, 1.0));
}

#if LUMICURVE_EXPECTED_POOL_INDEX_BYTES == 4
// The loader tests below take their expectation from BuildFirstSeriesOrder and would follow it to
// either value. This assertion ties the value to the size of the pool index, so a build with the
// wrong rule does not compile.
static_assert(BuildFirstSeriesOrder == FirstSeriesOrder::ReverseWithoutBand, "Lumicurve32 reverses without a band");
#else
static_assert(BuildFirstSeriesOrder == FirstSeriesOrder::ReverseWhenDescending, "64-bit programs reverse a descending file");
#endif

// The rule compiled into this program, through the loader: file 1 falling or rising, with and
// without a band. The second file is never reordered.
TEST(LoadObservations, PutsTheFirstSeriesInOrderByTheBuildsRule) {
    const std::vector<Observation> rising = {{Shifted(56527.1), 11.1}, {Shifted(56527.2), 11.2}, {Shifted(56527.3), 11.3}};
    const std::vector<Observation> falling(rising.rbegin(), rising.rend());
    // The second series falls on purpose: if either rule were applied to it, its order would
    // change and the comparison at the end of the loop would fail.
    const std::vector<Observation> second = {{Shifted(56529.2), 9.2}, {Shifted(56529.1), 9.1}};
    auto write = [](const std::vector<Observation>& series) {
        std::string text;
        for (const Observation& o : series) {
            char line[80];
            // Undoes the loader's shift: a stored time of 41507.6 plus 15019.5 is 56527.1, and the
            // literal "24" in front makes it the Julian Date 2456527.1. One decimal is enough, as
            // the series above have no finer times.
            std::snprintf(line, sizeof line, "24%.1f,%.1f,,,B\n", o.time - (41506 - 56525.5), o.magnitude);
            text += line;
        }
        return text;
    };
    const bool bandRule = BuildFirstSeriesOrder == FirstSeriesOrder::ReverseWithoutBand;
    struct Case {
        const std::vector<Observation>* file;
        const char* band;
        bool reversed;
    };
    // A falling file without a band is reversed by both rules, a rising one with a band by
    // neither. The other two rows tell the rules apart; in the last one the band rule turns a
    // rising file into a falling one.
    const Case cases[] = {
        {&falling, "B", !bandRule}, {&falling, "", true}, {&rising, "B", false}, {&rising, "", bandRule},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.Write("S_1", write(*c.file));
        folder.Write("S_2", write(second));
        PlotState state;
        ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), c.band), 1);
        std::vector<Observation> expected = *c.file;
        if (c.reversed) expected.assign(c.file->rbegin(), c.file->rend());
        EXPECT_EQ(StoredSeries(state, 1), expected) << (c.file == &rising ? "rising" : "falling") << " band '" << c.band << "'";
        EXPECT_EQ(StoredSeries(state, 2), second);
    }
}

TEST(LoadObservations, ReversesAnOddAndAnEvenCountWhole) {
    // The input falls and has no band, so it is reversed in every build. An odd count has a middle
    // element that stays in place, an even one has none, and 1 leaves nothing to swap. Each
    // magnitude equals its rank, so after the reversal position k must hold k + 1.
    for (int count : {1, 2, 5, 6}) {
        TempFolder folder;
        std::string text;
        for (int k = count; k > 0; --k) text += "2456527." + std::to_string(k) + " " + std::to_string(k) + "\n";
        folder.Write("S_1", text);
        PlotState state;
        ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), ""), 1);
        std::vector<Observation> stored = StoredSeries(state, 1);
        ASSERT_EQ(stored.size(), static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) {
            EXPECT_EQ(stored[static_cast<std::size_t>(k)].magnitude, k + 1) << count;
        }
    }
}

TEST(LoadObservations, ReadsAtMost1024FilesAndStopsAtTheFirstGap) {
    TempFolder folder;
    // One file more than the limit, each with one observation, so that seriesStart[n] is n - 1.
    // The end of the last series stands in seriesStart[1025], which means the array needs one
    // entry beyond the greatest series number.
    for (int n = 1; n <= 1025; ++n) folder.Write("S_" + std::to_string(n), "2456527.5 " + std::to_string(n) + "\n");
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), ""), 1);
    EXPECT_EQ(state.seriesCount, 1024);
    EXPECT_EQ(state.seriesStart[1025], 1024);
    EXPECT_EQ(StoredSeries(state, 1024), (std::vector<Observation>{{Shifted(56527.5), 1024}}));
    EXPECT_STREQ(state.filePrefix, folder.Prefix("S").append("1024").c_str()) << "the last name tried";

    // Files 4 and up still exist, so a count of 2 shows that the loader stops at the missing
    // number instead of skipping it. The state is reused, so the 1024 series of the load before
    // must not show through either.
    fs::remove(folder.path() / "S_3");
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), ""), 1);
    EXPECT_EQ(state.seriesCount, 2);
    EXPECT_EQ(state.seriesStart[3], 2);
}

TEST(LoadObservations, BareNumbersAreTheFileNamesOfAnEmptyPrefix) {
    TempFolder folder;
    folder.Write("1", "2456527.5 7.5\n");
    folder.Write("2", "2456527.5 8.5\n");
    fs::path before = fs::current_path();
    fs::current_path(folder.path());
    PlotState state;
    // EXPECT and not ASSERT: a failing ASSERT would leave the test before the old working
    // directory is restored, and later tests would run inside a folder that is about to be
    // removed.
    EXPECT_EQ(LoadFrom(state, "", ""), 1);
    fs::current_path(before);
    EXPECT_EQ(state.seriesCount, 2);
    EXPECT_EQ(state.pointCount, 1);
}

// Bad input: each file set with the result it must give. Nothing is stored from a value that does
// not scan or is not finite, and no read goes wrong.
struct BadFileCase {
    const char* name;
    std::vector<std::string> files;  // file 1, 2, ...; an empty entry leaves that number out
    const char* band;
    int32_t result;
    // Counts the files read, including those that gave no observation.
    int32_t seriesCount;
    std::vector<Observation> stored;  // all series
};

std::string Garbage() {
    // Bytes that cannot form a number: no digit, point, sign or letter of "inf"/"nan".
    std::string bytes;
    // The fixed seed gives the same 4000 bytes in every run. The alphabet includes the newline, so
    // the garbage falls into many lines and not a single one.
    std::mt19937 random(7);
    const std::string alphabet = "\x01\x02\x1b\x7f\x80\x9f\xa0\xc3\xe9\xff qwrtyzQWRTYZ,;:\t\r\n/";
    for (int k = 0; k < 4000; ++k) bytes += alphabet[random() % alphabet.size()];
    return bytes;
}

std::string LongCommentLine() {
    // The line starts with a good observation of 23 characters and grows by 16 at a time to 10007.
    // The repeated date 2456600.5 differs from the one at the start, so a later piece taken for a
    // line would be seen in the stored values.
    std::string line = "2456527.5,11.5,,,V,OBS,";
    while (line.size() < 10000) line += " 2456600.5 12.5,";  // every piece would scan as two numbers
    return line + "\n";
}

std::vector<BadFileCase> BadFileCases() {
    const std::string good = "2456527.5,11.5,,,V,OBS\n";
    const Observation goodObservation{Shifted(56527.5), 11.5};
    // The first case needs its explicit length of 37, since a plain literal would end at the first
    // NUL; writing the second NUL as \000 keeps the digit 2 after it out of the escape. Where one
    // file gives several observations that differ, they stand in file 2, because file 1 may be
    // reversed. Lines such as "  5.65275e4" have two blanks in the place of "24", and those two
    // characters are passed over before the time is scanned.
    return {
        {"NulBytes", {std::string("2456527.5,\0 11.5,,,V\n\0002456527.5,11.5\n", 37) + good}, "", 1, 1, {goodObservation}},
        {"BinaryGarbage", {Garbage() + "\n" + good}, "", 1, 1, {goodObservation}},
        {"BinaryGarbageWithBand", {Garbage()}, "V", 1, 1, {}},
        {"ByteOrderMarkBeforeTheHeader", {"\xEF\xBB\xBFJD,Magnitude,Uncertainty,HQuncertainty,Band\n" + good}, "V", 1, 1,
         {goodObservation}},
        {"HeaderWithoutBandIsNoObservation", {"JD,Magnitude,Uncertainty,HQuncertainty,Band\n" + good}, "", 1, 1,
         {goodObservation}},
        {"LineOf10000Characters", {LongCommentLine() + good}, "", 1, 1, {goodObservation, goodObservation}},
        {"EmptyFile", {""}, "", 1, 1, {}},
        {"FileOneWithoutAcceptedLine", {"JD,Magnitude\n", good}, "V", 1, 2, {goodObservation}},
        {"Files1And2And4", {good, good, "", good}, "", 1, 2, {goodObservation, goodObservation}},
        {"LeadingPlus", {"  +56527.5,+11.5,,,V\n"}, "", 1, 1, {goodObservation}},
        {"TrailingColon", {"2456527.5:,12.5:,,,V\n"}, "", 1, 1, {{Shifted(56527.5), 12.5}}},
        {"Exponent", {"  5.65275e4,1.25E+1,,,V\n"}, "", 1, 1, {{Shifted(56527.5), 12.5}}},
        {"NoneNanInfAndEmpty",
         {"2456527.5,None,,,V\n2456527.5,nan,,,V\n2456527.5,inf,,,V\n2456527.5,,,,V\nNaN,11.5\n2456527.5,1e999\n"}, "", 1,
         1, {}},
        {"EmptyMagnitudeTakesTheNextField", {"2456527.5,,0.01,,V\n"}, "", 1, 1, {{Shifted(56527.5), 0.01}}},
        // A field is a number only when the number fills it, apart from a leading "<" of the
        // magnitude and a trailing ":".
        {"SemicolonsAndDecimalCommas",
         {"JD;Magnitude;Uncertainty;HQuncertainty;Band;Observer Code\n"
          "2459945,5;0,52;0,01;;V;OBS;;;;;;;;Z\n2459945,25;0,3;;;Vis.;OBS\n2459946,75;1,1;;;Vis.;OBS\n"},
         "", 1, 1, {}},
        {"LettersOrMarksAfterTheNumber",
         {"2456527.5,9.6V,,,V\n2456527.5V,9.6,,,V\n2456527.5,9.6<,,,V\n2456527.5,9.6::,,,V\n2456527.5,1e,,,V\n"
          "2456527.5,1.5.2,,,V\n2456527.5,0x1p3,,,V\n2456527.5,<<9.6,,,V\n2456527.5;9.6,,,V\n2456527.5 9.6;\n" + good},
         "", 1, 1, {goodObservation}},
        {"NumbersThatFillTheirFields",  // in file 2, which no build reverses
         {"", "2456527.5,<9.6:,,,V\n2456527,9.6:\n  56527.5\t-0.5\n2456527.,.5\n2456527.5 9.6"},
         "", 1, 2,
         {{Shifted(56527.5), 9.6}, {Shifted(56527), 9.6}, {Shifted(56527.5), -0.5}, {Shifted(56527), 0.5},
          {Shifted(56527.5), 9.6}}},
        // A byte-order mark opens any file, with or without a header.
        {"ByteOrderMarkBeforeHeaderlessFiles", {"\xEF\xBB\xBF" + good, "\xEF\xBB\xBF" + good}, "V", 1, 2,
         {goodObservation, goodObservation}},
        {"ByteOrderMarkOnlyAtTheStartOfAFile", {good + "\xEF\xBB\xBF" + good}, "", 1, 1, {goodObservation}},
        // Two digits and a delimiter ahead of the time field are not the start of a Julian Date:
        // they are passed over as before, whatever digits they are.
        {"TwoDigitsAndABlankAheadOfTheTimeField", {"12 56527.5 11.5\n", "99,56527.5,11.5\n"}, "", 1, 2,
         {{Shifted(56527.5), 11.5}, {Shifted(56527.5), 11.5}}},
        {"ByteOrderMarkBeforeALineOfAnotherForm", {"\xEF\xBB\xBF" "2456527.5 11.5\n"}, "", 1, 1, {goodObservation}},
    };
}

// A line's time field is its Julian Date: before 2400000 (17/11/1858) as well as after, and the
// stored values of dates from 2400000 on are those of the field less its first two characters.
TEST(LoadObservations, JulianDatesOnBothSidesOf2400000) {
    struct Case {
        const char* jd;
        double stored;     // days since 31/12/1899 0 h UT
        const char* date;  // of the stored day
    };
    // The expected values repeat the loader's arithmetic because the comparison is exact:
    // 2456527.12345 - 2400000.0 need not equal 56527.12345 in the last bits. Dates before 2400000
    // become negative, as in 2396758.5 - 2400000 = -3241.5, and less 15019.5 that is -18261.
    const Case cases[] = {
        {"2400000.5", Shifted(0.5), "17/11/1858"},
        {"2400000", Shifted(0.0), "16/11/1858"},
        {"2399999.5", Shifted(2399999.5 - 2400000.0), "16/11/1858"},
        {"2399999.75", Shifted(2399999.75 - 2400000.0), "16/11/1858"},
        {"2396758.5", -18261.0, " 1/ 1/1850"},
        {"2396758.12345", Shifted(2396758.12345 - 2400000.0), "31/12/1849"},
        {"2299160.5", Shifted(2299160.5 - 2400000.0), "15/10/1582"},
        {"1721425.5", -693594.0, " 1/ 1/   1"},
        {"2415020.5", 1.0, " 1/ 1/1900"},
        {"2456527.12345", Shifted(56527.12345), "22/ 8/2013"},
        {"2415019.5:", 0.0, "31/12/1899"},
    };
    std::string file;
    for (const Case& c : cases) file += ExportLine(c.jd, "11.5", "Vis.");
    TempFolder folder;
    folder.Write("S_1", file);
    folder.Write("S_2", file);
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "Vis."), 1);
    // Eleven lines in each of two files make 22, so no date was refused in either. The values are
    // then read from series 2, which keeps the order of the table in every build; the ASSERT also
    // keeps the index below within the stored series.
    ASSERT_EQ(state.seriesStart[3], 2 * static_cast<int32_t>(std::size(cases)));
    std::vector<Observation> stored = StoredSeries(state, 2);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        EXPECT_EQ(stored[k], (Observation{c.stored, 11.5})) << c.jd;
        // Ten characters and the terminating NUL; day, month and year are padded with blanks, as
        // in " 1/ 1/   1".
        char date[11];
        // The floor matters for negative times: 2396758.12345 is stored as about -18261.37655,
        // which belongs to day -18262, 31/12/1849. A plain cast would cut toward zero and give
        // 1/1/1850.
        FormatDate(static_cast<DayNumber>(std::floor(stored[k].time)), date);
        EXPECT_STREQ(date, c.date) << c.jd;
    }
}

TEST(LoadObservations, BadFilesGiveTheirDefinedResult) {
    for (const BadFileCase& c : BadFileCases()) {
        TempFolder folder;
        for (std::size_t n = 0; n < c.files.size(); ++n) {
            // The first file is written even when its entry is empty, so those cases test an empty
            // file 1 and not a missing one, which would make the load return 0.
            if (c.files[n].empty() && n > 0) continue;
            folder.Write("S_" + std::to_string(n + 1), c.files[n]);
        }
        PlotState state;
        EXPECT_EQ(LoadFrom(state, folder.Prefix("S"), c.band), c.result) << c.name;
        EXPECT_EQ(state.seriesCount, c.seriesCount) << c.name;
        // The start entry after the last series is the total count, so the range covers the series
        // of all files in one comparison, and an observation too many in any of them shows up.
        EXPECT_EQ(StoredRange(state, 0, state.seriesStart[state.seriesCount + 1]), c.stored) << c.name;
    }
}

// Only the first piece of an over-long line is read as a line: later pieces never become
// observations, in the first file or any other, with or without a band.
TEST(LoadObservations, LaterPiecesOfALongLineAreNoObservations) {
    TempFolder folder;
    std::string longLine = LongCommentLine();
    folder.Write("S_1", longLine + longLine);
    std::string firstPiece = "24 56527.5 11.5";
    // Filled to exactly 256 characters, the first read ends just before "24 56600.5 12.5", so that
    // the tail looks like a complete line of its own. After its newline a new line begins, and
    // 56601.5 must be accepted again.
    firstPiece += std::string(256 - firstPiece.size(), ' ');
    folder.Write("S_2", firstPiece + "24 56600.5 12.5\n24 56601.5 13.5\n");
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "V"), 1);
    // One observation from each of the two long lines, although each holds hundreds of further
    // number pairs.
    EXPECT_EQ(state.pointCount, 2);
    EXPECT_EQ(StoredSeries(state, 2), (std::vector<Observation>{{Shifted(56527.5), 11.5}, {Shifted(56601.5), 13.5}}))
        << "the tail of the long line, which scans as two numbers, is no observation";
}

TEST(LoadObservations, CrLfFileLoadsAsItsLfTwin) {
    TempFolder folder;
    std::string lf = ReadWholeFile(std::string(LUMICURVE_FIXTURES) + "/alfOri_cut.csv");
    // Without this check a fixture that could not be read would give two empty files, which agree
    // with each other.
    ASSERT_FALSE(lf.empty());
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    folder.Write("Lf_1", lf);
    folder.Write("CrLf_1", crlf);
    for (const char* band : {"", "V", "Vis.", "U"}) {
        PlotState lfState, crlfState;
        ASSERT_EQ(LoadFrom(lfState, folder.Prefix("Lf"), band), 1);
        // Copied out before the second load, which writes its observations into the same pool.
        std::vector<Observation> fromLf = StoredSeries(lfState, 1);
        ASSERT_EQ(LoadFrom(crlfState, folder.Prefix("CrLf"), band), 1);
        EXPECT_EQ(StoredSeries(crlfState, 1), fromLf) << band;
        // Each band has to occur in the fixture; two empty series would be equal without showing
        // anything about line ends.
        EXPECT_FALSE(fromLf.empty()) << band;
    }
}

}  // namespace
