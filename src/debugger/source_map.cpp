/*
 * Reads sdcc's debug records, one per text line, into tables of functions, globals and C line
 * starts, and answers lookups between names, lines and addresses. Symbol records declare what is a
 * function or a variable, and linker records then supply the addresses; a linker record for a name
 * not declared before it is passed over, so the order of records matters. After the last record
 * the functions are sorted by start and missing ends are worked out from the neighbouring code.
 * The lookups count on both steps having been done.
 */
#include "debugger/source_map.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <unordered_map>

#include "files/regular_file.h"

namespace {

// "0_0" or "0": the scope level and block fields carry no meaning here.
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline gives no empty part after a final separator, so "a$" would yield only "a"; this adds
    // the second, empty part. Empty text still yields no parts at all.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

std::optional<uint16_t> parseAddress(const std::string& text) {
    // Four hex digits reach 0xFFFF at most, so the cast below loses nothing. The check on *end
    // then refuses text with other characters left over, such as "12G4".
    if (text.empty() || text.size() > 4) return std::nullopt;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    if (*end != '\0') return std::nullopt;
    return static_cast<uint16_t>(value);
}

// A type chain such as "{2}DG,SC:U": the size in braces, the declarators
// outermost first (DA<n>d an array, DG/DC/DX/DD/DI/DP a pointer, DF a
// function), then the base type with its sign.
struct TypeText {
    int size = 0;
    std::string text;
    bool function = false;
};

// "{2}DG,SC:U" is read as size 2, the sign "U", and the parts "DG" and "SC". The base gives
// "unsigned char" and the pointer appends " *". An unknown base or declarator makes the whole
// chain unreadable rather than giving a partial type.
std::optional<TypeText> parseType(const std::string& chain) {
    TypeText type;
    if (chain.empty() || chain.front() != '{') return std::nullopt;
    const size_t close = chain.find('}');
    if (close == std::string::npos) return std::nullopt;
    type.size = std::atoi(chain.substr(1, close - 1).c_str());
    std::string rest = chain.substr(close + 1);
    bool isUnsigned = false;
    const size_t colon = rest.rfind(':');
    if (colon != std::string::npos) {
        isUnsigned = rest.substr(colon + 1) == "U";
        rest.resize(colon);
    }
    const std::vector<std::string> parts = splitOn(rest, ',');
    if (parts.empty()) return std::nullopt;
    const std::string& base = parts.back();
    static const std::unordered_map<std::string, std::string> kBases = {
        {"SC", "char"}, {"SS", "short"}, {"SI", "int"},  {"SL", "long"}, {"SF", "float"},
        {"SV", "void"}, {"SB", "_Bool"}, {"SX", "bit"},  {"SQ", "long long"}};
    if (base.rfind("ST", 0) == 0) {
        type.text = "struct " + base.substr(2);
    } else if (auto known = kBases.find(base); known != kBases.end()) {
        type.text = known->second;
        // The sign field is ignored for void, float and _Bool, which have no unsigned form in C.
        if (isUnsigned && base != "SV" && base != "SF" && base != "SB") type.text = "unsigned " + type.text;
    } else {
        return std::nullopt;
    }
    // Innermost declarator first: "unsigned char *", "int [4]".
    for (auto it = parts.rbegin() + 1; it != parts.rend(); ++it) {
        const std::string& part = *it;
        if (part == "DF") {
            type.function = true;
            type.text += " ()";
        } else if (part.rfind("DA", 0) == 0) {
            // Drops "DA" in front and the "d" behind: "DA4d" has 4 characters, so 1 is kept,
            // giving " [4]". "DAd" gives empty brackets.
            type.text += " [" + part.substr(2, part.size() > 3 ? part.size() - 3 : 0) + "]";
        } else if (part.size() == 2 && part[0] == 'D') {
            type.text += " *";
        } else {
            return std::nullopt;
        }
    }
    return type;
}

// "G$name$0_0$0" or "Fmodule$name$0_0$0": the scope and the name.
struct Symbol {
    std::string scope;
    std::string name;
};

std::optional<Symbol> parseSymbol(const std::string& text) {
    const std::vector<std::string> parts = splitOn(text, '$');
    // Refusing an empty scope here lets callers look at its first character without a check.
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) return std::nullopt;
    return Symbol{parts[0], parts[1]};
}

}  // namespace

bool SourceMap::readFile(const std::string& path, std::string* error) {
    std::string why;
    const std::optional<std::vector<uint8_t>> bytes =
        files::readRegularFile(path, kLargestFile, "a compiler's debug records", error);
    if (!bytes) return false;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    if (!read(in, &why)) {
        *error = path + ": " + why;
        return false;
    }
    return true;
}

// Stops at the first record that cannot be read. What earlier records gave stays in the tables,
// without the sort and the search for ends, so a map that failed to read is not fit for lookups.
bool SourceMap::read(std::istream& in, std::string* error) {
    std::string record;
    int number = 0;
    while (std::getline(in, record)) {
        ++number;
        if (!record.empty() && record.back() == '\r') record.pop_back();
        std::string why;
        if (!readRecord(record, &why)) {
            *error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    // The sort must come before findEnds, which takes the next entry's start as a function's
    // limit; functionAt also depends on this order.
    std::sort(functions_.begin(), functions_.end(),
              [](const SourceFunction& a, const SourceFunction& b) { return a.start < b.start; });
    findEnds();
    return true;
}

void SourceMap::findEnds() {
    // sdcc writes a function's end record at its ret; one that returns by
    // jp (hl), having taken its arguments off the stack, has none. It ends
    // at the last code its module has before the next function or another
    // module's code; without assembly records, at its file's last line there.
    for (size_t i = 0; i < functions_.size(); ++i) {
        SourceFunction& function = functions_[i];
        if (function.endKnown) continue;
        // The limit is exclusive and wider than 16 bits, so that the last function can reach
        // 0xFFFF.
        const unsigned limit = i + 1 < functions_.size() ? functions_[i + 1].start : 0x10000u;
        const auto first = asmModules_.find(function.start);
        if (first != asmModules_.end()) {
            // With records of one module at 0x0200, 0x0203 and 0x0205 and the next function at
            // 0x0206, the end becomes 0x0205, the start of the last instruction recorded.
            for (auto at = first; at != asmModules_.end() && at->first < limit && at->second == first->second; ++at)
                function.end = at->first;
            continue;
        }
        const auto opening = lines_.find(function.start);
        // The end then stays equal to the start, as set when the entry was made.
        if (opening == lines_.end()) continue;  // no records of its code at all
        for (auto at = opening; at != lines_.end() && at->first < limit && at->second.file == opening->second.file; ++at)
            function.end = at->first;
    }
}

bool SourceMap::readRecord(const std::string& record, std::string* why) {
    if (record.size() < 2 || record[1] != ':') return true;  // nothing this reader knows
    const char kind = record[0];
    const std::string body = record.substr(2);
    if (kind == 'S') {
        // S:G$name$0_0$0({1}SC:U),E,0,0 — locals (scope L) live in registers
        // or on the stack and are left out.
        const size_t open = body.find('(');
        const size_t close = body.find(')', open);
        if (open == std::string::npos || close == std::string::npos) {
            *why = "a symbol record without its type";
            return false;
        }
        const std::optional<Symbol> symbol = parseSymbol(body.substr(0, open));
        const std::optional<TypeText> type = parseType(body.substr(open + 1, close - open - 1));
        if (!symbol || !type) {
            *why = "a symbol record that cannot be read";
            return false;
        }
        // The key joins scope and name, as the linker record's lookup does below, so a module's
        // static symbol is not taken for a global one of the same name.
        if (type->function) functionKeys_.insert(symbol->scope + "$" + symbol->name);
        if (symbol->scope[0] == 'L' || type->function || symbol->name.rfind("__", 0) == 0) return true;
        // Address 0 means not placed yet. "S:G$score$0_0$0({2}SI:S),E,0,0" adds score as an int of
        // size 2, and a later "L:G$score$0_0$0:C010" finds it through pending_ and sets 0xC010. A
        // repeated declaration adds no second entry.
        if (global(symbol->name) == nullptr) globals_.push_back({symbol->name, 0, type->size, type->text});
        pending_[symbol->scope + "$" + symbol->name] = symbol->name;
        return true;
    }
    if (kind != 'L') return true;
    const size_t colon = body.rfind(':');
    const std::optional<uint16_t> address = colon == std::string::npos ? std::nullopt : parseAddress(body.substr(colon + 1));
    if (!address) {
        *why = "a linker record without an address";
        return false;
    }
    const std::string what = body.substr(0, colon);
    if (what.rfind("C$", 0) == 0) {
        // C$file.c$LINE$LEVEL$BLOCK
        const std::vector<std::string> parts = splitOn(what, '$');
        // atoi gives 0 for text that is not a number, so the check below refuses that along with a
        // missing field.
        const int line = parts.size() >= 3 ? std::atoi(parts[2].c_str()) : 0;
        if (line <= 0) {
            *why = "a line record without its line";
            return false;
        }
        if (std::find(files_.begin(), files_.end(), parts[1]) == files_.end()) files_.push_back(parts[1]);
        // Where two lines begin at one address the later record names it.
        lines_[*address] = SourceLine{parts[1], line};
        // A line with several blocks keeps its lowest address: records at 0x0240 and then 0x0210
        // leave 0x0210, whatever their order.
        auto [at, added] = byLine_.emplace(std::make_pair(parts[1], line), *address);
        if (!added) at->second = std::min(at->second, *address);
        return true;
    }
    if (what.rfind("A$", 0) == 0) {
        // A$module$LINE: the module's assembly lines, for where a function
        // without an end record ends.
        const std::vector<std::string> parts = splitOn(what, '$');
        if (parts.size() >= 2 && !parts[1].empty()) asmModules_[*address] = parts[1];
        return true;
    }
    // A leading X marks the end record of the symbol that follows: "XG$main$0_0$0" ends main. It
    // is cut off so that start and end share one key.
    const bool end = what[0] == 'X';
    const std::optional<Symbol> symbol = parseSymbol(end ? what.substr(1) : what);
    if (!symbol) return true;
    const std::string key = symbol->scope + "$" + symbol->name;
    if (auto variable = pending_.find(key); variable != pending_.end() && !end) {
        for (SourceGlobal& global : globals_)
            if (global.name == variable->second && global.address == 0) global.address = *address;
        return true;
    }
    // Only what the records declare a function is one: a module compiled
    // without debug records still has its symbols' addresses here (a table
    // in the ROM among them).
    if (symbol->name.rfind("__", 0) == 0 || functionKeys_.count(key) == 0) return true;
    auto function = std::find_if(functions_.begin(), functions_.end(),
                                 [&](const SourceFunction& f) { return f.name == symbol->name; });
    if (function == functions_.end()) {
        // Start and end records may come in either order. The first one fills both addresses, and
        // the other then corrects its own half.
        functions_.push_back({symbol->name, *address, *address});
        function = functions_.end() - 1;
    }
    if (end) {
        function->end = *address;
        function->endKnown = true;
    } else {
        function->start = *address;
    }
    return true;
}

const SourceFunction* SourceMap::functionAt(uint16_t address) const {
    // The last instruction starts at `end`; a tail call's jump is 3 bytes.
    const SourceFunction* found = nullptr;
    // The 3 bytes of slack can make neighbours overlap. With one function ending at 0x0110 and the
    // next starting at 0x0111, 0x0112 fits both; as the starts ascend, the later function wins.
    for (const SourceFunction& function : functions_)
        if (function.start <= address && address <= function.end + 3) found = &function;
    if (found == nullptr) return nullptr;
    // An address past a function that lies inside another's range belongs to neither. With 0x0100
    // to 0x0200 around 0x0150 to 0x0160, 0x0180 gives nothing.
    for (const SourceFunction& other : functions_)
        if (other.start > found->start && other.start <= address) return nullptr;
    return found;
}

// The pointer leads into functions_, so it must not be kept across another read, which can move or
// reorder the entries.
const SourceFunction* SourceMap::function(const std::string& name) const {
    for (const SourceFunction& function : functions_)
        if (function.name == name) return &function;
    return nullptr;
}

const SourceGlobal* SourceMap::global(const std::string& name) const {
    for (const SourceGlobal& global : globals_)
        if (global.name == name) return &global;
    return nullptr;
}

std::optional<SourceLine> SourceMap::lineAt(uint16_t address) const {
    const SourceFunction* function = functionAt(address);
    // Finds the last line start at or below the address: with starts at 0x0200 and 0x0205, 0x0207
    // belongs to the line at 0x0205.
    auto at = lines_.upper_bound(address);
    if (at == lines_.begin()) return std::nullopt;
    --at;
    // Code at the head of a function before its first line record would otherwise be given a line
    // of the function before it.
    if (function != nullptr && at->first < function->start) return std::nullopt;
    // Outside the known functions there is no line to give; only when no functions are known at
    // all is the nearest start below good enough.
    if (function == nullptr && !functions_.empty()) return std::nullopt;
    return at->second;
}

std::optional<uint16_t> SourceMap::addressOf(const SourceLine& line) const {
    const auto at = byLine_.find({line.file, line.line});
    if (at == byLine_.end()) return std::nullopt;
    return at->second;
}

std::optional<int> SourceMap::nearestLineWithCode(const SourceLine& line) const {
    std::optional<int> best;
    for (const auto& [where, address] : byLine_) {
        if (where.first != line.file) continue;
        const int distance = std::abs(where.second - line.line);
        if (!best || distance < std::abs(*best - line.line) ||
            (distance == std::abs(*best - line.line) && where.second > *best))
            best = where.second;
    }
    return best;
}

std::vector<uint16_t> SourceMap::lineStarts() const {
    std::vector<uint16_t> starts;
    // Map order makes the starts ascend without repeats, which SourceLines::takeFrom needs to end
    // each block at the next.
    for (const auto& [address, line] : lines_) starts.push_back(address);
    return starts;
}

uint16_t SourceMap::bodyStart(const SourceFunction& function) const {
    std::optional<int> opening;
    for (const auto& [where, address] : byLine_)
        if (address >= function.start && address <= function.end && (!opening || where.second < *opening))
            opening = where.second;
    const auto first = lines_.find(function.start);
    if (!opening || first == lines_.end() || first->second.line != *opening) return function.start;
    const auto next = lines_.upper_bound(function.start);
    if (next == lines_.end() || next->first > function.end) return function.start;
    return next->first;
}
