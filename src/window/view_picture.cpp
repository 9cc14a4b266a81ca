#include "startup/startup.h"
#include "window/view_picture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "draw/gl.h"
#include "files/png_writer.h"
#include "files/safe_write.h"
#include "files/user_folders.h"
#include "window/platform.h"
#include "window/status_title.h"
#include "window/view.h"
#include "window/window_core.h"

namespace {

// The back buffer is read this many rows at a time, so that a huge window's picture is never held
// whole beside its file.
constexpr int RowsPerRead = 64;

// The frame in the back buffer, as a PNG file.
std::string EncodeBackBuffer(int width, int height) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> band;
    int bandFirst = 0, bandRows = 0;
    return EncodePng(width, height, [&](int y, unsigned char* row) {
        if (y >= bandFirst + bandRows) {
            bandFirst = y;
            bandRows = std::min(RowsPerRead, height - y);
            band = ReadBackBufferRows(width, height, bandFirst, bandRows);
        }
        std::memcpy(row, &band[static_cast<std::size_t>(y - bandFirst) * rowBytes], rowBytes);
    });
}

// The star's view names in `folder`: the star name of the file prefix, after its folder.
std::string PrefixIn(const std::string& folder, const std::string& filePrefix) {
    return (std::filesystem::path(folder) / std::filesystem::path(filePrefix).filename()).string();
}

// Writes the picture beside the star's files or, when it cannot be written there (a folder of the
// system's, a read-only medium), into the user's pictures folder. `name` is the file written or
// the last one tried.
bool WritePicture(const std::string& png, std::string& name, std::string& reason) {
    name = FirstFreeViewName(StarFilePrefix());
    if (WriteFileSafely(name, png, false, reason)) return true;
    const std::string pictures = UserPicturesFolder();
    if (pictures.empty()) return false;
    name = FirstFreeViewName(PrefixIn(pictures, StarFilePrefix()));
    return WriteFileSafely(name, png, false, reason);
}

}  // namespace

std::string FirstFreeViewName(const std::string& filePrefix) {
    for (unsigned long number = 1;; ++number) {
        std::string name = filePrefix + "view_" + std::to_string(number) + ".png";
        std::error_code error;
        // The link itself, not what it points to: a link to nothing still holds the name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, error))) return name;
    }
}

std::vector<unsigned char> ReadBackBufferRows(int width, int height, int firstRow, int rows) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> bottomUp(rowBytes * static_cast<std::size_t>(rows));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // GL counts rows from the bottom.
    glReadPixels(0, height - firstRow - rows, width, rows, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    for (int row = 0; row < rows; ++row) {
        std::memcpy(&topDown[static_cast<std::size_t>(row) * rowBytes],
                    &bottomUp[static_cast<std::size_t>(rows - 1 - row) * rowBytes], rowBytes);
    }
    return topDown;
}

std::vector<unsigned char> ReadBackBuffer(int width, int height) { return ReadBackBufferRows(width, height, 0, height); }

void SaveViewPicture() {
    const WindowView& view = CurrentView();
    DrawFrame();
    const std::string png = EncodeBackBuffer(view.clientWidth, view.clientHeight);
    PresentFrame();
    glFinish();
    std::string name, reason;
    const std::string status =
        WritePicture(png, name, reason) ? "Saved " + name : "Could not save " + name + ": " + reason;
    ShowStatusTitle(status.c_str());
}
