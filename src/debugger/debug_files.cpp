/*
 * Loads label and debug files of several formats into one label table and one source map. The
 * first line that is not blank decides the format, and readFile then sends the text to the
 * matching reader. Copying the C names into the labels is a separate step, to be taken after the
 * files are read, because it gives way to labels already there.
 */
#include "debugger/debug_files.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "files/regular_file.h"

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool isHex(const std::string& text) {
    if (text.empty()) return false;
    // isxdigit takes the value of an unsigned char; a negative char passed as it is would be
    // undefined behaviour.
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Refusing the empty name also drops the lines in which readLinkerSymbols found no symbol.
bool wantedSymbol(const std::string& name) {
    return !name.empty() && name.find('$') == std::string::npos && !startsWith(name, "s__") &&
           !startsWith(name, "l__") && !startsWith(name, ".");
}

}  // namespace

DebugFileKind debugFileKind(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        line = line.substr(first);
        if (startsWith(line, "DEF ") || startsWith(line, "LOAD ")) return DebugFileKind::LinkerSymbols;
        if (line.find("Linker") != std::string::npos) return DebugFileKind::LinkerMap;
        // One capital letter and a colon, as in "M:game", mark a compiler record.
        if (line.size() >= 2 && line[1] == ':' && std::isupper(static_cast<unsigned char>(line[0])))
            return DebugFileKind::CompilerRecords;
        return DebugFileKind::Labels;
    }
    return DebugFileKind::Labels;
}

// Both "DEF _main 0x0200" and the map line "00000200  _main  game" add _main at 0x0200. Lines of
// another shape leave name and value empty and are passed over, so this reader has no failure to
// report.
void readLinkerSymbols(const std::string& text, DebugFileKind kind, SymbolTable* labels) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string first, second, third;
        fields >> first >> second >> third;
        std::string name, value;
        if (kind == DebugFileKind::LinkerSymbols && first == "DEF") {
            name = second;
            // A value without the 0x prefix becomes empty, which the isHex test below refuses.
            value = startsWith(third, "0x") || startsWith(third, "0X") ? third.substr(2) : "";
        } else if (kind == DebugFileKind::LinkerMap && first.size() == 8 && isHex(first)) {
            name = second;
            value = first;
        }
        // Eight digits fit an unsigned long even where it has 32 bits, so strtoul cannot overflow.
        if (!wantedSymbol(name) || !isHex(value) || value.size() > 8) continue;
        const unsigned long address = std::strtoul(value.c_str(), nullptr, 16);
        // Symbols past 0xFFFF are dropped rather than cut to 16 bits, which would put them at a
        // wrong address.
        if (address <= 0xFFFF) labels->add(name, static_cast<uint16_t>(address));
    }
}

// The error pointer must not be null: it is written without a test. A break out of the switch
// means the reader gave its reason in why, and the path is put before it at the end.
bool DebugFiles::readFile(const std::string& path, std::string* error) {
    const auto bytes = files::readRegularFile(path, SourceMap::kLargestFile, "a label file", error);
    if (!bytes) return false;
    const std::string text(bytes->begin(), bytes->end());
    std::istringstream in(text);
    std::string why;
    switch (debugFileKind(text)) {
        case DebugFileKind::Labels:
            // The read above was bounded by the source map's limit; label files have their own,
            // which can be applied only once the kind is known.
            if (text.size() > SymbolTable::kLargestFile) {
                *error = path + ": a label file larger than " + std::to_string(SymbolTable::kLargestFile) + " bytes";
                return false;
            }
            if (!labels.read(in, &why)) break;
            return true;
        case DebugFileKind::CompilerRecords:
            if (!source.empty()) {
                *error = path + ": " + sourcePath + " already gives the program's debug records";
                return false;
            }
            if (!source.read(in, &why)) {
                // Whatever was read before the failure is thrown away, so that a later records
                // file is not refused as a second set.
                source = SourceMap();
                break;
            }
            sourcePath = path;
            return true;
        case DebugFileKind::LinkerSymbols:
        case DebugFileKind::LinkerMap:
            readLinkerSymbols(text, debugFileKind(text), &labels);
            return true;
    }
    *error = path + ": " + why;
    return false;
}

// Functions go in first, so a global with the same name as a function does not replace it.
void DebugFiles::addSourceNames() {
    for (const SourceFunction& function : source.functions())
        if (!labels.addressOf(function.name)) labels.add(function.name, function.start);
    for (const SourceGlobal& global : source.globals())
        if (!labels.addressOf(global.name)) labels.add(global.name, global.address);
}
