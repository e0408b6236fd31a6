/*
 * Turns each cell of the sheets into two-bit pixel values and a colour set number, and fills the
 * palette and lookup ROMs to match. assignColours() walks the tiles and then the sprites, cell by
 * cell, through NamedSets when there is a colour table and through DerivedSets when there is none.
 * Both go over a cell twice: first to gather its colours and settle on a set, then to write each
 * pixel's place in that set. NamedSets fills the ROMs at the start, while DerivedSets can do so
 * only in finish(), after the last cell.
 */
#include "cell_colours.h"

#include <algorithm>
#include <map>

#include "board_colour.h"
#include "refusal.h"

namespace romset_tool {
namespace {

struct SheetKind {
    const Sheet* sheet;
    const char* kind;  // "tile" or "sprite"
    std::vector<uint8_t>* values;
    std::vector<int>* sets;
};

// The board's palette byte of every pixel, checked.
uint8_t showable(const Sheet& sheet, int x, int y) {
    // Callers test for transparentPixel first; only opaque pixels come here.
    const uint32_t pixel = sheet.at(x, y);
    const auto byte = paletteByteOf(pixel);
    if (!byte) throw Refusal(sheet.path, pixelPlace(x, y), unshowableReason(pixel));
    return *byte;
}

std::string colourList(const std::vector<Rgb>& colours) {
    std::string text;
    for (Rgb c : colours) text += (text.empty() ? "" : " ") + colourName(c);
    return text;
}

// A pixel's colour to its value through the named sets.
class NamedSets {
public:
    NamedSets(const ColourTable& table, const std::string& path, BoardColours& out) : table_(table), path_(path) {
        for (size_t i = 0; i < table.palette.size(); ++i) {
            out.paletteRom[i] = table.palette[i].paletteByte;
            // Two names may carry the same palette byte, so pixels are matched by byte and not by
            // palette index.
            byteToColour_.emplace(table.palette[i].paletteByte, int(i));
        }
        for (size_t s = 0; s < table.sets.size(); ++s) {
            // Each set takes four lookup bytes in a row: set 5 fills 20..23, and the last of 64
            // sets ends at 255.
            std::copy(table.sets[s].colours.begin(), table.sets[s].colours.end(), out.lookupRom.begin() + 4 * s);
        }
    }

    void assign(const SheetKind& k, int cell) {
        const Sheet& sheet = *k.sheet;
        const int x0 = sheet.cellX(cell), y0 = sheet.cellY(cell), size = sheet.cellSize;
        std::vector<uint8_t> bytes;  // the cell's distinct palette bytes, in the order met
        std::vector<Rgb> colours;
        for (int y = y0; y < y0 + size; ++y) {
            for (int x = x0; x < x0 + size; ++x) {
                if (sheet.at(x, y) == transparentPixel) continue;
                const uint8_t byte = showable(sheet, x, y);
                if (!byteToColour_.count(byte)) {
                    throw Refusal(sheet.path, pixelPlace(x, y),
                                  "colour " + colourName(sheet.at(x, y)) + " is not in the palette of " + path_);
                }
                if (std::find(bytes.begin(), bytes.end(), byte) == bytes.end()) {
                    bytes.push_back(byte);
                    colours.push_back(sheet.at(x, y));
                }
            }
        }
        // The first set that holds every byte wins, so the order of sets in the table matters. A
        // wholly transparent cell has no bytes to look for and takes set 0; a table without sets
        // refuses even that cell.
        int chosen = -1;
        for (size_t s = 0; s < table_.sets.size() && chosen < 0; ++s) {
            bool holdsAll = true;
            for (uint8_t byte : bytes) holdsAll = holdsAll && placeIn(int(s), byte) >= 0;
            if (holdsAll) chosen = int(s);
        }
        if (chosen < 0) {
            throw Refusal(sheet.path, cellPlace(k.kind, cell, x0, y0),
                          "no colour set of " + path_ + " holds all of the cell's colours (" + colourList(colours) + ")");
        }
        // Appended, not indexed: the cells must come in order from 0 for entry n to belong to cell
        // n.
        k.sets->push_back(chosen);
        // Cells lie one after another: with 8-pixel cells, cell 3 begins at 3 * 64 = 192.
        uint8_t* values = k.values->data() + size_t(cell) * size_t(size * size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const uint32_t pixel = sheet.at(x0 + x, y0 + y);
                // Neither lookup can fail here, as the first pass refused every colour that has no
                // palette byte and the chosen set holds all the rest.
                values[y * size + x] = pixel == transparentPixel ? 0 : uint8_t(placeIn(chosen, *paletteByteOf(pixel)));
            }
        }
    }

private:
    // The first place of set s whose colour shows as `byte`, or -1.
    int placeIn(int s, uint8_t byte) const {
        for (int v = 0; v < 4; ++v) {
            if (table_.palette[table_.sets[size_t(s)].colours[size_t(v)]].paletteByte == byte) return v;
        }
        return -1;
    }

    const ColourTable& table_;
    std::string path_;
    std::multimap<uint8_t, int> byteToColour_;
};

// Palette and sets made from the sheets themselves.
class DerivedSets {
public:
    DerivedSets(const Sheet* tiles, BoardColours& out) : out_(out) {
        uint8_t background = 0;
        if (tiles != nullptr && tiles->cells() > 0 && tiles->at(0, 0) != transparentPixel) {
            background = showable(*tiles, 0, 0);
        }
        // The palette is never empty after this, so index 0 means the background throughout the
        // class, even when no pixel shows it.
        palette_.push_back(background);
    }

    void assign(const SheetKind& k, int cell) {
        const Sheet& sheet = *k.sheet;
        const int x0 = sheet.cellX(cell), y0 = sheet.cellY(cell), size = sheet.cellSize;
        const bool sprite = std::string(k.kind) == "sprite";
        const std::string place = cellPlace(k.kind, cell, x0, y0);
        std::vector<int> others;  // palette indices besides colour 0, in palette order
        bool hasBackground = false;
        for (int y = y0; y < y0 + size; ++y) {
            for (int x = x0; x < x0 + size; ++x) {
                if (sheet.at(x, y) == transparentPixel) continue;
                // A new colour joins the palette here at once, which is what puts the palette in
                // the order met.
                const int index = paletteIndex(sheet, x, y);
                if (index == 0) {
                    hasBackground = true;
                } else if (std::find(others.begin(), others.end(), index) == others.end()) {
                    others.push_back(index);
                    // A sprite, or a tile that has shown the background, has three places left
                    // besides place 0; another tile may use all four. The limit goes by what has
                    // been met so far, so a background pixel that comes after four other colours
                    // is caught by the check below the loop.
                    const size_t limit = sprite || hasBackground ? 3 : 4;
                    if (others.size() > limit) {
                        throw Refusal(sheet.path, place,
                                      "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") brings a " +
                                          (sprite ? "fourth colour besides the transparent one"
                                                  : "fifth colour (or a fourth besides the background)") +
                                          "; a cell's colour set holds 4");
                    }
                }
            }
        }
        // Palette order makes a new set independent of where the colours lie in the cell: indices
        // met as 5, 2 are stored as 0, 2, 5.
        std::sort(others.begin(), others.end());
        if (!sprite && hasBackground && others.size() > 3) {
            throw Refusal(sheet.path, place, "4 colours besides the background; a cell's colour set holds 4");
        }
        const int set = setFor(others, !sprite && !hasBackground && others.size() == 4, sheet.path, place);
        k.sets->push_back(set);
        uint8_t* values = k.values->data() + size_t(cell) * size_t(size * size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const uint32_t pixel = sheet.at(x0 + x, y0 + y);
                // The first pass has put every colour of the cell in the palette, so
                // paletteIndex() only looks up here and adds nothing.
                values[y * size + x] = pixel == transparentPixel ? 0 : placeOf(set, paletteIndex(sheet, x0 + x, y0 + y));
            }
        }
    }

    // Call once every cell is assigned: until then a later cell may still add colours to the
    // palette or to the free places of an earlier set.
    void finish() {
        std::copy(palette_.begin(), palette_.end(), out_.paletteRom.begin());
        for (size_t s = 0; s < sets_.size(); ++s) {
            for (int v = 0; v < 4; ++v) out_.lookupRom[4 * s + size_t(v)] = uint8_t(sets_[s].colours[size_t(v)]);
        }
    }

private:
    struct Set {
        std::array<int, 4> colours{};  // palette indices; places past `used` hold colour 0
        int used = 1;                  // place 0 is colour 0, except in a full tile set
    };

    int paletteIndex(const Sheet& sheet, int x, int y) {
        const uint8_t byte = showable(sheet, x, y);
        const auto found = std::find(palette_.begin(), palette_.end(), byte);
        if (found != palette_.end()) return int(found - palette_.begin());
        // Tested only after the search, so a full palette still serves the colours it already has.
        if (palette_.size() == paletteSize) {
            throw Refusal(sheet.path, pixelPlace(x, y),
                          "colour " + colourName(sheet.at(x, y)) + " is a 33rd colour; the palette holds 32");
        }
        palette_.push_back(byte);
        return int(palette_.size() - 1);
    }

    // Goes from place 0 up because unused places hold index 0 as well, and the background has to
    // come out as value 0. setFor() has made sure that the set holds the index, so the last return
    // is not reached for a cell's own colours.
    uint8_t placeOf(int set, int index) const {
        const Set& s = sets_[size_t(set)];
        for (int v = 0; v < 4; ++v) {
            if (s.colours[size_t(v)] == index) return uint8_t(v);
        }
        return 0;
    }

    // Tries three things in turn: a set that already holds all the colours, one with enough free
    // places for those it lacks, and a new one. With a set of 0, 1, 2, a cell of 1 and 2 shares it
    // as it is, and a cell of 1 and 3 then fills its last place with 3.
    int setFor(const std::vector<int>& others, bool fullTile, const std::string& path, const std::string& place) {
        // Colour 0 sits at place 0 of every set but a full tile set, so a
        // sprite may share a set only where its colours sit at places 1..3.
        auto holds = [&](const Set& s, int index) {
            for (int v = fullTile ? 0 : 1; v < s.used; ++v) {
                if (s.colours[size_t(v)] == index) return true;
            }
            return false;
        };
        for (size_t i = 0; i < sets_.size(); ++i) {
            const Set& s = sets_[i];
            // Only a full tile set has a colour other than 0 at place 0, so this keeps the two
            // sorts apart. A full tile can therefore share only with a tile of the same four
            // colours.
            if (fullTile != (s.used == 4 && s.colours[0] != 0)) continue;
            if (std::all_of(others.begin(), others.end(), [&](int c) { return holds(s, c); })) return int(i);
        }
        if (!fullTile) {
            for (size_t i = 0; i < sets_.size(); ++i) {
                Set& s = sets_[i];
                if (s.colours[0] != 0) continue;
                int missing = 0;
                for (int c : others) missing += holds(s, c) ? 0 : 1;
                // With three places used and one colour missing the set is filled to 4; with two
                // missing it is passed over.
                if (s.used + missing > 4) continue;
                for (int c : others) {
                    // Colours are only added at the end. Moving one already there would spoil the
                    // pixel values written for the cells that share this set.
                    if (!holds(s, c)) s.colours[size_t(s.used++)] = c;
                }
                return int(i);
            }
        }
        if (sets_.size() == maxColourSets) throw Refusal(path, place, "a 65th colour set; the colour lookup holds 64");
        Set s;
        if (fullTile) {
            std::copy(others.begin(), others.end(), s.colours.begin());
            s.used = 4;
        } else {
            // At most three colours get here, since four always make a full tile, so places 1..3
            // are enough. With none, the set holds just colour 0.
            for (int c : others) s.colours[size_t(s.used++)] = c;
        }
        sets_.push_back(s);
        return int(sets_.size() - 1);
    }

    BoardColours& out_;
    std::vector<uint8_t> palette_;
    std::vector<Set> sets_;
};

}  // namespace

BoardColours assignColours(const Sheet* tiles, const Sheet* sprites, const std::optional<ColourTable>& table,
                           const std::string& coloursPath) {
    BoardColours out;
    // Sized for the whole ROM and not for the sheet, so cells the sheet lacks stay 0.
    out.tilePixels.assign(maxTiles * 64, 0);
    out.spritePixels.assign(maxSprites * 256, 0);
    std::vector<SheetKind> sheets;
    // Tiles go first, so without a table their colours take the lower palette indices and sprites
    // may join sets the tiles began.
    if (tiles != nullptr) sheets.push_back({tiles, "tile", &out.tilePixels, &out.tileSets});
    if (sprites != nullptr) sheets.push_back({sprites, "sprite", &out.spritePixels, &out.spriteSets});
    if (table) {
        NamedSets named(*table, coloursPath, out);
        for (const SheetKind& k : sheets) {
            for (int cell = 0; cell < k.sheet->cells(); ++cell) named.assign(k, cell);
        }
    } else {
        DerivedSets derived(tiles, out);
        for (const SheetKind& k : sheets) {
            for (int cell = 0; cell < k.sheet->cells(); ++cell) derived.assign(k, cell);
        }
        derived.finish();
    }
    return out;
}

}  // namespace romset_tool
