// The Linux program's window icon as a window manager reads it: _NET_WM_ICON holds the 16, 32, 48,
// 64 and 128 pixel pictures of the icon, each with the very pixels of the PNG file that the
// packages install into the hicolor theme. (The Windows programs show the standard application
// icon on their windows, so this file is left out of their runs.)
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"

namespace {

struct IconPicture {
    unsigned long width = 0, height = 0;
    std::vector<std::uint32_t> argb;  // top row first
};

// The pictures of the window's _NET_WM_ICON in the order it holds them, each its width, its height
// and its pixels; `whole` says whether the items ended exactly after the last picture.
std::vector<IconPicture> ReadWindowIcon(Display* display, Window window, bool& whole) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<IconPicture> pictures;
    whole = false;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1L << 24, False,
                           XA_CARDINAL, &type, &format, &count, &remaining, &data) != Success || data == nullptr)
        return pictures;
    // Xlib hands the 32-bit items over as longs.
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    unsigned long at = 0;
    while (format == 32 && remaining == 0 && at + 2 <= count) {
        IconPicture picture{items[at], items[at + 1], {}};
        at += 2;
        if (picture.width == 0 || picture.height == 0 || picture.width * picture.height > count - at) break;
        for (unsigned long i = 0; i < picture.width * picture.height; ++i)
            picture.argb.push_back(static_cast<std::uint32_t>(items[at + i]));
        at += picture.width * picture.height;
        pictures.push_back(picture);
    }
    whole = format == 32 && remaining == 0 && at == count;
    XFree(data);
    return pictures;
}

TEST(WindowIcon, HoldsTheInstalledPicturesOfFiveSizes) {
    e2e::ProgramRun run("window-icon", {{"alfOri_1", e2e::DataFolder() + "/alfOri_1"}}, "Filter=V alfOri");
    ASSERT_TRUE(run.WaitForWindow());
    bool whole = false;
    std::vector<IconPicture> pictures = ReadWindowIcon(e2e::SharedDisplay(), run.window(), whole);
    EXPECT_TRUE(whole) << "_NET_WM_ICON is not a sequence of whole pictures";
    std::vector<unsigned long> sizes;
    for (const IconPicture& picture : pictures) sizes.push_back(picture.width);
    EXPECT_EQ(sizes, (std::vector<unsigned long>{16, 32, 48, 64, 128}));
    for (const IconPicture& picture : pictures) {
        const std::string file = std::string(LUMICURVE_ICON_FOLDER) + "/lumicurve-" + std::to_string(picture.width) + ".png";
        int width = 0, height = 0;
        std::vector<std::uint32_t> expected = ReadPngArgb(file, width, height);
        ASSERT_EQ(static_cast<unsigned long>(width), picture.width) << file;
        ASSERT_EQ(static_cast<unsigned long>(height), picture.height) << file;
        std::size_t differing = 0, first = 0;
        for (std::size_t i = expected.size(); i-- > 0;)
            if (picture.argb[i] != expected[i]) {
                ++differing;
                first = i;
            }
        EXPECT_EQ(differing, 0u) << picture.width << " x " << picture.height << ": pixel " << first << " is 0x"
                                 << std::hex << picture.argb[first] << " instead of 0x" << expected[first] << " of "
                                 << file;
    }
    run.Close();
    EXPECT_EQ(run.WaitForExit(), 0);
}

}  // namespace
