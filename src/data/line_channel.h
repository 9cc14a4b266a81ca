// The program's one text input and output routine: one stream at a time, driven by a mode number.
#pragma once

#include <cstdint>

enum ChannelMode : int32_t { ChannelOpenRead = 1, ChannelOpenWrite = 2, ChannelReadLine = 3, ChannelWriteLine = 4, ChannelClose = 5 };

constexpr int ChannelBufferSize = 260;
// A line handed back by ChannelReadLine: at most 254 columns and a NUL.
constexpr int ChannelLineColumns = 254;
// At most this many characters of a line, its newline included, are taken by one read.
constexpr int ChannelReadSize = 256;

// Modes 1 and 2: `text` is the file name (or "STDIN"), `length` the characters that may form it;
// result 1 when the file cannot be opened. Mode 3: `text` (255 bytes at least) receives the line
// with tabs expanded, `length` its column count, 0 at the end of input. Mode 4 writes `text`.
int32_t LineChannel(char* text, int32_t& length, int32_t mode);

// Opens the file of exactly this name for reading, as mode 1 opens the name it takes, but with
// blanks kept (a path of a folder with a blank in its name) and never standard input: the names of
// the loader, which are files. The same result as mode 1.
int32_t OpenChannelFile(const char* fileName);

// True when the last ChannelReadLine returned a piece that does not end its line (the line was
// longer than one read), so that the next read continues the same line.
bool ChannelLineContinues();

// The size in bytes of the file open for reading; 0 for standard input or when it is not known.
int64_t ChannelFileBytes();
