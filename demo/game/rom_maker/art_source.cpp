#include "art_source.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace gameroms {
namespace {

// Lines of a text source with comments ('#' to the end of the line) and
// trailing blanks removed; blank lines are skipped. Keeps line numbers for errors.
class SourceLines {
public:
    explicit SourceLines(const std::filesystem::path& path) : path_(path) {
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot read " + path.string());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const auto hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
            if (!line.empty()) lines_.push_back({number, line});
        }
    }
    bool done() const { return next_ >= lines_.size(); }
    const std::string& peek() const { return lines_[next_].text; }
    std::string take() { return lines_[next_++].text; }
    [[noreturn]] void fail(const std::string& reason) const {
        const int number = next_ == 0 ? 0 : lines_[next_ - 1].number;
        throw std::runtime_error(path_.string() + ":" + std::to_string(number) + ": " + reason);
    }

private:
    struct Line {
        int number;
        std::string text;
    };
    std::filesystem::path path_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

bool isName(const std::string& name) {
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

int number(SourceLines& source, const std::string& word, int low, int high) {
    int value = 0;
    std::size_t used = 0;
    try {
        value = std::stoi(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != word.size() || value < low || value > high) {
        source.fail("'" + word + "' is not a number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
}

// `size` rows of `size` pixels: '.' is 0, '1' to '3' the other values.
std::vector<uint8_t> readPixels(SourceLines& source, int size) {
    std::vector<uint8_t> pixels;
    for (int r = 0; r < size; ++r) {
        if (source.done()) source.fail("the picture ends after " + std::to_string(r) + " rows");
        const std::string row = source.take();
        if (int(row.size()) != size) source.fail("a picture row must be " + std::to_string(size) + " characters");
        for (char c : row) {
            if (c == '.') pixels.push_back(0);
            else if (c >= '1' && c <= '3') pixels.push_back(uint8_t(c - '0'));
            else source.fail(std::string("pixel '") + c + "' is none of . 1 2 3");
        }
    }
    return pixels;
}

// A 16 x 16 picture as four tiles: top left, top right, bottom left, bottom right.
void splitIntoTiles(const std::string& name, const std::vector<uint8_t>& big, std::vector<NamedPixels>& tiles) {
    static const char* const quarter[4] = {"_TL", "_TR", "_BL", "_BR"};
    for (int q = 0; q < 4; ++q) {
        NamedPixels tile{name + quarter[q], std::vector<uint8_t>(64)};
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) tile.pixels[8 * r + c] = big[16 * (r + 8 * (q / 2)) + c + 8 * (q % 2)];
        }
        tiles.push_back(std::move(tile));
    }
}

void readTiles(const std::filesystem::path& path, GameArt& art) {
    SourceLines source(path);
    while (!source.done()) {
        const auto header = words(source.take());
        if (header.size() != 2 || (header[0] != "tile" && header[0] != "big") || !isName(header[1])) {
            source.fail("expected 'tile NAME' or 'big NAME'");
        }
        if (header[0] == "tile") art.tiles.push_back({header[1], readPixels(source, 8)});
        else {
            art.bigs.push_back({header[1], readPixels(source, 16)});
            splitIntoTiles(header[1], art.bigs.back().pixels, art.tiles);
        }
    }
    if (firstArtTile + art.tiles.size() > 256) source.fail("more tiles than the tile ROM holds");
}

void readSprites(const std::filesystem::path& path, GameArt& art) {
    SourceLines source(path);
    while (!source.done()) {
        const auto header = words(source.take());
        if (header.size() == 3 && header[0] == "like" && isName(header[1])) {
            // A sprite that shows one of the big tile pictures.
            const NamedPixels* big = nullptr;
            for (const NamedPixels& b : art.bigs) {
                if (b.name == header[2]) big = &b;
            }
            if (big == nullptr) source.fail("no big tile picture named '" + header[2] + "'");
            art.sprites.push_back({header[1], big->pixels});
            continue;
        }
        if (header.size() != 2 || header[0] != "sprite" || !isName(header[1])) {
            source.fail("expected 'sprite NAME' or 'like NAME BIG'");
        }
        art.sprites.push_back({header[1], readPixels(source, 16)});
    }
    if (art.sprites.size() > 64) source.fail("more sprites than the sprite ROM holds");
}

void readPalette(const std::filesystem::path& path, GameArt& art) {
    SourceLines source(path);
    while (!source.done()) {
        const auto fields = words(source.take());
        if (fields.size() != 4 || !isName(fields[0])) source.fail("expected 'NAME RED GREEN BLUE'");
        art.palette.push_back({fields[0], number(source, fields[1], 0, 7), number(source, fields[2], 0, 7),
                               number(source, fields[3], 0, 3)});
    }
    if (art.palette.size() > 32) source.fail("more than 32 colours");
}

void readColourSets(const std::filesystem::path& path, GameArt& art) {
    std::map<std::string, int> colourIndex;
    for (std::size_t i = 0; i < art.palette.size(); ++i) colourIndex[art.palette[i].name] = int(i);
    SourceLines source(path);
    while (!source.done()) {
        const auto fields = words(source.take());
        if (fields.size() != 5 || !isName(fields[0])) source.fail("expected 'NAME COLOUR COLOUR COLOUR COLOUR'");
        ColourSetEntry set{fields[0], {}};
        for (int v = 0; v < 4; ++v) {
            const auto found = colourIndex.find(fields[1 + v]);
            if (found == colourIndex.end()) source.fail("no colour named '" + fields[1 + v] + "'");
            set.colours[v] = found->second;
        }
        art.colourSets.push_back(set);
    }
    if (art.colourSets.size() > 32) source.fail("more than 32 colour sets");
}

void readWaveforms(const std::filesystem::path& path, GameArt& art) {
    SourceLines source(path);
    while (!source.done()) {
        const auto fields = words(source.take());
        if (fields.size() != 2 || !isName(fields[0]) || fields[1].size() != 32) {
            source.fail("expected 'NAME' and 32 hexadecimal samples");
        }
        WaveformEntry wave{fields[0], {}};
        for (int i = 0; i < 32; ++i) {
            const char c = fields[1][i];
            if (!std::isxdigit(static_cast<unsigned char>(c))) source.fail(std::string("'") + c + "' is no hex digit");
            wave.samples[i] = uint8_t(std::stoi(std::string(1, c), nullptr, 16));
        }
        art.waveforms.push_back(wave);
    }
    if (art.waveforms.size() > 8) source.fail("more than 8 waveforms");
}

std::string upper(std::string name) {
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

GameArt readGameArt(const std::filesystem::path& directory) {
    GameArt art;
    readTiles(directory / "tiles.txt", art);
    readSprites(directory / "sprites.txt", art);
    readPalette(directory / "palette.txt", art);
    readColourSets(directory / "colour_sets.txt", art);
    readWaveforms(directory / "waveforms.txt", art);
    return art;
}

std::string assemblerSymbols(const GameArt& art) {
    std::ostringstream out;
    out << "; Made by kelvoran-make-game-roms from the game's art files: do not edit.\n";
    auto line = [&](const std::string& prefix, const std::string& name, std::size_t value) {
        out << prefix << upper(name) << ": equ " << value << "\n";
    };
    for (std::size_t i = 0; i < art.tiles.size(); ++i) line("TILE_", art.tiles[i].name, firstArtTile + i);
    for (std::size_t i = 0; i < art.sprites.size(); ++i) line("SPRITE_", art.sprites[i].name, i);
    for (std::size_t i = 0; i < art.palette.size(); ++i) line("COLOUR_", art.palette[i].name, i);
    for (std::size_t i = 0; i < art.colourSets.size(); ++i) line("SET_", art.colourSets[i].name, i);
    for (std::size_t i = 0; i < art.waveforms.size(); ++i) line("WAVE_", art.waveforms[i].name, i);
    return out.str();
}

}  // namespace gameroms
