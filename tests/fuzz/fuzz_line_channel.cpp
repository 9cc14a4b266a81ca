// The line channel, reading a file that holds the input: every line handed back fits its buffer,
// is terminated within 254 columns, and the reads end. Then the input itself is given as a file
// name (from the scratch folder, where "lines" names the file just written): the channel opens what
// the text before its first blank or NUL names, as the loader and the start-up rely on.
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "data/line_channel.h"
#include "fuzz/fuzz_support.h"

namespace {

void RequireLinesFit(const std::string& path, std::size_t size) {
    std::string name = path;
    int32_t length = static_cast<int32_t>(name.size());
    Require(LineChannel(name.data(), length, ChannelOpenRead) == 0, "the written file opens");

    // A read consumes at least one byte until the end, so there are at most size + 1 reads.
    std::size_t reads = 0;
    for (;;) {
        char text[ChannelLineColumns + 1 + 16];
        std::memset(text, 0x7f, sizeof text);
        LineChannel(text, length, ChannelReadLine);
        if (length == 0) break;
        Require(++reads <= size + 1, "the reads end");
        Require(std::memchr(text, '\0', ChannelLineColumns + 1) != nullptr, "a line ends within 254 columns");
        for (std::size_t i = ChannelLineColumns + 1; i < sizeof text; ++i) {
            Require(text[i] == 0x7f, "nothing is written past the caller's 255 bytes");
        }
        Require(length >= 1 && length <= ChannelLineColumns + 8, "the column count is within its bounds");
    }
    LineChannel(name.data(), length, ChannelClose);
}

// The text given with `length` = its size: the name is what comes before the first blank or NUL;
// "STDIN" (the whole text up to its NUL) is standard input. A name of 260 characters or more is
// refused, a name of nothing that exists is refused, and a readable regular file opens. Whether a
// folder opens is left open: fopen opens one on Linux, and reading it ends at once. A device or a
// pipe is not tried, as opening one may wait.
void RequireNameRule(const uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::string name = text.substr(0, text.find_first_of(std::string(" \0", 2)));
    const bool standardInput = std::strcmp(text.c_str(), "STDIN") == 0;
    struct stat found {};
    const bool exists = name.size() < ChannelBufferSize && stat(name.c_str(), &found) == 0;
    if (!standardInput && exists && !S_ISREG(found.st_mode) && !S_ISDIR(found.st_mode)) return;

    int32_t length = static_cast<int32_t>(size);
    const int32_t refused = LineChannel(text.data(), length, ChannelOpenRead);
    LineChannel(text.data(), length, ChannelClose);
    if (standardInput) {
        Require(refused == 0, "\"STDIN\" opens standard input");
    } else if (name.size() >= ChannelBufferSize) {
        Require(refused == 1, "a name of 260 characters or more is refused");
    } else if (!exists) {
        Require(refused == 1, "a name of nothing is refused");
    } else if (S_ISREG(found.st_mode) && access(name.c_str(), R_OK) == 0) {
        Require(refused == 0, "a readable file opens by the name before the first blank or NUL");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Names are taken from the scratch folder, where "lines" is the file holding the input.
    static const bool entered = chdir(ScratchFolder().c_str()) == 0;
    Require(entered, "the scratch folder can be entered");
    const std::string path = ScratchFolder() + "/lines";
    WriteFile(path, reinterpret_cast<const char*>(data), size);
    RequireLinesFit(path, size);
    RequireNameRule(data, size);
    return 0;
}
