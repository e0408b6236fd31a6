// Which source lines hold which addresses' code, for code coverage: read
// from the assembler's listing (z80asm --list) or from a C compiler's debug
// records (SourceMap). Lines without code (comments, labels alone, data) are
// not in it.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

class SourceMap;

struct CodeLine {
    int line = 0;
    std::vector<std::pair<uint16_t, uint16_t>> ranges;  // first and last address of its code
};

struct SourceFileLines {
    std::string path;  // as found beside the listing or the records, else as they name it
    std::vector<CodeLine> lines;  // by line number
};

class SourceLines {
public:
    // A listing: "# File NAME" starts the top file, an include line's lines
    // follow it up to "# End of file NAME". A file is looked for in the
    // folder of the file that includes it, then in `folders` (the
    // assembler's -I), then where the listing is.
    bool readListing(std::istream& in, const std::vector<std::string>& folders, std::string* error);
    bool readListingFile(const std::string& path, std::vector<std::string> folders, std::string* error);
    // The C lines of a compiler's records, each block from where its code
    // begins to where the next line's begins, within its function. File
    // names are looked for in `folder`.
    void takeFrom(const SourceMap& map, const std::string& folder);

    bool empty() const { return files_.empty(); }
    const std::vector<SourceFileLines>& files() const { return files_; }

    static constexpr size_t kLargestFile = 32u << 20;

private:
    SourceFileLines& file(const std::string& path);
    std::vector<SourceFileLines> files_;
};
