// Running the companion programs and the viewer as a user does, and reading what they write.
#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/picture.h"
#include "support/scratch_folder.h"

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

// Palette entries of the series colours at the default colour seed: series k takes index 4 + k.
// Packed 12-bit colours, 4 bits a channel, each channel scaled from 15 to 255.
Rgb PaletteColour(unsigned packed);
Rgb SeriesColour(int series);
