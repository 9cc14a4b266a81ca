// The start-up of a command line that names the star by a path, and of a file dropped onto the
// window: the title, what is read, where P saves, the options after the path, and a command line
// that names nothing by a path keeping its definition's message.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plot/view_options.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "support/program_reset.h"
#include "support/test_files.h"

#ifdef _WIN32
#include <direct.h>
#else
#include <sys/stat.h>
#endif

namespace {

const std::string Credits = " _ AAVSO data processed by TGAQ [Tolvan GASKE] _ X axis in UniversalTime";
const std::string MissingFile = "Please, create at least the file ";

// Three V observations and one B in file 1 of each star, one V observation in file 2.
const std::string FirstFile = "2459945.5,1.0,,,V\n2459946.5,1.1,,,V\n2459947.5,1.2,,,V\n2459948.5,1.3,,,B\n";
const std::string SecondFile = "2459945.7,1.4,,,V\n";

// A non-ASCII folder name as each program's file names spell it: UTF-8 on Linux, the ANSI code page
// (here Windows-1252) on Windows, written through the C library as the program reads it.
#ifdef _WIN32
const std::string Accented = "donn\xE9" "es";
#else
const std::string Accented = "donn\xC3\xA9" "es";
#endif

void WriteThroughCLibrary(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

class StartupPath : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramForTests();
        fs::create_directory(folder.path() / "my data");
        for (const char* star : {"my data/T_UMi", "SS_Cyg"}) {
            folder.Write(std::string(star) + "_1", FirstFile);
            folder.Write(std::string(star) + "_2", SecondFile);
        }
        folder.Write("my data/aavsodata_5f1c2e.txt", FirstFile);
        folder.Write("my data/aavsodata_5f1c2e.txt_2", SecondFile);  // never read: no star's file
        before = fs::current_path();
        fs::current_path(folder.path());
    }
    void TearDown() override {
        fs::current_path(before);
        ResetProgramForTests();
    }

    // Runs the start-up as the entry point does; returns the title.
    std::string Start(const std::string& commandLine) {
        ResetProgramForTests();
        std::snprintf(titleText, TitleTextSize, "%s", "Quillstar88");
        std::string text = commandLine;
        StartProgram(text.data());
        return titleText;
    }

    TempFolder folder;
    fs::path before;
};

TEST_F(StartupPath, APathNamesTheStarAndPSavesBesideItsFiles) {
    struct Case {
        const char* commandLine;
        std::string title;
        int32_t seriesCount;
        int32_t pointCount;
        const char* filePrefix;  // StarFilePrefix: where P saves
        std::size_t folderLength;
    } const cases[] = {
        {"Filter=V my data/T_UMi_2", "T_UMi" + Credits + " _ Filter = V", 2, 3, "my data/T_UMi_", 8},
        {"my data/T_UMi_1", "T_UMi" + Credits, 2, 4, "my data/T_UMi_", 8},
        {"Filter = V, my data/T_UMi", "my data/T_UMi" + Credits + " _ Filter = V", 2, 3, "my data/T_UMi_", 0},
        {"Filter=V \"my data/T_UMi_2\"", "T_UMi" + Credits + " _ Filter = V", 2, 3, "my data/T_UMi_", 8},
        {"Filter=V my data/aavsodata_5f1c2e.txt", "aavsodata_5f1c2e.txt" + Credits + " _ Filter = V", 1, 3,
         "my data/aavsodata_5f1c2e.txt_", 8},
        {"SS_Cyg_2", "SS_Cyg" + Credits, 2, 4, "SS_Cyg_", 0},
        // The definition's star names, read as before.
        {"Filter=V SS_Cyg", "SS_Cyg" + Credits + " _ Filter = V", 2, 3, "SS_Cyg_", 0},
        {"SS_Cyg Filter=B", "SS_Cyg" + Credits, 2, 4, "SS_Cyg_", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        EXPECT_EQ(Start(c.commandLine), c.title);
        EXPECT_EQ(plotState.seriesCount, c.seriesCount);
        EXPECT_EQ(plotState.pointCount, c.pointCount);
        EXPECT_STREQ(StarFilePrefix(), c.filePrefix);
        EXPECT_EQ(StarFolderLength(), c.folderLength);
        EXPECT_FALSE(StartupMessageShown());
    }
}

// A full path from another folder, and one through a folder whose name is not ASCII.
TEST_F(StartupPath, AFullPathAndANonAsciiFolder) {
    const std::string full = folder.File("my data/T_UMi_2");
    EXPECT_EQ(Start("Filter=V " + full), "T_UMi" + Credits + " _ Filter = V");
    EXPECT_EQ(std::string(StarFilePrefix()), full.substr(0, full.size() - 1));
    EXPECT_EQ(plotState.seriesCount, 2);

#ifdef _WIN32
    ASSERT_EQ(_mkdir(Accented.c_str()), 0);
#else
    ASSERT_EQ(mkdir(Accented.c_str(), 0755), 0);
#endif
    WriteThroughCLibrary(Accented + "/S\xC3\xA9_1", FirstFile);
    WriteThroughCLibrary(Accented + "/S\xC3\xA9_2", SecondFile);
    EXPECT_EQ(Start("Filter=V " + Accented + "/S\xC3\xA9_2"), "S\xC3\xA9" + Credits + " _ Filter = V");
    EXPECT_EQ(plotState.seriesCount, 2);
    EXPECT_EQ(std::string(StarFilePrefix()), Accented + "/S\xC3\xA9_");
}

// The words after the path are the options; the band option before it counts as before.
TEST_F(StartupPath, OptionsFollowThePathAndTheBandOptionPrecedesIt) {
    EXPECT_EQ(Start("Filter=V my data/T_UMi_2 Legend=on, Observer=ABC"), "T_UMi" + Credits + " _ Filter = V");
    EXPECT_TRUE(CurrentViewOptions().legend);
    EXPECT_EQ(CurrentViewOptions().observers, std::vector<std::string>{"ABC"});

    EXPECT_EQ(Start("Filter=V my data/T_UMi_2 Legend=off"), "Please, give \"Legend=on\" !");
    EXPECT_TRUE(OptionRefused());
    EXPECT_TRUE(StartupMessageShown());
    EXPECT_EQ(plotState.pointCount, 0) << "nothing is read after a refused option";

    EXPECT_EQ(Start("Filter=G my data/T_UMi_2"), "Please, give a known filter, \"Filter=B\" for instance !");
    EXPECT_EQ(Start("Filter my data/T_UMi_2"), "Please, give a filter, \"Filter=Visual\" for instance !");
    EXPECT_TRUE(StartupMessageShown());
}

// A path that names nothing keeps the definition's parse: the star is the first word.
TEST_F(StartupPath, APathThatNamesNothingGivesTheDefinitionsMessage) {
    struct Case {
        const char* commandLine;
        const char* title;
    } const cases[] = {
        {"my data/Nothing_2", "my_1 !"},
        {"Filter=V my data/Nothing_2 Legend=on", "my_1 !"},
        {"Filter=V my data", "my_1 !"},  // a folder
        {"Nothing_2", "Nothing_2_1 !"},
        {"\"my data/Nothing\"", "\"my_1 !"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Start(c.commandLine), MissingFile + c.title) << c.commandLine;
        EXPECT_TRUE(StartupMessageShown());
        EXPECT_EQ(StarFolderLength(), 0u);
    }
    // A file of a star whose file 1 is missing: the star is named, without its folder.
    fs::remove(folder.File("my data/T_UMi_1"));
    EXPECT_EQ(Start("my data/T_UMi_2"), MissingFile + "T_UMi_1 !");
}

// A star whose name reads like a message is a star all the same.
TEST_F(StartupPath, AStarNamedLikeAMessageIsNoMessage) {
    folder.Write("Please, create_1", FirstFile);
    EXPECT_EQ(Start("Please, create"), "Please, create" + Credits);
    EXPECT_FALSE(StartupMessageShown());
}

// A dropped file: its star, with the band option and the options of the command line; F5 then
// reads the dropped star, and a second drop replaces the first.
TEST_F(StartupPath, ADroppedFileStandsForTheCommandLinesStar) {
    Start("Filter=V SS_Cyg Legend=on");
    ReadDroppedStar(plotState, folder.File("my data/T_UMi_2").c_str());
    EXPECT_EQ(std::string(titleText), "T_UMi" + Credits + " _ Filter = V");
    EXPECT_EQ(plotState.pointCount, 3);
    EXPECT_EQ(plotState.seriesCount, 2);
    EXPECT_EQ(std::string(StarFilePrefix()), folder.File("my data/T_UMi_"));

    folder.Write("my data/T_UMi_1", FirstFile + "2459949.5,1.4,,,V\n");
    ReadStarAgain(plotState);
    EXPECT_EQ(std::string(titleText), "T_UMi" + Credits + " _ Filter = V");
    EXPECT_EQ(plotState.pointCount, 4) << "F5 reads the dropped star";

    ReadDroppedStar(plotState, folder.File("my data/aavsodata_5f1c2e.txt").c_str());
    EXPECT_EQ(std::string(titleText), "aavsodata_5f1c2e.txt" + Credits + " _ Filter = V");
    EXPECT_EQ(plotState.seriesCount, 1);

    // A new start forgets the drop.
    EXPECT_EQ(Start("Filter=V SS_Cyg"), "SS_Cyg" + Credits + " _ Filter = V");
    ReadStarAgain(plotState);
    EXPECT_EQ(std::string(titleText), "SS_Cyg" + Credits + " _ Filter = V");
}

TEST_F(StartupPath, ADroppedFolderOrMissingFileGivesTheMissingFileMessage) {
    Start("Filter=V SS_Cyg");
    for (const std::string& path : {folder.File("my data"), folder.File("my data/Nothing"), folder.File("Nothing_2")}) {
        ReadDroppedStar(plotState, path.c_str());
        EXPECT_EQ(std::string(titleText), (MissingFile + path + "_1 !").substr(0, TitleTextSize - 1));
        EXPECT_EQ(plotState.seriesCount, 0);
        EXPECT_TRUE(StartupMessageShown());
    }
    // A path longer than any file name: cut in the title and the prefix, never read.
    const std::string endless = folder.File(std::string(600, 'n'));
    ReadDroppedStar(plotState, endless.c_str());
    EXPECT_EQ(std::string(titleText), (MissingFile + endless).substr(0, TitleTextSize - 1));
    EXPECT_EQ(plotState.seriesCount, 0);
}

// A refused command line stays refused whatever is dropped: nothing is read from a guess.
TEST_F(StartupPath, ADropKeepsTheCommandLinesRefusal) {
    Start("Filter=G SS_Cyg");
    ReadDroppedStar(plotState, folder.File("my data/T_UMi_2").c_str());
    EXPECT_EQ(std::string(titleText), "Please, give a known filter, \"Filter=B\" for instance !");
    Start("Filter=V SS_Cyg Legend=off");
    ReadDroppedStar(plotState, folder.File("my data/T_UMi_2").c_str());
    EXPECT_EQ(std::string(titleText), "Please, give \"Legend=on\" !");
    EXPECT_EQ(plotState.pointCount, 0);
}

}  // namespace
