// The line channel reads through a block buffer of its own rather than one fgets per line: a file
// is read in large blocks and cut into lines in memory, which is what makes loading a million
// observations fast. Each read still hands back exactly what fgets with a 257-byte buffer on a
// text-mode stream would: at most 256 characters, ending after the first newline, so a longer line
// comes back in pieces.
//
// Every stream is read as bytes and translated here as the Windows C runtime's text mode
// translates it, so that all three programs read a file alike: a carriage return directly before
// a line feed is dropped (also across block boundaries), a lone carriage return is an ordinary
// character, and a Ctrl-Z (0x1A) ends the input. A NUL byte is an ordinary character too: the
// length of a read is the number of bytes taken, not the string length, so a line that begins with
// NUL cannot pass for the end of input.
#include "data/line_channel.h"

#include <cstdio>
#include <cstring>

#include "base/block_sizes.h"

#include <fcntl.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr const char* ModeStrings[2] = {"rb", "w"};
constexpr int TabWidth = 8;
constexpr char EndOfFileMark = 0x1A;
constexpr std::size_t BlockSize = LineBlockBytes;

struct Channel {
    std::FILE* stream = nullptr;
    char name[ChannelBufferSize] = {};
    // The bytes read ahead from the stream, already translated: [blockStart, blockEnd) of `block`.
    char block[BlockSize] = {};
    std::size_t blockStart = 0;
    std::size_t blockEnd = 0;
    bool inputEnded = false;          // end of file, a read error or a Ctrl-Z: nothing more will come
    bool carriageReturnHeld = false;  // the last byte read was CR; whether it is dropped depends on the next
    bool lineContinues = false;
    int64_t fileBytes = 0;
};

Channel channel;

void ForgetReadAhead() {
    channel.blockStart = channel.blockEnd = 0;
    channel.inputEnded = false;
    channel.carriageReturnHeld = false;
    channel.lineContinues = false;
}

// Reads raw bytes into `out`. Standard input is read a line at a time so that an interactive reader
// gets each line as soon as it is typed; a file is read a block at a time.
std::size_t ReadRaw(char* out, std::size_t room) {
    if (channel.stream != stdin) return std::fread(out, 1, room, channel.stream);
    std::size_t n = 0;
    while (n < room) {
        int c = std::getc(stdin);
        if (c == EOF) break;
        out[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    return n;
}

// Appends the next raw bytes to the read-ahead, translated as text mode does. Returns false when
// nothing more can come.
bool Refill() {
    if (channel.inputEnded || channel.stream == nullptr) return false;
    if (channel.blockStart > 0) {
        std::memmove(channel.block, channel.block + channel.blockStart, channel.blockEnd - channel.blockStart);
        channel.blockEnd -= channel.blockStart;
        channel.blockStart = 0;
    }
    std::size_t start = channel.blockEnd;
    if (channel.carriageReturnHeld) channel.block[channel.blockEnd++] = '\r';
    std::size_t got = ReadRaw(channel.block + channel.blockEnd, BlockSize - channel.blockEnd);
    std::size_t rawEnd = channel.blockEnd + got;
    if (got == 0) channel.inputEnded = true;

    // Ctrl-Z ends the input where it stands.
    if (const void* mark = std::memchr(channel.block + start, EndOfFileMark, rawEnd - start)) {
        rawEnd = static_cast<std::size_t>(static_cast<const char*>(mark) - channel.block);
        channel.inputEnded = true;
    }
    // Each CR directly before an LF is dropped; a CR that ends the bytes read waits for the next
    // block unless the input has ended.
    channel.carriageReturnHeld = false;
    std::size_t out = start;
    std::size_t in = start;
    for (;;) {
        const void* found = std::memchr(channel.block + in, '\r', rawEnd - in);
        std::size_t stop = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - channel.block) : rawEnd;
        if (out != in) std::memmove(channel.block + out, channel.block + in, stop - in);
        out += stop - in;
        if (found == nullptr) break;
        in = stop + 1;
        if (in == rawEnd) {
            if (channel.inputEnded) channel.block[out++] = '\r';
            else channel.carriageReturnHeld = true;
            break;
        }
        if (channel.block[in] != '\n') channel.block[out++] = '\r';
    }
    channel.blockEnd = out;
    return true;
}

// Makes sure that the read-ahead holds a whole read: a newline within the first ChannelReadSize
// bytes, ChannelReadSize bytes, or everything up to the end of the input.
void FillForOneRead() {
    while (channel.blockEnd - channel.blockStart < static_cast<std::size_t>(ChannelReadSize) &&
           std::memchr(channel.block + channel.blockStart, '\n', channel.blockEnd - channel.blockStart) == nullptr) {
        if (!Refill()) return;
    }
}

bool MoreInputFollows() {
    while (channel.blockStart == channel.blockEnd) {
        if (!Refill()) return false;
    }
    return true;
}

// memcpy of `count` bytes in copies of 16: a plain memcpy of a line, whose length the compiler
// knows to be below 255, became a string instruction that cost more than the rest of the read.
// Nothing past `count` is written.
void CopyBytes(char* to, const char* from, std::size_t count) {
    constexpr std::size_t Piece = 16;
    if (count < Piece) {
        for (std::size_t k = 0; k < count; ++k) to[k] = from[k];
        return;
    }
    for (std::size_t k = 0; k + Piece <= count; k += Piece) std::memcpy(to + k, from + k, Piece);
    std::memcpy(to + count - Piece, from + count - Piece, Piece);
}

// The first newline of [line, line + window), or nullptr; `hasTab` tells whether a tab comes before
// it, or lies in the window when it holds no newline. One pass finds both, sixteen bytes at a time.
const char* FindLineEnd(const char* line, std::size_t window, bool& hasTab) {
    hasTab = false;
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i newlines = _mm_set1_epi8('\n');
    const __m128i tabs = _mm_set1_epi8('\t');
    for (; k + 16 <= window; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + k));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, newlines), _mm_cmpeq_epi8(bytes, tabs)));
        if (found != 0) {
            k += static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
            break;
        }
    }
#endif
    for (; k < window; ++k) {
        if (line[k] == '\n') return line + k;
        if (line[k] == '\t') {
            hasTab = true;
            return static_cast<const char*>(std::memchr(line + k, '\n', window - k));
        }
    }
    return nullptr;
}

// Copies `line` (`count` bytes, `hasTab` when a tab is among them) into `text` with tabs expanded to the next multiple of 8 columns and
// at most ChannelLineColumns columns; returns the column count, which after a cut includes the
// character or tab that did not fit.
int32_t ExpandLine(const char* line, std::size_t count, bool hasTab, char* text) {
    if (count == 1) {
        std::memcpy(text, " \n", 3);
        return 1;
    }
    if (!hasTab) {
        std::size_t kept = count <= ChannelLineColumns ? count : ChannelLineColumns;
        CopyBytes(text, line, kept);
        text[kept] = '\0';
        return static_cast<int32_t>(count <= ChannelLineColumns ? count : ChannelLineColumns + 1);
    }
    int32_t column = 0;
    int32_t written = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (line[k] == '\t') {
            int32_t width = TabWidth - column % TabWidth;
            column += width;
            if (column > ChannelLineColumns) break;
            std::memset(text + written, ' ', static_cast<std::size_t>(width));
        } else {
            ++column;
            if (column > ChannelLineColumns) break;
            text[written] = line[k];
        }
        written = column;
    }
    text[written] = '\0';
    return column;
}

// Opens `name` only when it is a regular file: a FIFO would hold the open or the reads until a
// writer comes, a device such as /dev/zero never ends, and a folder holds no lines, so each is a
// file that cannot be opened, as a missing one is. The descriptor itself is checked after the
// open, so that nothing can swap the file in between.
#ifdef _WIN32
std::FILE* OpenRegularFile(const char* name, int32_t mode) {
    std::FILE* stream = std::fopen(name, ModeStrings[mode - 1]);
    if (stream == nullptr) return nullptr;
    struct _stat64 status {};
    if (_fstat64(_fileno(stream), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}
#else
std::FILE* OpenRegularFile(const char* name, int32_t mode) {
    // Without O_NONBLOCK, opening a FIFO waits for its other end. O_TRUNC waits for the check.
    int flags = mode == ChannelOpenRead ? O_RDONLY : O_WRONLY | O_CREAT;
    int descriptor = open(name, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (!regular || fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0 ||
        (mode == ChannelOpenWrite && ftruncate(descriptor, 0) != 0)) {
        close(descriptor);
        return nullptr;
    }
    std::FILE* stream = fdopen(descriptor, ModeStrings[mode - 1]);
    if (stream == nullptr) close(descriptor);
    return stream;
}
#endif

// Opens the first `length` bytes of `name` (all of it, blanks too) as the stream; 1 when it cannot
// be opened.
int32_t OpenNamedFile(const char* name, std::size_t length, int32_t mode) {
    ForgetReadAhead();
    channel.fileBytes = 0;
    if (length >= static_cast<std::size_t>(ChannelBufferSize)) {
        channel.stream = nullptr;  // no name this long fits the buffer, nor opens
        return 1;
    }
    std::memcpy(channel.name, name, length);
    channel.name[length] = '\0';
    channel.stream = OpenRegularFile(channel.name, mode);
    if (channel.stream == nullptr) return 1;
    if (mode == ChannelOpenRead && std::fseek(channel.stream, 0, SEEK_END) == 0) {
        long end = std::ftell(channel.stream);
        channel.fileBytes = end > 0 ? end : 0;
        std::rewind(channel.stream);
    }
    return 0;
}

// Modes 1 and 2: the name ends before the first blank or after `length` characters.
int32_t OpenChannel(const char* text, int32_t length, int32_t mode) {
    if (std::strcmp(text, "STDIN") == 0) {
        ForgetReadAhead();
        channel.fileBytes = 0;
        channel.stream = stdin;
        return 0;
    }
    std::size_t n = 0;
    while (static_cast<int32_t>(n) < length && text[n] != '\0' && text[n] != ' ') ++n;
    return OpenNamedFile(text, n, mode);
}

void ReadLine(char* text, int32_t& length) {
    length = 0;
    channel.lineContinues = false;
    FillForOneRead();
    std::size_t available = channel.blockEnd - channel.blockStart;
    if (available == 0) return;
    const char* line = channel.block + channel.blockStart;
    std::size_t window = available < static_cast<std::size_t>(ChannelReadSize) ? available : ChannelReadSize;
    bool hasTab = false;
    const char* newline = FindLineEnd(line, window, hasTab);
    std::size_t count = newline != nullptr ? static_cast<std::size_t>(newline - line) + 1 : window;
    length = ExpandLine(line, count, hasTab, text);
    channel.blockStart += count;
    if (newline == nullptr && count == static_cast<std::size_t>(ChannelReadSize)) channel.lineContinues = MoreInputFollows();
}

}  // namespace

int32_t LineChannel(char* text, int32_t& length, int32_t mode) {
    switch (mode) {
    case ChannelOpenRead:
    case ChannelOpenWrite:
        return OpenChannel(text, length, mode);
    case ChannelReadLine:
        ReadLine(text, length);
        return 0;
    case ChannelWriteLine:
        if (channel.stream != nullptr) std::fputs(text, channel.stream);
        return 0;
    case ChannelClose:
        // A read after a close finds nothing, rather than a closed stream. Standard input is
        // left open so that "STDIN" can be taken again.
        if (channel.stream != nullptr && channel.stream != stdin) std::fclose(channel.stream);
        channel.stream = nullptr;
        ForgetReadAhead();
        return 0;
    default:
        return 0;
    }
}

int32_t OpenChannelFile(const char* fileName) { return OpenNamedFile(fileName, std::strlen(fileName), ChannelOpenRead); }

bool ChannelLineContinues() {
    return channel.lineContinues;
}

int64_t ChannelFileBytes() {
    return channel.fileBytes;
}
