// The pictures folder of a user-dirs file, as xdg-user-dirs writes it and as a shell reads it.
#include <gtest/gtest.h>

#include <string>

#include "files/user_folders.h"

namespace {

// Runs PicturesDirOfUserDirs over a table of file contents, passed as text with a fixed home
// folder, so no real user-dirs file is touched. An empty result means that no usable setting was
// found, as for a comment, a relative folder or an unclosed quote. When the setting occurs twice,
// $HOME/A then $HOME/B, the answer is /home/ann/B.
TEST(PicturesDirOfUserDirs, TakesTheLastAbsoluteSettingWithHomeReplaced) {
    struct Case {
        const char* what;
        const char* text;
        const char* expected;
    } const cases[] = {
        {"as written", "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/ann/Bilder"},
        {"an absolute folder", "XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
        {"indented", "  XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ann/Pictures"},
        {"the last one holds", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/ann/B"},
        {"a comment", "# XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", ""},
        {"a relative folder", "XDG_PICTURES_DIR=\"Bilder\"\n", ""},
        {"no closing quote", "XDG_PICTURES_DIR=\"$HOME/Bilder\n", ""},
        {"another folder only", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"no file", "", ""},
    };
    // A mismatch is reported under its case's name and the remaining cases still run.
    for (const Case& c : cases) EXPECT_EQ(PicturesDirOfUserDirs(c.text, "/home/ann"), c.expected) << c.what;
}

}  // namespace
