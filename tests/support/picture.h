// A picture as the tests look at it: 8-bit RGB with the rows from the top, as a PNG file, a
// screenshot and the offscreen context's frame hold them. Written with the product's own PNG writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    unsigned char red = 0, green = 0, blue = 0;
};
bool operator==(const Rgb& a, const Rgb& b);
bool operator!=(const Rgb& a, const Rgb& b);
// Within `tolerance` on each channel.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 3);
std::string Describe(const Rgb& colour);
// A palette entry of three floats in 0..1 as the 24-bit framebuffer stores it.
Rgb FromFloats(const float colour[3]);

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // width * height * 3 bytes, top row first

    Rgb At(int x, int y) const;  // y counted from the top row
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};
bool operator==(const Picture& a, const Picture& b);

// The pixels that differ, or -1 when the sizes do.
int DifferingPixels(const Picture& a, const Picture& b);
int CountPixels(const Picture& picture, const Rgb& colour);
// Mean row of the pixels of one colour (rows count downwards), or -1 when there are none.
double MeanRow(const Picture& picture, const Rgb& colour);
// Mean column of the pixels of one colour (from the left), or -1 when there are none.
double MeanColumn(const Picture& picture, const Rgb& colour);

// Replaces the file at `path`; false with the system's reason on failure.
bool WritePicture(const Picture& picture, const std::string& path, std::string& reason);
// An empty picture (width 0) when the file cannot be read.
Picture ReadPng(const std::string& path);
// A PNG file's pixels with their transparency, top row first, as 0xAARRGGBB (alpha not
// premultiplied, as an icon property holds them); empty, with width and height 0, when the file
// cannot be read.
std::vector<std::uint32_t> ReadPngArgb(const std::string& path, int& width, int& height);
// Binary PPM ("P6", maximum value 255), as ImageMagick writes a window grab.
Picture ReadPpm(const std::string& path);
