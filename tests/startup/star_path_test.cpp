// The path rule: which star a path names (its folder, its name, or one file read alone), and which
// leading part of a command line is the path and which words after it are the options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/line_channel.h"
#include "startup/star_path.h"
#include "support/test_files.h"

namespace {

// Star files in a folder and a folder below it with a blank in its name, and files that are no
// star's or that only look like one.
class StarPath : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(folder.path() / "my data");
        fs::create_directory(folder.path() / "Folder_3");
        for (const char* name : {"SS_Cyg_1", "SS_Cyg_2", "my data/T_UMi_1", "my data/T_UMi_2", "aavsodata_5f1c2e.txt",
                                 "_2", "x_", "V_2a", "X_2", "X_2_1", "Only_7", "a,b_1"}) {
            folder.Write(name, "2459945.5,1.0,,,V\n");
        }
        before = fs::current_path();
        fs::current_path(folder.path());
    }
    void TearDown() override { fs::current_path(before); }

    TempFolder folder;
    fs::path before;
};

// Paths relative to the current folder, as a command line gives them.
TEST_F(StarPath, APathNamesAStarByItsFileOrByItsName) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;  // the star name the title shows
        bool single;       // the file is read alone
    } const cases[] = {
        {"SS_Cyg", "", "SS_Cyg", false},                // file 1 exists: the star named
        {"SS_Cyg_1", "", "SS_Cyg", false},              // a file of the star, whichever number
        {"SS_Cyg_2", "", "SS_Cyg", false},
        {"Only_7", "", "Only", false},                  // read from file 1 on, whether it exists or not
        {"my data/T_UMi_2", "my data/", "T_UMi", false},  // through a folder with a blank
        {"my data/T_UMi", "", "my data/T_UMi", false},  // a star named keeps its folder in its name
        {"aavsodata_5f1c2e.txt", "", "aavsodata_5f1c2e.txt", true},  // any other file, under its name
        {"_2", "", "_2", true},                         // no name before the number
        {"x_", "", "x_", true},                         // no number
        {"V_2a", "", "V_2a", true},                     // not all digits
        {"X_2", "", "X_2", false},                      // X_2_1 exists: the star X_2, not the file
        {"a,b", "", "a,b", false},                      // a comma in a star name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        StarFiles star;
        ASSERT_TRUE(FindStarAt(c.path, star));
        EXPECT_EQ(star.folder, c.folder);
        EXPECT_EQ(star.name, c.name);
        EXPECT_EQ(star.singleExport, c.single ? c.path : "");
    }
}

// A missing path, a folder (also one named as a star's file), a star without its file 1.
TEST_F(StarPath, AnythingButARegularFileOrAStarNamesNone) {
    std::vector<std::string> paths{"Nothing", "Nothing_2", "my data", "my data/", "Folder_3", "Folder", "T_UMi", ""};
#ifndef _WIN32
    // A file whose path is longer than any name the loader opens.
    const std::string deep = "my data/" + std::string(150, 'a') + "/" + std::string(150, 'b');
    fs::create_directories(deep);
    folder.Write(deep + "/S_2", "2459945.5,1.0,,,V\n");
    paths.push_back(deep + "/S_2");
#endif
    for (const std::string& path : paths) {
        StarFiles star;
        EXPECT_FALSE(FindStarAt(path, star)) << path;
    }
}

// Which part of the text is the path, and what is left for the options.
TEST_F(StarPath, TheLongestLeadingPartThatNamesAStarIsThePath) {
    struct Case {
        const char* text;  // the command line from the star name on
        const char* name;
        const char* rest;
    } const cases[] = {
        {"my data/T_UMi_2", "T_UMi", ""},
        {"my data/T_UMi_2 Legend=on", "T_UMi", " Legend=on"},
        {"my data/T_UMi_2,, Legend=on Errors=on", "T_UMi", ",, Legend=on Errors=on"},
        {"my data/T_UMi_2  ", "T_UMi", "  "},
        {"\"my data/T_UMi_2\" Legend=on", "T_UMi", " Legend=on"},
        {"\"my data/T_UMi\"", "my data/T_UMi", ""},
        {"\"SS_Cyg_2\"", "SS_Cyg", ""},
        // The first word alone, as the definition takes the star name.
        {"SS_Cyg Filter=B", "SS_Cyg", " Filter=B"},
        {"SS_Cyg_2 B V", "SS_Cyg", " B V"},
        {"a,b Legend=on", "a,b", " Legend=on"},
        {"a,b", "a,b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StarFiles star;
        std::string rest = "junk";
        ASSERT_TRUE(FindStarPath(c.text, star, rest));
        EXPECT_EQ(star.name, c.name);
        EXPECT_EQ(rest, c.rest);
    }
    for (const char* text : {"my data/Nothing_2", "my data", "Nothing at all", "\"my data/T_UMi_2", "\"\" SS"}) {
        StarFiles star;
        std::string rest;
        EXPECT_FALSE(FindStarPath(text, star, rest)) << text;
    }
}

#ifdef _WIN32
// Windows' own separators and a drive of its own.
TEST_F(StarPath, WindowsPathsTakeBackslashesAndADrive) {
    StarFiles star;
    ASSERT_TRUE(FindStarAt("my data\\T_UMi_2", star));
    EXPECT_EQ(star.folder, "my data\\");
    EXPECT_EQ(star.name, "T_UMi");
    const std::string drive = folder.path().string().substr(0, 2);  // "C:", the current folder's drive
    ASSERT_TRUE(FindStarAt(drive + "SS_Cyg_2", star));
    EXPECT_EQ(star.folder, drive);
    EXPECT_EQ(star.name, "SS_Cyg");
}
#endif

}  // namespace
