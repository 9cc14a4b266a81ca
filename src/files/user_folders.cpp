/*
 * Asks the system for the pictures folder and hands it on only if it exists as a directory,
 * otherwise settling for the home folder, which is not checked. Windows is asked through its
 * shell; elsewhere the user-dirs file is read whole and its text parsed separately, so the parsing
 * needs no file.
 */
#include "files/user_folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#endif

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and one set to nothing look the same to the callers.
    return value != nullptr ? value : "";
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    // With the error code, a path that cannot be examined counts as no folder instead of throwing.
    return !path.empty() && std::filesystem::is_directory(path, error);
}

#ifdef _WIN32

// The known folder in the program's code page, as the other file names are; empty when it has no
// name there.
std::string KnownPicturesFolder() {
    PWSTR wide = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &wide))) {
        BOOL lossy = FALSE;
        const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, &lossy);
        // The count includes the terminating null, so 1 means an empty path.
        if (bytes > 1 && !lossy) {
            folder.resize(static_cast<std::size_t>(bytes));
            WideCharToMultiByte(CP_ACP, 0, wide, -1, folder.data(), bytes, nullptr, nullptr);
            // Drops the null that the conversion wrote.
            folder.resize(static_cast<std::size_t>(bytes) - 1);
        }
    }
    CoTaskMemFree(wide);
    return folder;
}

#else

std::string UserDirsText(const std::string& home) {
    std::string config = Environment("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (config.empty()) return "";
    // A file that cannot be opened reads as empty text, which sets no folder.
    std::ifstream file(config + "/user-dirs.dirs");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

#endif

}  // namespace

std::string PicturesDirOfUserDirs(const std::string& text, const std::string& home) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    std::istringstream lines(text);
    std::string found;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        const std::size_t end = line.find('"', start + key.size());
        if (end == std::string::npos) continue;
        // For XDG_PICTURES_DIR="$HOME/Pictures" the key takes 18 characters and the closing quote
        // is at 32, leaving the 14 of $HOME/Pictures; with home /home/u that becomes
        // /home/u/Pictures.
        std::string value = line.substr(start + key.size(), end - start - key.size());
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        // The last setting holds, as when the file is sourced by a shell.
        found = !value.empty() && value[0] == '/' ? value : "";
    }
    return found;
}

std::string UserPicturesFolder() {
#ifdef _WIN32
    const std::string known = KnownPicturesFolder();
    if (IsFolder(known)) return known;
    return Environment("USERPROFILE");
#else
    const std::string home = Environment("HOME");
    const std::string pictures = PicturesDirOfUserDirs(UserDirsText(home), home);
    if (IsFolder(pictures)) return pictures;
    return home;
#endif
}
