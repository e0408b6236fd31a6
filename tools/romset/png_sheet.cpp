/*
 * Decodes a PNG held in memory into a sheet of opaque 0xRRGGBB pixels and transparentPixel. libpng
 * pulls its input through readBytes() and reports errors through onError(), which jumps back to
 * the setjmp in decodeSheet(), where they become a Refusal. The dimensions are checked before the
 * pixels are read, and alpha is judged once libpng is done.
 */
#include "png_sheet.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "refusal.h"
#include "source_file.h"

namespace romset_tool {
namespace {

// A full sheet of 256 tiles or 64 sprites in 32-bit RGBA, uncompressed, is
// 64 KB; a PNG larger than this holds something else.
constexpr size_t maxSheetFileSize = 4 << 20;

struct Reader {
    const std::vector<uint8_t>* bytes = nullptr;
    size_t offset = 0;
    std::string error;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // png_error() does not return, so the copy below runs only when all the bytes asked for are
    // there.
    if (reader->offset + count > reader->bytes->size()) png_error(png, "the file ends inside the image");
    std::memcpy(out, reader->bytes->data() + reader->offset, count);
    reader->offset += count;
}

// libpng requires that an error handler never return, hence the jump. The message is kept in
// Reader first, for the Refusal.
void onError(png_structp png, png_const_charp message) {
    static_cast<Reader*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

// Replaces libpng's default, which prints warnings to stderr.
void onWarning(png_structp, png_const_charp) {}

}  // namespace

Sheet decodeSheet(const std::string& path, const std::vector<uint8_t>& bytes, int cellSize, int maxCells,
                  const std::string& kind) {
    // The size test comes first so that the signature check does not read past a shorter file.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw Refusal(path, "", "not a PNG image");
    Reader reader;
    reader.bytes = &bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, onError, onWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // info is null as well when png could not be made, so one test covers both.
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw Refusal(path, "", "cannot start the PNG reader");
    }
    Sheet sheet;
    sheet.path = path;
    sheet.cellSize = cellSize;
    // Declared ahead of the setjmp so that a jump back leaves them in scope, and the throw there
    // frees them as usual.
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw Refusal(path, "", "not a readable PNG image: " + reader.error);
    }
    png_set_read_fn(png, &reader, readBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    {
        // Refused by a plain throw, and the strings in a block of their own:
        // a libpng error jumps back to the setjmp past any destructor pending.
        const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
        const std::string cell = std::to_string(cellSize) + " x " + std::to_string(cellSize);
        if (width % unsigned(cellSize) != 0 || height % unsigned(cellSize) != 0) {
            png_destroy_read_struct(&png, &info, nullptr);
            throw Refusal(path, "", size + ", not a whole number of " + cell + " " + kind + "s");
        }
        // Multiplied in 64 bits, since two large dimensions could wrap in 32 and pass the limit.
        // Passing it also bounds the buffers below: 256 cells of 8 x 8 need 65,536 bytes of RGBA.
        const uint64_t cells = uint64_t(width / unsigned(cellSize)) * (height / unsigned(cellSize));
        if (cells > uint64_t(maxCells)) {
            png_destroy_read_struct(&png, &info, nullptr);
            throw Refusal(path, "", size + " make " + std::to_string(cells) + " " + kind + "s of " + cell +
                                        "; the board holds " + std::to_string(maxCells));
        }
    }
    // Every kind of PNG as 8-bit RGBA, values as stored: no gamma applied.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Adds an opaque alpha only where the image has none, so each pixel is four bytes whatever the
    // PNG's kind.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    rgba.resize(size_t(width) * height * 4);
    rows.resize(height);
    // The rows point into rgba, which must not be resized from here on.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = &rgba[size_t(y) * width * 4];
    png_read_image(png, rows.data());
    // libpng's part ends here, so the Refusal below has nothing of its to free.
    png_destroy_read_struct(&png, &info, nullptr);

    sheet.width = int(width);
    sheet.height = int(height);
    sheet.pixels.resize(size_t(width) * height);
    for (size_t i = 0; i < sheet.pixels.size(); ++i) {
        const uint8_t* p = &rgba[4 * i];
        // The colour stored under a fully transparent pixel is dropped.
        if (p[3] == 0) {
            sheet.pixels[i] = transparentPixel;
        } else if (p[3] != 0xFF) {
            throw Refusal(path, pixelPlace(int(i % width), int(i / width)),
                          "partly transparent (alpha " + std::to_string(p[3]) +
                              "); a pixel is either opaque or fully transparent");
        } else {
            sheet.pixels[i] = Rgb(p[0]) << 16 | Rgb(p[1]) << 8 | p[2];
        }
    }
    return sheet;
}

Sheet readSheet(const std::string& path, int cellSize, int maxCells, const std::string& kind) {
    return decodeSheet(path, readSource(path, maxSheetFileSize, "a " + kind + " sheet"), cellSize, maxCells, kind);
}

}  // namespace romset_tool
