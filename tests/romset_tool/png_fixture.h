// Small PNG files for the ROM-set tool's tests, written through libpng in the
// kinds an author's paint program may save: RGBA, RGB, palette, grey.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

// The order matters: writePng uses the enumerator's number as an index into its tables of PNG
// colour types and channel counts. A new kind needs an entry in both and a case in the switch.
enum class PngKind { rgba, rgb, palette, grey, greyAlpha };

// A pixel as 0xAARRGGBB; alpha 0 is transparent.
constexpr uint32_t opaque(uint32_t rgb) { return 0xFF000000u | rgb; }
constexpr uint32_t clear = 0;

// Pixels are stored row by row from the top left, with no padding between rows.
struct Picture {
    int width, height;
    std::vector<uint32_t> pixels;

    Picture(int w, int h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    // Coordinates are not checked: x equal to width reaches the first pixel of the next row.
    uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline void writePng(const std::string& path, const Picture& picture, PngKind kind = PngKind::rgba) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a nonzero result, which turns a failure in
    // the calls below into an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("cannot write " + path);
    }
    png_init_io(png, file);
    const int types[] = {PNG_COLOR_TYPE_RGBA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_GRAY,
                         PNG_COLOR_TYPE_GRAY_ALPHA};
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, types[int(kind)],
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<uint32_t> entries;  // the palette's colours, for PngKind::palette
    if (kind == PngKind::palette) {
        // Colours get their indices in order of first appearance. The whole ARGB value is
        // compared, so one RGB with two alphas takes two entries. An index is one byte and a PNG
        // palette ends at 256 colours.
        for (uint32_t p : picture.pixels) {
            if (std::find(entries.begin(), entries.end(), p) == entries.end()) entries.push_back(p);
        }
        std::vector<png_color> colours;
        std::vector<png_byte> alphas;
        for (uint32_t e : entries) {
            colours.push_back({png_byte(e >> 16), png_byte(e >> 8), png_byte(e)});
            alphas.push_back(png_byte(e >> 24));
        }
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
        // A PNG palette holds RGB only; the alphas go in this parallel table, entry for entry.
        png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    }
    // The palette and its alphas must be set by now, since this writes the chunks that come before
    // the image data.
    png_write_info(png, info);
    const int channels[] = {4, 3, 1, 1, 2};
    std::vector<png_byte> row(size_t(picture.width) * size_t(channels[int(kind)]));
    for (int y = 0; y < picture.height; ++y) {
        png_byte* out = row.data();
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.at(x, y);
            const png_byte a = png_byte(p >> 24), r = png_byte(p >> 16), g = png_byte(p >> 8), b = png_byte(p);
            switch (kind) {
                case PngKind::rgba: *out++ = r; *out++ = g; *out++ = b; *out++ = a; break;
                // Alpha is dropped, so a clear pixel is saved as opaque black.
                case PngKind::rgb: *out++ = r; *out++ = g; *out++ = b; break;
                case PngKind::palette:
                    *out++ = png_byte(std::find(entries.begin(), entries.end(), p) - entries.begin());
                    break;
                // Green stands for the grey level, so only pixels with equal red, green and blue
                // keep their colour.
                case PngKind::grey: *out++ = g; break;
                case PngKind::greyAlpha: *out++ = g; *out++ = a; break;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered bytes, so a write error may first show here.
    if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path);
}
