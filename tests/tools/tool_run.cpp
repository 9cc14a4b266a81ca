#include "tool_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include "stb_image.h"

namespace {

std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

RunResult RunProgram(const std::string& directory, const std::vector<std::string>& words,
              const std::vector<std::string>& environment) {
    ScratchDirectory capture;
    std::string command = "cd " + Quoted(directory) + " && env";
    for (const std::string& setting : environment) command += " " + Quoted(setting);
    for (const std::string& word : words) command += " " + Quoted(word);
    command += " >" + Quoted(capture / "out") + " 2>" + Quoted(capture / "err") + " </dev/null";
    int status = std::system(command.c_str());
    RunResult result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadText(capture / "out");
    result.err = ReadText(capture / "err");
    return result;
}

std::string ReadText(const std::string& path) {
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
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

Picture ReadPng(const std::string& path) {
    Picture picture;
    int width = 0, height = 0, channels = 0;
    unsigned char* rgb = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (rgb == nullptr) return picture;
    std::vector<Rgb> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = Rgb{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
    stbi_image_free(rgb);
    picture.width = width;
    picture.height = height;
    picture.pixels = std::move(pixels);
    return picture;
}

// Binary PPM ("P6"), as ImageMagick writes a window grab; maximum value 255.
Picture ReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    Picture picture;
    if (magic != "P6" || maximum != 255 || width <= 0 || height <= 0) return picture;
    std::vector<Rgb> pixels(static_cast<std::size_t>(width) * height);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 3));
    if (!in) return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = std::move(pixels);
    return picture;
}

int CountPixels(const Picture& picture, Rgb colour) {
    int count = 0;
    for (const Rgb& pixel : picture.pixels) count += pixel == colour ? 1 : 0;
    return count;
}

double MeanRow(const Picture& picture, Rgb colour) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y) == colour) {
                sum += y;
                ++count;
            }
        }
    }
    return count > 0 ? sum / count : -1;
}

Rgb PaletteColour(unsigned packed) {
    auto channel = [](unsigned fourBits) { return static_cast<unsigned char>(fourBits * 255 / 15); };
    return Rgb{channel(packed & 15), channel((packed >> 4) & 15), channel((packed >> 8) & 15)};
}

Rgb SeriesColour(int series) {
    // Palette entries 5, 6, 7 and 8.
    const unsigned packed[] = {0x35F, 0x0A0, 0xF0F, 0xF82};
    return PaletteColour(packed[series - 1]);
}
