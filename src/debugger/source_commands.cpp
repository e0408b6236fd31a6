/*
 * Answers the debugger's C-level commands and lookups from a source map, the program's memory and
 * the source files. use() installs the map that the other methods consult; until then the commands
 * only report that records are needed. execute() sends a command's words to list(), print() or
 * stepLine(), while breakTarget(), addressOfName(), describe() and where() translate between
 * names, lines and addresses. Source text is read on first use and kept in files_, and listed_
 * remembers where the last listing ended.
 */
#include "debugger/source_commands.h"

#include <filesystem>
#include <sstream>

#include "debugger/c_value.h"
#include "debugger/debug_numbers.h"
#include "debugger/debugger.h"
#include "debugger/line_stepper.h"
#include "debugger/source_check.h"
#include "files/regular_file.h"

namespace {

constexpr int kListedLines = 10;
constexpr size_t kLargestSource = 4u << 20;

}  // namespace

// Returns the reason for a refusal, or nothing on success. The check comes before any assignment,
// so refused records leave the earlier map, folder and cached files in use. On success the cache
// must go with the old folder, since the same file name may now mean another file.
std::optional<std::string> SourceCommands::use(const SourceMap& map, const std::string& path) {
    if (const auto why = sourceMismatch(map, memory_, path))
        return path + " does not fit the program: " + *why + "; its C lines, functions and globals are not used";
    map_ = map;
    folder_ = std::filesystem::path(path).parent_path().string();
    files_.clear();
    listed_.reset();
    return std::nullopt;
}

// Returns a pointer into files_, so it must not be held across a use(), which empties the cache. A
// failed read is not remembered, and the next request tries again.
const std::vector<std::string>* SourceCommands::sourceFile(const std::string& file) const {
    if (const auto known = files_.find(file); known != files_.end()) return &known->second;
    std::filesystem::path beside = std::filesystem::path(folder_) / file;
    std::error_code ignored;
    // Not found beside the records, the file is tried under its recorded name, which if relative
    // means from the current folder.
    if (!std::filesystem::is_regular_file(beside, ignored)) beside = file;
    std::string error;
    const auto bytes = files::readRegularFile(beside.string(), kLargestSource, "a C source file", &error);
    if (!bytes) return nullptr;
    std::vector<std::string> lines;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    for (std::string line; std::getline(in, line);) {
        // Files with CRLF line ends would otherwise keep a carriage return on each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return &files_.emplace(file, std::move(lines)).first->second;
}

// Lines count from 1. Nothing comes back for a line past the end or a file that cannot be read.
std::optional<std::string> SourceCommands::sourceText(const SourceLine& line) const {
    const std::vector<std::string>* lines = sourceFile(line.file);
    if (lines == nullptr || line.line < 1 || line.line > static_cast<int>(lines->size())) return std::nullopt;
    return (*lines)[line.line - 1];
}

// Fails in two ways callers tell apart: text without a colon leaves *error alone, as it may be
// some other kind of name, while a bad number or an unknown file sets it.
std::optional<SourceLine> SourceCommands::parseLine(const std::string& text, std::string* error) const {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string name = text.substr(0, colon);
    const auto number = decimalValue(text.substr(colon + 1));
    // The upper limit also keeps the number within int for the cast below.
    if (!number || *number < 1 || *number > 1000000) {
        *error = "not a line: " + text + " (FILE.c:LINE)";
        return std::nullopt;
    }
    // Accepts the recorded name or just its last part, the first match winning. The result carries
    // the recorded name, which the map and the file cache are asked with.
    for (const std::string& file : map_.files())
        if (file == name || std::filesystem::path(file).filename() == name)
            return SourceLine{file, static_cast<int>(*number)};
    std::string known;
    for (const std::string& file : map_.files()) known += (known.empty() ? "" : ", ") + file;
    *error = "the program has no C file " + name + (known.empty() ? "" : " (it has " + known + ")");
    return std::nullopt;
}

// Nothing means the command is not one of these and is left to the caller; false means it was
// dealt with and the program was not resumed; true means it is running again. Failures are told
// through *error, not the result. `words` must hold at least the command.
std::optional<bool> SourceCommands::execute(const std::vector<std::string>& words, uint16_t pc, std::ostream& out,
                                            std::string* error) {
    error->clear();
    const std::string& command = words[0];
    if ((command == "step" || command == "next") && words.size() == 2 && words[1] == "line")
        return stepLine(command == "next", pc, error);
    if (command == "list") {
        list(std::vector<std::string>(words.begin() + 1, words.end()), pc, out, error);
        return false;
    }
    if (command == "print") {
        if (words.size() != 2) *error = "print NAME";
        else print(words[1], out, error);
        return false;
    }
    return std::nullopt;
}

// Nothing with an empty *error means the text names no C function and has no line form, so the
// caller can try it another way; with *error set, it was meant as a C line and failed.
std::optional<uint16_t> SourceCommands::breakTarget(const std::string& text, std::string* error) const {
    error->clear();
    if (map_.empty()) {
        if (text.find(':') != std::string::npos) needsRecords(("break " + text).c_str(), error);
        return std::nullopt;
    }
    // A breakpoint goes where the map says the body starts, whereas addressOfName() gives the
    // function's first address.
    if (const SourceFunction* function = map_.function(text)) return map_.bodyStart(*function);
    const std::optional<SourceLine> line = parseLine(text, error);
    if (!line) return std::nullopt;
    if (const auto address = map_.addressOf(*line)) return address;
    // The nearest line is only suggested; no breakpoint is moved there unasked.
    const auto nearest = map_.nearestLineWithCode(*line);
    *error = line->file + ":" + std::to_string(line->line) + " has no code" +
             (nearest ? "; the nearest line with code is " + std::to_string(*nearest) : "");
    return std::nullopt;
}

std::optional<uint16_t> SourceCommands::addressOfName(const std::string& name) const {
    if (const SourceFunction* function = map_.function(name)) return function->start;
    if (const SourceGlobal* global = map_.global(name)) return global->address;
    return std::nullopt;
}

// The bare name at the function's first address, and further in the name with the distance in
// hexadecimal.
std::optional<std::string> SourceCommands::describe(uint16_t address) const {
    const SourceFunction* function = map_.functionAt(address);
    if (function == nullptr) return std::nullopt;
    if (address == function->start) return function->name;
    return function->name + "+" + hexText(address - function->start, 1);
}

// Gives "main at game.c:12" when both function and line are known, or whichever one is.
std::optional<std::string> SourceCommands::where(uint16_t address) const {
    const SourceFunction* function = map_.functionAt(address);
    const std::optional<SourceLine> line = map_.lineAt(address);
    if (function == nullptr && !line) return std::nullopt;
    std::string text = function != nullptr ? function->name : std::string();
    if (line) text += (text.empty() ? "" : " at ") + line->file + ":" + std::to_string(line->line);
    return text;
}

bool SourceCommands::needsRecords(const char* command, std::string* error) const {
    if (!map_.empty()) return true;
    *error = std::string(command) + " needs a C program's debug records (--labels NAME.cdb)";
    return false;
}

bool SourceCommands::list(const std::vector<std::string>& arguments, uint16_t pc, std::ostream& out,
                          std::string* error) {
    if (!needsRecords("list", error)) return false;
    if (arguments.size() > 1) {
        *error = "list [FILE.c:LINE | FUNCTION]";
        return false;
    }
    const std::optional<SourceLine> here = map_.lineAt(pc);
    SourceLine centre;
    int first = 0;
    if (arguments.empty() && listed_) {
        centre = *listed_;
        first = listed_->line + 1;  // goes on after the last lines shown
    } else if (arguments.empty()) {
        if (!here) {
            *error = "0x" + hexText(pc, 4) + " has no C line; list FILE.c:LINE or FUNCTION";
            return false;
        }
        centre = *here;
    } else if (const SourceFunction* function = map_.function(arguments[0])) {
        const auto line = map_.lineAt(map_.bodyStart(*function));
        if (!line) {
            *error = function->name + " has no C lines";
            return false;
        }
        centre = *line;
    } else if (const auto line = parseLine(arguments[0], error)) {
        centre = *line;
    } else {
        // parseLine() says nothing about text without a colon, so this fills in the message; it
        // relies on execute() having cleared *error.
        if (error->empty()) *error = "no C function or line " + arguments[0];
        return false;
    }
    const std::vector<std::string>* lines = sourceFile(centre.file);
    if (lines == nullptr) {
        *error = "cannot read " + centre.file + " (looked for beside the debug records and in the current folder)";
        return false;
    }
    if (first == 0) first = std::max(1, centre.line - kListedLines / 2);
    const int last = std::min(static_cast<int>(lines->size()), first + kListedLines - 1);
    // Reached when continuing past the end: in a file of 20 lines fully shown, `first` is 21 and
    // `last` 20. listed_ stays put, so asking again gives the same answer.
    if (first > last) {
        *error = centre.file + " has " + std::to_string(lines->size()) + " lines";
        return false;
    }
    for (int n = first; n <= last; ++n) {
        const bool current = here && here->file == centre.file && here->line == n;
        const std::string& text = (*lines)[n - 1];
        // Pads numbers to four columns so the text lines up, and leaves no trailing spaces after
        // an empty line's number.
        out << (current ? "->" : "  ") << (n < 10 ? "   " : n < 100 ? "  " : n < 1000 ? " " : "") << n
            << (text.empty() ? "" : "  ") << text << "\n";
    }
    // Keeps the last line shown, not the centre, for the next bare list to go on from.
    listed_ = SourceLine{centre.file, last};
    return true;
}

// Reads the value from memory as it is now. A function's name is answered with its address, as an
// error.
bool SourceCommands::print(const std::string& name, std::ostream& out, std::string* error) const {
    if (!needsRecords("print", error)) return false;
    const SourceGlobal* global = map_.global(name);
    if (global == nullptr) {
        *error = map_.function(name) != nullptr
                     ? name + " is a function, at 0x" + hexText(map_.function(name)->start, 4)
                     : "no global variable named " + name + " (locals live in registers and on the stack)";
        return false;
    }
    out << name << " = " << cValueText(*global, memory_) << "  (" << global->type << ", " << global->size
        << (global->size == 1 ? " byte" : " bytes") << " at 0x" << hexText(global->address, 4) << ")\n";
    return true;
}

// Only sets the program going and returns at once with true; the stepper handed over decides where
// it stops. Without records nothing is resumed.
bool SourceCommands::stepLine(bool overCalls, uint16_t pc, std::string* error) {
    if (!needsRecords(overCalls ? "next line" : "step line", error)) return false;
    debugger_.resumeUntil(LineStepper(map_, memory_, overCalls, pc));
    return true;
}
