// Running the companion programs and the viewer as a user does, and reading what they write.
#pragma once

#include <string>
#include <vector>

#include "support/scratch_folder.h"

struct RunResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs `words` (the program first) in `directory`, with `environment` ("NAME=value" entries) added.
RunResult RunProgram(const std::string& directory, const std::vector<std::string>& words,
              const std::vector<std::string>& environment = {});

// A scratch folder, named as the tools' command lines take it.
class ScratchDirectory {
public:
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    ScratchFolder folder_;
    std::string path_ = folder_.path().string();
};

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);
void CopyFile(const std::string& from, const std::string& to);
std::vector<std::string> SplitLines(const std::string& text);

struct Rgb {
    unsigned char red, green, blue;
    bool operator==(const Rgb& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // top row first
    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Empty picture (width 0) when the file cannot be read.
Picture ReadPng(const std::string& path);
Picture ReadPpm(const std::string& path);
int CountPixels(const Picture& picture, Rgb colour);
// Mean row of the pixels of one colour (rows count downwards), or -1 when there are none.
double MeanRow(const Picture& picture, Rgb colour);

// Palette entries of the series colours at the default colour seed: series k takes index 4 + k.
// Packed 12-bit colours, 4 bits a channel, each channel scaled from 15 to 255.
Rgb PaletteColour(unsigned packed);
Rgb SeriesColour(int series);
