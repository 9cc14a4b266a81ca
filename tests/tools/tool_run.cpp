/*
 * Moves whole files in and out of strings, splits text into lines and unpacks 12-bit colours.
 */
#include "tool_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>

std::string ReadText(const std::string& path) {
    // Binary mode keeps line endings unchanged; a file that cannot be opened yields an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

void CopyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty last line, but blank lines inside the text are kept.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

Rgb PaletteColour(unsigned packed) {
    auto channel = [](unsigned fourBits) { return static_cast<unsigned char>(fourBits * 255 / 15); };
    // The lowest four bits come first, so 0x35F gives 255, 85, 51.
    return Rgb{channel(packed & 15), channel((packed >> 4) & 15), channel((packed >> 8) & 15)};
}

Rgb SeriesColour(int series) {
    // Palette entries 5, 6, 7 and 8.
    const unsigned packed[] = {0x35F, 0x0A0, 0xF0F, 0xF82};
    // series must be 1 to 4.
    return PaletteColour(packed[series - 1]);
}
