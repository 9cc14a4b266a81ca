#include "startup/startup.h"
#include "window/view_picture.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "draw/gl.h"
#include "files/png_writer.h"
#include "window/platform.h"
#include "window/status_title.h"
#include "window/view.h"
#include "window/window_core.h"

std::string FirstFreeViewName(const std::string& filePrefix) {
    for (unsigned long number = 1;; ++number) {
        std::string name = filePrefix + "view_" + std::to_string(number) + ".png";
        std::error_code error;
        // The link itself, not what it points to: a link to nothing still holds the name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, error))) return name;
    }
}

std::vector<unsigned char> ReadBackBuffer(int width, int height) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> bottomUp(rowBytes * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    for (int row = 0; row < height; ++row) {
        std::memcpy(&topDown[static_cast<std::size_t>(row) * rowBytes],
                    &bottomUp[static_cast<std::size_t>(height - 1 - row) * rowBytes], rowBytes);
    }
    return topDown;
}

void SaveViewPicture() {
    const std::string name = FirstFreeViewName(StarFilePrefix());
    const WindowView& view = CurrentView();
    DrawFrame();
    std::vector<unsigned char> rgb = ReadBackBuffer(view.clientWidth, view.clientHeight);
    PresentFrame();
    glFinish();
    std::string reason;
    std::string status = WritePngFile(name, rgb, view.clientWidth, view.clientHeight, false, reason)
                             ? "Saved " + name
                             : "Could not save " + name + ": " + reason;
    ShowStatusTitle(status.c_str());
}
