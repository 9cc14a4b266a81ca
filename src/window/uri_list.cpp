/*
 * Finds the local path in a dropped URI list: the first URI is picked, its scheme and host are
 * checked, and what remains is unescaped. A failure at any step gives an empty string, and later
 * URIs are not tried.
 */
#include "window/uri_list.h"

#include <cctype>
#include <sstream>

namespace {

constexpr char FileScheme[] = "file:";
constexpr std::size_t FileSchemeLength = sizeof FileScheme - 1;

// The first line that is not empty and not a comment, without its line end.
std::string FirstUri(const std::string& uriList) {
    std::istringstream lines(uriList);
    for (std::string line; std::getline(lines, line);) {
        // getline stops at LF, so the CR of a CR LF is still there; lines ending in LF alone work
        // too.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') return line;
    }
    return "";
}

bool StartsWithFileScheme(const std::string& uri) {
    if (uri.size() < FileSchemeLength) return false;
    for (std::size_t i = 0; i < FileSchemeLength; ++i) {
        // The cast matters: tolower is undefined for a negative char, which a byte above 127 can
        // be.
        if (std::tolower(static_cast<unsigned char>(uri[i])) != FileScheme[i]) return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The bytes `escaped` stands for; false for a bad escape or an escaped NUL, which no path holds.
bool Unescape(const std::string& escaped, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            bytes += escaped[i];
            continue;
        }
        // Both digits must lie inside the string, so "%4" at its end fails. "%41" gives 4 * 16 + 1
        // = 65, 'A'. Decoding is done once: "%2541" becomes "%41".
        const int high = i + 2 < escaped.size() ? HexValue(escaped[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(escaped[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) return false;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

}  // namespace

std::string FirstLocalFile(const std::string& uriList, const std::string& hostName) {
    const std::string uri = FirstUri(uriList);
    if (!StartsWithFileScheme(uri)) return "";
    std::string path = uri.substr(FileSchemeLength);
    // "file://HOST/path"; "file:/path" has no host.
    if (path.compare(0, 2, "//") == 0) {
        // In "///home/me" the slash is found at 2, so the host is empty and "/home/me" remains.
        const std::size_t slash = path.find('/', 2);
        if (slash == std::string::npos) return "";
        const std::string host = path.substr(2, slash - 2);
        if (!host.empty() && host != "localhost" && host != hostName) return "";
        path = path.substr(slash);
    }
    if (path.empty() || path[0] != '/') return "";
    // Unescaping comes last, so an escaped slash cannot end the host or begin the path. After a
    // failure `bytes` may hold a part, which is dropped.
    std::string bytes;
    return Unescape(path, bytes) ? bytes : "";
}
