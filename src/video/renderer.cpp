#include "video/renderer.h"

#include <array>
#include <cstring>

#include "board/board.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

constexpr int kCellCount = 1024;
constexpr int kTileSize = 8;
constexpr int kSpriteSize = 16;
constexpr uint32_t kTileCodes = 0x4000;   // cell i: tile code
constexpr uint32_t kColorCodes = 0x4400;  // cell i: colour code
constexpr int kSpriteBottom = 272;        // sprites never reach the two bottom rows of cells

// Where cell i goes on the screen, as the byte offset of its top-left pixel in
// the 640-byte-per-row surface, or -1 for the sixteen cells with no place.
// Rows 2..29 form the rotated main area; rows 30, 31, 0 and 1 are the two bands
// above and below it, laid out right to left.
constexpr int cellX(int cell) {
    const int row = cell / 32;
    const int col = cell % 32;
    return (row >= 2 && row <= 29) ? 8 * (29 - row) : 240 - 8 * col;
}

constexpr int cellY(int cell) {
    const int row = cell / 32;
    const int col = cell % 32;
    switch (row) {
        case 30: return 0;
        case 31: return 8;
        case 0: return 272;
        case 1: return 280;
        default: return 16 + 8 * col;
    }
}

constexpr std::array<int32_t, kCellCount> makeCellOffsets() {
    std::array<int32_t, kCellCount> offsets{};
    for (int cell = 0; cell < kCellCount; ++cell) {
        const int x = cellX(cell);
        offsets[cell] = (x < 0 || x >= platform::kPictureWidth) ? -1 : cellY(cell) * kSurfacePitch + x;
    }
    return offsets;
}

constexpr std::array<int32_t, kCellCount> kCellOffsets = makeCellOffsets();

// Channel value of a palette byte: each set bit adds its weight.
constexpr uint8_t weighted(uint8_t bits, uint8_t w0, uint8_t w1, uint8_t w2) {
    return static_cast<uint8_t>(((bits & 1) ? w0 : 0) + ((bits & 2) ? w1 : 0) + ((bits & 4) ? w2 : 0));
}

constexpr uint64_t kEveryByte = 0x0101010101010101;

inline uint64_t load8(const uint8_t* bytes) {
    uint64_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

inline void store8(uint8_t* bytes, uint64_t value) { std::memcpy(bytes, &value, sizeof(value)); }

// Eight pixels at once: each byte of `pixels` picks one of the four lookup
// entries by its two low bits. With b0 and b1 those bits (one per byte, 0 or 1),
// the entry is L0 ^ b0(L0^L1) ^ b1(L0^L2) ^ b0b1(L0^L1^L2^L3); a byte that is
// 0 or 1 times a constant below 256 never carries into its neighbour.
class LookupRow {
public:
    explicit LookupRow(const uint8_t* lookup)
        : base_(kEveryByte * lookup[0]),
          low_(lookup[0] ^ lookup[1]),
          high_(lookup[0] ^ lookup[2]),
          both_(lookup[0] ^ lookup[1] ^ lookup[2] ^ lookup[3]) {}

    uint64_t operator()(uint64_t pixels) const {
        const uint64_t b0 = pixels & kEveryByte;
        const uint64_t b1 = (pixels >> 1) & kEveryByte;
        return base_ ^ (b0 * low_) ^ (b1 * high_) ^ ((b0 & b1) * both_);
    }

private:
    uint64_t base_, low_, high_, both_;
};

// Copies one 8 x 8 tile image through a colour set's four lookup entries.
#if defined(__SSE2__) || defined(_M_X64)
// Two rows at once, with the same selection as LookupRow on byte masks.
inline void drawTile(uint8_t* target, const uint8_t* pixels, const uint8_t* lookup) {
    const auto broadcast = [](int value) { return _mm_set1_epi8(static_cast<char>(value)); };
    const __m128i one = broadcast(1);
    const __m128i two = broadcast(2);
    const __m128i base = broadcast(lookup[0]);
    const __m128i low = broadcast(lookup[0] ^ lookup[1]);
    const __m128i high = broadcast(lookup[0] ^ lookup[2]);
    const __m128i both = broadcast(lookup[0] ^ lookup[1] ^ lookup[2] ^ lookup[3]);
    for (int r = 0; r < kTileSize; r += 2) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + r * kTileSize));
        const __m128i b0 = _mm_cmpeq_epi8(_mm_and_si128(x, one), one);
        const __m128i b1 = _mm_cmpeq_epi8(_mm_and_si128(x, two), two);
        __m128i value = _mm_xor_si128(base, _mm_and_si128(b0, low));
        value = _mm_xor_si128(value, _mm_and_si128(b1, high));
        value = _mm_xor_si128(value, _mm_and_si128(_mm_and_si128(b0, b1), both));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + r * kSurfacePitch), value);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + (r + 1) * kSurfacePitch), _mm_unpackhi_epi64(value, value));
    }
}
#else
inline void drawTile(uint8_t* target, const uint8_t* pixels, const uint8_t* lookup) {
    const LookupRow colours(lookup);
    for (int r = 0; r < kTileSize; ++r) store8(target + r * kSurfacePitch, colours(load8(pixels + r * kTileSize)));
}
#endif

// Eight sprite pixels over what is there: a looked-up 0 is transparent.
inline void drawOver(uint8_t* target, uint64_t values) {
    constexpr uint64_t kLow7 = kEveryByte * 0x7F;
    constexpr uint64_t kTop = kEveryByte * 0x80;
    const uint64_t nonZero = (values | ((values & kLow7) + kLow7)) & kTop;  // top bit of each non-zero byte
    const uint64_t keep = (nonZero >> 7) * 0xFF;
    store8(target, (load8(target) & ~keep) | (values & keep));
}

}  // namespace

Renderer::Renderer(platform::IDirectDraw* directDraw, Board* board) : directDraw(directDraw), board(board) {}

void Renderer::buildPalette(platform::PALETTEENTRY* entries) const {
    for (int i = 0; i < 32; ++i) {
        const uint8_t p = board->paletteRom[i];
        entries[i].peRed = weighted(p, 0x21, 0x47, 0x97);
        entries[i].peGreen = weighted(static_cast<uint8_t>(p >> 3), 0x21, 0x47, 0x97);
        entries[i].peBlue = weighted(static_cast<uint8_t>(p >> 6), 0x47, 0x97, 0);
        entries[i].peFlags = platform::PC_NOCOLLAPSE;
    }
}

void Renderer::drawTiles(uint8_t* surface) {
    uint8_t* dirty = board->dirtyMemory;
    const uint8_t* memory = board->memory;
    const uint8_t* lookup = board->colorLookupRom;
    const uint8_t* tiles = board->tileGraphics;
    for (int cell = 0; cell < kCellCount; ++cell) {
        if (dirty[cell] == 0) continue;
        const int32_t offset = kCellOffsets[cell];
        if (offset < 0) continue;  // no place on the screen: the mark stays
        dirty[cell] = 0;
        const uint8_t code = memory[kTileCodes + cell];
        const uint8_t colorSet = memory[kColorCodes + cell] & 0x1F;
        drawTile(surface + offset, tiles + code * 64, lookup + colorSet * 4);
    }
}

void Renderer::drawSprites(uint8_t* surface) {
    uint8_t* dirty = board->dirtyMemory;
    const uint8_t* lookupRom = board->colorLookupRom;
    for (const SpriteEntry& sprite : board->sprites) {
        // Marks: the 3 x 3 cells around the sprite, so the next tile pass
        // repaints what it covers now.
        const int markRow = ((-8 - sprite.x) & 0xFF) >> 3;
        const int markCol = sprite.y >> 3;
        const int cell = 32 * markRow + markCol;
        if (cell >= 32 && cell <= 989) {
            for (int base : {cell - 32, cell, cell + 32}) {
                dirty[base] = 1;
                dirty[base + 1] = 1;
                dirty[base + 2] = 1;
            }
        }

        if (sprite.image == nullptr) continue;  // a cleared record has no picture
        const uint8_t* lookup = lookupRom + 4 * (sprite.color & 0x1F);
        // Clip the 16 x 16 square to x 0..223 and y ..271.
        const int left = sprite.x - kSpriteSize;
        const int top = sprite.y + kSpriteSize;
        const int firstCol = left < 0 ? -left : 0;
        const int endCol = left + kSpriteSize > platform::kPictureWidth ? platform::kPictureWidth - left : kSpriteSize;
        const int firstRow = top < 0 ? -top : 0;
        const int endRow = top + kSpriteSize > kSpriteBottom ? kSpriteBottom - top : kSpriteSize;
        const bool wholeRows = firstCol == 0 && endCol == kSpriteSize;
        const LookupRow colours(lookup);
        for (int j = firstRow; j < endRow; ++j) {
            uint8_t* row = surface + (top + j) * kSurfacePitch + left;
            const uint8_t* source = sprite.image + j * kSpriteSize;
            if (wholeRows) {
                drawOver(row, colours(load8(source)));
                drawOver(row + 8, colours(load8(source + 8)));
                continue;
            }
            for (int c = firstCol; c < endCol; ++c) {
                const uint8_t value = lookup[source[c] & 3];
                if (value != 0) row[c] = value;  // lookup entry 0 is transparent
            }
        }
    }
}

void Renderer::drawFrame(uint8_t* surface) {
    drawTiles(surface);
    drawSprites(surface);
}

void Renderer::markAllCells() {
    for (int cell = 0; cell < kCellCount; ++cell) board->dirtyMemory[cell] = 1;
}

void Renderer::drawFrameRate(uint8_t* surface, int32_t value) const {
    constexpr int kDigitRow = platform::kPlayfieldHeight;  // the band under the playfield
    constexpr int kUnitsX = 120;
    const uint8_t* lookup = board->colorLookupRom + 4;  // colour set 1
    int32_t rest = value < 0 ? 0 : value;
    for (int place = 0; place < 4; ++place) {
        const int digit = rest % 10;
        rest /= 10;
        drawTile(surface + kDigitRow * kSurfacePitch + kUnitsX - 8 * place, board->tileGraphics + digit * 64, lookup);
    }
}
