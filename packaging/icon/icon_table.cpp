// Writes the X11 window's icon as a C++ table for the _NET_WM_ICON property, from the icon's PNG
// sizes (packaging/icon/lumicurve-N.png): for each picture its width, its height, then its pixels
// from the top row as 0xAARRGGBB, the property's packed ARGB with alpha not premultiplied. The
// build runs it, so that the window shows the very pictures the packages install.
//   icon_table OUTPUT PICTURE.png...
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Appends one picture to the table; false, with the reason said, when it cannot be read.
bool AppendPicture(std::ostringstream& table, const char* path) {
    int width = 0, height = 0, channels = 0;
    unsigned char* rgba = stbi_load(path, &width, &height, &channels, 4);
    if (rgba == nullptr) {
        std::fprintf(stderr, "icon_table: cannot read %s: %s\n", path, stbi_failure_reason());
        return false;
    }
    table << "    // " << path << "\n    " << width << ", " << height << ",";
    char word[16];
    for (long i = 0; i < static_cast<long>(width) * height; ++i) {
        const unsigned char* pixel = rgba + 4 * i;
        std::snprintf(word, sizeof word, "0x%02x%02x%02x%02x,", pixel[3], pixel[0], pixel[1], pixel[2]);
        table << (i % 8 == 0 ? "\n    " : " ") << word;
    }
    table << "\n";
    stbi_image_free(rgba);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_table OUTPUT PICTURE.png...\n");
        return 2;
    }
    std::ostringstream table;
    table << "// Made by the build (packaging/icon/icon_table.cpp) from the icon's PNG sizes: for each its\n"
             "// width, its height and its pixels from the top row as 0xAARRGGBB.\n"
             "constexpr std::uint32_t WindowIconTable[] = {\n";
    for (int i = 2; i < argc; ++i)
        if (!AppendPicture(table, argv[i])) return 1;
    table << "};\n";
    std::ofstream output(argv[1], std::ios::binary | std::ios::trunc);
    output << table.str();
    output.close();
    if (!output) {
        std::fprintf(stderr, "icon_table: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
