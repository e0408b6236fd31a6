// The files --labels names, each read as what its content shows it to be:
// the assembler's label file (z80asm --label), the C compiler's debug records
// (sdcc --debug writes them as NAME.cdb), or the linker's symbol lists
// (NAME.noi, NAME.map), whose symbols become plain labels.
#pragma once

#include <string>

#include "debugger/source_map.h"
#include "debugger/symbol_table.h"

struct DebugFiles {
    SymbolTable labels;
    SourceMap source;        // empty without debug records
    std::string sourcePath;  // the debug records' file, as named

    // Adds one file; false and why (naming the file) when it cannot be read,
    // or when it is a second set of debug records: one program has one.
    bool readFile(const std::string& path, std::string* error);
    // The C functions and globals as labels too, for the listings, once the
    // records are known to fit the program; a name already taken stays.
    void addSourceNames();
};

enum class DebugFileKind { Labels, CompilerRecords, LinkerSymbols, LinkerMap };

// Told by the first line that says anything.
DebugFileKind debugFileKind(const std::string& text);

// The symbols of a linker's list ("DEF name 0xhhhh" lines, or a map's
// "  0000hhhh  name  module" lines) as labels. The debug records' own names
// (those with a '$') and the areas' starts and lengths ("s__CODE",
// "l__DATA") are left out: they would crowd the program's own names.
void readLinkerSymbols(const std::string& text, DebugFileKind kind, SymbolTable* labels);
