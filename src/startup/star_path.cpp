#include "startup/star_path.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "data/line_channel.h"
#include "startup/command_line.h"

namespace {

// Where a path's folder ends: Windows also takes "/" and a drive ("C:SS_Cyg_2").
#ifdef _WIN32
constexpr char FolderSeparators[] = "\\/:";
#else
constexpr char FolderSeparators[] = "/";
#endif

// A regular file the line channel can open by its name: a FIFO, a device or a folder is none, as
// none of them is a file the loader reads.
bool IsRegularFile(const std::string& path) {
    if (path.empty() || path.size() >= static_cast<std::size_t>(ChannelBufferSize)) return false;
#ifdef _WIN32
    struct _stat64 status {};
    return _stat64(path.c_str(), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
#else
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
#endif
}

// The length of `name` less a final "_" and digits, or 0 when it does not end so (or is no more).
std::size_t LengthLessNumber(const std::string& name) {
    const std::size_t underscore = name.rfind('_');
    if (underscore == std::string::npos || underscore == 0 || underscore + 1 == name.size()) return 0;
    if (name.find_first_not_of("0123456789", underscore + 1) != std::string::npos) return 0;
    return underscore;
}

bool IsDelimiter(char c) { return std::strchr(CommandLineDelimiters, c) != nullptr && c != '\0'; }

// The ends of the leading parts of `text` that end before a run of delimiters or at its end,
// shortest first.
std::vector<std::size_t> PartEnds(const std::string& text) {
    std::vector<std::size_t> ends;
    for (std::size_t end = 1; end <= text.size(); ++end) {
        if (!IsDelimiter(text[end - 1]) && (end == text.size() || IsDelimiter(text[end]))) ends.push_back(end);
    }
    return ends;
}

}  // namespace

bool FindStarAt(const std::string& path, StarFiles& star) {
    if (IsRegularFile(path + "_1")) {
        star = StarFiles{"", path, ""};
        return true;
    }
    if (!IsRegularFile(path)) return false;
    const std::size_t nameAt = path.find_last_of(FolderSeparators) + 1;  // 0 without a folder
    const std::string folder = path.substr(0, nameAt);
    const std::string name = path.substr(nameAt);
    if (const std::size_t length = LengthLessNumber(name)) {
        star = StarFiles{folder, name.substr(0, length), ""};
    } else {
        star = StarFiles{folder, name, path};
    }
    return true;
}

bool FindStarPath(const std::string& text, StarFiles& star, std::string& rest) {
    const std::size_t closingQuote = text.size() > 1 && text[0] == '"' ? text.find('"', 1) : std::string::npos;
    if (closingQuote != std::string::npos && FindStarAt(text.substr(1, closingQuote - 1), star)) {
        rest = text.substr(closingQuote + 1);
        return true;
    }
    const std::vector<std::size_t> ends = PartEnds(text);
    for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
        // A part longer than any file name the loader opens names nothing.
        if (*end >= static_cast<std::size_t>(ChannelBufferSize)) continue;
        if (FindStarAt(text.substr(0, *end), star)) {
            rest = text.substr(*end);
            return true;
        }
    }
    return false;
}
