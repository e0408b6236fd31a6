/*
 * Turns an assembler listing or a C compiler's debug records into one table: for a source file,
 * its lines with code and the address ranges of each. Both readers first gather lines in a local
 * map keyed by path and line number, so that code met in several places joins one entry, then
 * append to files_ in the order the files were first met. A listing is followed with a stack of
 * open files, since an include's lines interrupt the file that names it. The listing reader
 * touches files_ only once the whole text has been accepted.
 */
#include "debugger/source_lines.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>

#include "debugger/source_map.h"
#include "files/regular_file.h"

namespace fs = std::filesystem;

namespace {

std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for a negative value, which
    // a plain char above 0x7F can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A file named by the program, looked for in each folder in turn; as named when in none.
std::string located(const std::string& name, const std::vector<std::string>& folders) {
    if (fs::path(name).is_absolute()) return name;
    for (const std::string& folder : folders) {
        // With an error_code a folder that cannot be read does not throw but counts as a miss.
        // Normalising gives "lib/../a.asm" and "a.asm" in one folder the same text, and that text
        // is the key that joins a file's lines.
        std::error_code error;
        const fs::path candidate = fs::path(folder) / name;
        if (fs::is_regular_file(candidate, error)) return fs::absolute(candidate, error).lexically_normal().string();
    }
    return name;
}

// The statement of a listing line's source: its first word after a label.
std::string statementOf(const std::string& source) {
    std::istringstream in(source);
    std::string word;
    in >> word;
    // "loop: ld a,1" gives "ld". After a label alone the second read fails and leaves "loop:",
    // which matches no directive.
    if (!word.empty() && word.back() == ':') in >> word;
    return lower(word);
}

bool isData(const std::string& statement) {
    static const char* const kData[] = {"db", "dw", "ds", "dm", "defb", "defw", "defs", "defm", "incbin"};
    return std::find(std::begin(kData), std::end(kData), statement) != std::end(kData);
}

// The name in `include "NAME"` or `include 'NAME'`, or nothing.
std::string includedName(const std::string& source) {
    if (statementOf(source) != "include") return {};
    const size_t open = source.find_first_of("\"'");
    // The closing quote must be the same character as the opening one, so the name may hold the
    // other kind.
    const size_t close = open == std::string::npos ? open : source.find(source[open], open + 1);
    return close == std::string::npos ? std::string() : source.substr(open + 1, close - open - 1);
}

}  // namespace

// The reference points into files_ and holds only until the next call that adds a file.
SourceFileLines& SourceLines::file(const std::string& path) {
    for (SourceFileLines& f : files_)
        if (f.path == path) return f;
    files_.push_back({path, {}});
    return files_.back();
}

bool SourceLines::readListing(std::istream& in, const std::vector<std::string>& folders, std::string* error) {
    struct Open {
        std::string path;
        int line = 0;
    };
    std::vector<Open> open;
    std::map<std::string, std::map<int, CodeLine>> found;
    std::vector<std::string> order;
    const auto note = [&](const std::string& path) {
        if (found.emplace(path, std::map<int, CodeLine>()).second) order.push_back(path);
    };
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const auto fail = [&](const std::string& why) {
            if (error != nullptr) *error = "line " + std::to_string(number) + " of the listing: " + why;
            return false;
        };
        if (text.rfind("# File ", 0) == 0) {
            open.push_back({located(text.substr(7), folders), 0});
            note(open.back().path);
            continue;
        }
        if (text.rfind("# End of file ", 0) == 0) {
            if (open.empty()) return fail("an end of file with no file open");
            open.pop_back();
            continue;
        }
        if (open.empty()) continue;  // the address past the end, after the last file
        Open& current = open.back();
        ++current.line;
        const size_t tab = text.find('\t');
        if (tab == std::string::npos || tab < 4) return fail("not an address, bytes and a source line");
        std::istringstream fields(text.substr(0, tab));
        std::string word;
        fields >> word;
        unsigned address = 0;
        try {
            address = static_cast<unsigned>(std::stoul(word, nullptr, 16));
        } catch (...) {
            return fail("not an address: " + word);
        }
        unsigned length = 0;
        bool shortened = false;
        // Each word after the address counts as one byte. A word with a dot means the bytes are
        // not all written out, so the count cannot give a last address and the line gets no range.
        while (fields >> word) {
            if (word.find('.') != std::string::npos) shortened = true;
            ++length;
        }
        const size_t sourceStart = text.find_first_not_of('\t', tab);
        const std::string source = sourceStart == std::string::npos ? std::string() : text.substr(sourceStart);
        if (length > 0 && !shortened && !isData(statementOf(source)) && address + length <= 0x10000) {
            CodeLine& line = found[current.path][current.line];
            line.line = current.line;
            // Three bytes at 0x0100 give 0x0100 to 0x0102. The check above lets the sum reach
            // 0x10000, where the last byte is at 0xFFFF; more would wrap in 16 bits. A file
            // included twice adds a second range to the same line.
            line.ranges.push_back({static_cast<uint16_t>(address), static_cast<uint16_t>(address + length - 1)});
        }
        const std::string included = includedName(source);
        if (!included.empty()) {
            std::vector<std::string> where = {fs::path(current.path).parent_path().string()};
            where.insert(where.end(), folders.begin(), folders.end());
            // current refers into open, and push_back may move the entries, so current must not be
            // used after this.
            open.push_back({located(included, where), 0});
            note(open.back().path);
        }
    }
    for (const std::string& path : order) {
        SourceFileLines& f = file(path);
        for (auto& [number, line] : found[path]) f.lines.push_back(std::move(line));
    }
    return true;
}

bool SourceLines::readListingFile(const std::string& path, std::vector<std::string> folders, std::string* error) {
    const auto bytes = files::readRegularFile(path, kLargestFile, "a listing", error);
    if (!bytes) return false;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    // Goes in last, so the folders passed in are tried before the listing's own.
    folders.push_back(fs::path(path).parent_path().string());
    std::string reason;
    if (readListing(in, folders, &reason)) return true;
    *error = path + ": " + reason;
    return false;
}

void SourceLines::takeFrom(const SourceMap& map, const std::string& folder) {
    const std::vector<uint16_t> starts = map.lineStarts();
    std::map<std::string, std::map<int, CodeLine>> found;
    std::vector<std::string> order;
    for (size_t i = 0; i < starts.size(); ++i) {
        const auto line = map.lineAt(starts[i]);
        const SourceFunction* function = map.functionAt(starts[i]);
        if (!line || function == nullptr) continue;
        // To the next line's code, or the function's last instruction (its ret).
        unsigned last = function->end;
        // The starts ascend without repeats, so a block ends one byte before the next: 0x0200 and
        // 0x0205 give 0x0200 to 0x0204. A next start beyond the function's end leaves the block
        // ending there.
        if (i + 1 < starts.size() && starts[i + 1] <= last) last = starts[i + 1] - 1u;
        const std::string path = located(line->file, {folder});
        if (found.emplace(path, std::map<int, CodeLine>()).second) order.push_back(path);
        // A line such as a for loop's head can have code in separate places; each adds a range
        // here.
        CodeLine& code = found[path][line->line];
        code.line = line->line;
        code.ranges.push_back({starts[i], static_cast<uint16_t>(last)});
    }
    for (const std::string& path : order) {
        SourceFileLines& f = file(path);
        for (auto& [number, line] : found[path]) f.lines.push_back(std::move(line));
    }
}
