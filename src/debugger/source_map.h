// What a C compiler's debug records say about a program: which C source line
// each address belongs to, where each function starts and ends, and where
// each global variable lives and what type it has. Read from the `.cdb` file
// sdcc writes with --debug ("L:C$file.c$LINE$...:ADDR" line records,
// "F:"/"L:G$"/"L:XG$" function records, "S:"/"L:" symbol records).
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct SourceLine {
    std::string file;  // as the compiler was given it, e.g. "main.c"
    int line = 0;
    bool operator==(const SourceLine&) const = default;
};

struct SourceFunction {
    std::string name;
    uint16_t start = 0;  // the first instruction
    uint16_t end = 0;    // the last instruction's address (its `ret`)
    bool endKnown = false;  // the records said where it ends; else `end` is the last code its records show
};

struct SourceGlobal {
    std::string name;
    uint16_t address = 0;
    int size = 0;      // in bytes
    std::string type;  // in C: "unsigned char", "int", "struct pos", "unsigned char *", "int [4]"
};

class SourceMap {
public:
    // Every record of the stream; false and a reason naming the line on the
    // first record that cannot be read. Records of other kinds are skipped.
    bool read(std::istream& in, std::string* error);
    // A regular file of at most kLargestFile bytes.
    bool readFile(const std::string& path, std::string* error);
    static constexpr size_t kLargestFile = 16u << 20;

    bool empty() const { return lines_.empty() && functions_.empty() && globals_.empty(); }

    // The line whose code holds `address`: the nearest line record at or
    // below it, within the same function. Nothing outside every function.
    std::optional<SourceLine> lineAt(uint16_t address) const;
    // The first address of a line's code; nothing for a line without code.
    std::optional<uint16_t> addressOf(const SourceLine& line) const;
    // For a line without code: the nearest line of the same file that has some
    // (the later one when two are as near); nothing when the file has none.
    std::optional<int> nearestLineWithCode(const SourceLine& line) const;
    // Every address where a line's code begins, in order (for stepping by line).
    std::vector<uint16_t> lineStarts() const;
    bool isLineStart(uint16_t address) const { return lines_.count(address) != 0; }
    // Where a function's body begins, past the code its opening line sets up
    // (the frame, the arguments): the first line after the opening one when
    // the function starts on its opening line, else its start.
    uint16_t bodyStart(const SourceFunction& function) const;

    const SourceFunction* functionAt(uint16_t address) const;
    const SourceFunction* function(const std::string& name) const;
    const std::vector<SourceFunction>& functions() const { return functions_; }
    const SourceGlobal* global(const std::string& name) const;
    const std::vector<SourceGlobal>& globals() const { return globals_; }
    // The source files the line records name, in the order met.
    const std::vector<std::string>& files() const { return files_; }

private:
    bool readRecord(const std::string& record, std::string* why);
    void findEnds();

    std::map<uint16_t, SourceLine> lines_;                  // a line's first address -> the line
    std::map<std::pair<std::string, int>, uint16_t> byLine_;  // (file, line) -> its lowest address
    std::vector<std::string> files_;
    std::vector<SourceFunction> functions_;
    std::vector<SourceGlobal> globals_;
    // "G$score" -> "score": variables whose address record is still to come.
    std::map<std::string, std::string> pending_;
    // "G$main", "Fmodule$helper": what the symbol records declare a function.
    std::set<std::string> functionKeys_;
    // An assembly line's first address -> its module ("sound" for sound.c).
    std::map<uint16_t, std::string> asmModules_;
};
