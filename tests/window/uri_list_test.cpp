// The first local file of a drop's text/uri-list, as the X11 viewer reads it.
#include <gtest/gtest.h>

#include <string>

#include "window/uri_list.h"

namespace {

TEST(UriList, TheFirstUriGivesTheLocalFileWithItsEscapesDecoded) {
    struct Case {
        const char* list;
        const char* path;  // empty: no local file
    } const cases[] = {
        {"file:///home/me/SS_Cyg_2\r\n", "/home/me/SS_Cyg_2"},
        {"file:///home/me/My%20Data/SS_Cyg_2", "/home/me/My Data/SS_Cyg_2"},  // no line end
        {"file:///tmp/donn%C3%A9es/a%2Cb%25", "/tmp/donn\xC3\xA9" "es/a,b%"},   // UTF-8 and escaped signs
        {"file:///tmp/a%2fb", "/tmp/a/b"},                                      // either case of hex digit
        {"file://localhost/tmp/x\r\n", "/tmp/x"},
        {"file://here/tmp/x\r\n", "/tmp/x"},                                   // this host's name
        {"FILE:/tmp/x\n", "/tmp/x"},                                           // no host, any case
        // Several files: the first; comments and empty lines before it do not count.
        {"# from a file manager\r\n\r\nfile:///tmp/first\r\nfile:///tmp/second\r\n", "/tmp/first"},
        // No local file first: nothing, even with one after it.
        {"https://www.aavso.org/data\r\nfile:///tmp/second\r\n", ""},
        {"file://elsewhere/tmp/x", ""},
        {"file://here", ""},
        {"file:relative/x", ""},
        {"file:///tmp/bad%2", ""},
        {"file:///tmp/bad%zz", ""},
        {"file:///tmp/nul%00name", ""},
        {"", ""},
        {"# only a comment\r\n", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstLocalFile(c.list, "here"), c.path) << c.list;
    }
}

}  // namespace
