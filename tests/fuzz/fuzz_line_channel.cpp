// The line channel, reading a file that holds the input: every line handed back fits its buffer,
// is terminated within 254 columns, and the reads end.
#include <cstdint>
#include <cstring>
#include <string>

#include "data/line_channel.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string path = ScratchFolder() + "/lines";
    WriteFile(path, reinterpret_cast<const char*>(data), size);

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

    // A name of any length given to the channel is refused or opened, never copied past its buffer.
    std::string longName(reinterpret_cast<const char*>(data), size);
    longName.push_back('\0');
    length = static_cast<int32_t>(std::strlen(longName.c_str()));
    if (length >= ChannelBufferSize) Require(LineChannel(longName.data(), length, ChannelOpenRead) == 1, "a name of 260 characters or more is refused");
    return 0;
}
