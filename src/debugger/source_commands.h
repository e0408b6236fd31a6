// The console's commands for a C program, over the compiler's debug records:
// breakpoints on a C line or function, where a stop is in the C source, the
// source around it, stepping by line and the globals by name with their type.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "debugger/source_map.h"

class Debugger;

class SourceCommands {
public:
    SourceCommands(Debugger& debugger, const uint8_t* memory) : debugger_(debugger), memory_(memory) {}

    // Takes the records read from `path` when they fit the program in
    // memory; else keeps none and gives the warning to show.
    std::optional<std::string> use(const SourceMap& map, const std::string& path);
    const SourceMap* map() const { return map_.empty() ? nullptr : &map_; }
    // A new stop: a bare `list` shows the lines around it again.
    void stopped() { listed_.reset(); }
    // The text of a line of one of the program's C files: nothing when the file
    // is not found beside the records (or in the current folder), or is shorter.
    std::optional<std::string> sourceText(const SourceLine& line) const;

    // "FILE.c:LINE" or a C function's name (its body, past the set-up of its
    // frame). Nothing and no *error when the text is neither; nothing and
    // why in *error for a line without code or a file the records do not know.
    std::optional<uint16_t> breakTarget(const std::string& text, std::string* error) const;
    // A C function or global by its name.
    std::optional<uint16_t> addressOfName(const std::string& name) const;
    // "main+7" for an address inside a function.
    std::optional<std::string> describe(uint16_t address) const;
    // "main at game.c:22", "add_points" or nothing.
    std::optional<std::string> where(uint16_t address) const;

    // One of the commands below, as words: nothing when it is none of them,
    // else whether it resumes the CPU, with why in *error when refused.
    std::optional<bool> execute(const std::vector<std::string>& words, uint16_t pc, std::ostream& out,
                                std::string* error);
    // `list [FILE.c:LINE | FUNCTION]`, `print NAME`, `step line`, `next line`:
    // false and why in *error when refused. The steps resume the CPU.
    bool list(const std::vector<std::string>& arguments, uint16_t pc, std::ostream& out, std::string* error);
    bool print(const std::string& name, std::ostream& out, std::string* error) const;
    bool stepLine(bool overCalls, uint16_t pc, std::string* error);

private:
    std::optional<SourceLine> parseLine(const std::string& text, std::string* error) const;
    const std::vector<std::string>* sourceFile(const std::string& file) const;
    bool needsRecords(const char* command, std::string* error) const;

    Debugger& debugger_;
    const uint8_t* memory_;
    SourceMap map_;
    std::string folder_;  // the records' folder, where the C files are looked for
    mutable std::map<std::string, std::vector<std::string>> files_;  // read once, when first shown
    std::optional<SourceLine> listed_;  // the last line `list` showed, for a bare `list` to go on from
};
