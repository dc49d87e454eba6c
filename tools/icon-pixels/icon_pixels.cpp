// Build-time tool: turns the game's committed icon PNGs into a C++ header holding their pixels in
// the layout of the window's icon property (width, height, then one 0xAARRGGBB value per pixel,
// row by row, for each size in turn), so the game carries its icon without reading a file.
// Usage: icon-pixels OUTPUT.h ICON.png...
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> argb;
};

bool ReadPng(const char* path, Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path) == 0) {
        std::fprintf(stderr, "icon-pixels: %s: %s\n", path, png.message);
        return false;
    }
    png.format = PNG_FORMAT_BGRA;  // little-endian bytes B, G, R, A read as one 0xAARRGGBB word
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "icon-pixels: %s: %s\n", path, png.message);
        return false;
    }
    image.width = png.width;
    image.height = png.height;
    image.argb.resize(static_cast<std::size_t>(png.width) * png.height);
    for (std::size_t i = 0; i < image.argb.size(); ++i) {
        const std::uint8_t* p = &bytes[i * 4];
        image.argb[i] = static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
                        static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon-pixels OUTPUT.h ICON.png...\n");
        return 2;
    }
    std::vector<std::uint32_t> words;
    for (int i = 2; i < argc; ++i) {
        Image image;
        if (!ReadPng(argv[i], image)) {
            return 1;
        }
        words.push_back(image.width);
        words.push_back(image.height);
        words.insert(words.end(), image.argb.begin(), image.argb.end());
    }
    std::ofstream out(argv[1], std::ios::trunc);
    out << "// Generated at build time from the game's icon PNGs; not edited by hand.\n"
           "#pragma once\n\n#include <cstdint>\n\n"
           "// For each size: width, height, then width x height pixels as 0xAARRGGBB, row by row.\n"
           "inline constexpr std::uint32_t kWindowIconWords[] = {\n";
    char word[16];
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::snprintf(word, sizeof word, "0x%08x,", static_cast<unsigned>(words[i]));
        out << (i % 8 == 0 ? "    " : " ") << word << (i % 8 == 7 ? "\n" : "");
    }
    out << "\n};\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "icon-pixels: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
