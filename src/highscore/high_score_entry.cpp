/*
 * Turns a text of name = value lines into an entry: a set number, the bytes that must stand at an
 * address for the entry to be ready, and memory ranges. parseHighScoreEntry() cuts the text into
 * lines and hands each setting to apply(), which changes the entry only when the whole line is
 * good. A bad line is reported and skipped, but an entry that lacks one of the three settings is
 * refused. ready() and savedSize() then work on the finished entry.
 */
#include "highscore/high_score_entry.h"

#include <cctype>
#include <charconv>

namespace highscore {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The whole text must be hex digits: from_chars stops at the first other character, so "1G" and
// "0x1F" are refused, as are signs, and a number too large comes back as an error.
std::optional<unsigned long> hexNumber(std::string_view text, unsigned long maximum) {
    unsigned long value = 0;
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size() || value > maximum) return std::nullopt;
    return value;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        const size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// One `name = value` line into the entry; the reason when it cannot be used.
std::optional<std::string> apply(std::string_view name, std::string_view value, HighScoreEntry& entry, bool& haveSet,
                                 bool& haveReady) {
    if (name == "set") {
        if (value.size() != 8 || !hexNumber(value, 0xFFFFFFFF)) return "set is not eight hex digits";
        if (haveSet) return "set given twice";
        entry.set.clear();
        // Upper case, so that ab12cd34 and AB12CD34 give the same set.
        for (char c : value) entry.set += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        haveSet = true;
        return std::nullopt;
    }
    if (name == "ready") {
        if (haveReady) return "ready given twice";
        const size_t colon = value.find(':');
        if (colon == std::string_view::npos) return "ready is not ADDRESS:BYTES";
        const auto address = hexNumber(trimmed(value.substr(0, colon)), 0xFFFF);
        if (!address) return "ready address is not a hex number up to FFFF";
        std::vector<uint8_t> bytes;
        for (std::string_view word : words(value.substr(colon + 1))) {
            const auto byte = hexNumber(word, 0xFF);
            // The length test also refuses 0FF, whose value would fit.
            if (!byte || word.size() > 2) return "ready byte '" + std::string(word) + "' is not two hex digits";
            bytes.push_back(static_cast<uint8_t>(*byte));
        }
        if (bytes.empty()) return "ready names no bytes";
        // Address plus count may reach 10000 hex but not pass it: FFFE with two bytes fits, with
        // three it does not.
        if (*address + bytes.size() > 0x10000) return "ready runs past FFFF";
        entry.readyAddress = static_cast<uint16_t>(*address);
        entry.readyBytes = std::move(bytes);
        // Set only once the line is accepted, so a correct line may still follow a faulty one.
        haveReady = true;
        return std::nullopt;
    }
    if (name == "range") {
        const std::vector<std::string_view> parts = words(value);
        if (parts.size() != 2) return "range is not ADDRESS LENGTH";
        const auto address = hexNumber(parts[0], 0xFFFF);
        const auto length = hexNumber(parts[1], 0x10000);
        if (!address) return "range address is not a hex number up to FFFF";
        if (!length || *length == 0) return "range length is not a hex number from 1";
        if (*address + *length > 0x10000) return "range runs past FFFF";
        // Unlike set and ready, range may be given more than once; the order of the lines is kept.
        entry.ranges.push_back({static_cast<uint16_t>(*address), static_cast<uint16_t>(*length)});
        return std::nullopt;
    }
    return "unknown setting '" + std::string(name) + "'";
}

}  // namespace

size_t HighScoreEntry::savedSize() const {
    size_t size = 0;
    for (const MemoryRange& range : ranges) size += range.length;
    return size;
}

bool HighScoreEntry::ready(const uint8_t* memory) const {
    // The memory must reach past the last ready byte; for a parsed entry 64 KB is enough, as
    // apply() refuses anything beyond FFFF.
    for (size_t i = 0; i < readyBytes.size(); ++i)
        if (memory[readyAddress + i] != readyBytes[i]) return false;
    return true;
}

std::optional<HighScoreEntry> parseHighScoreEntry(std::string_view text, const std::string& fileName,
                                                  std::vector<std::string>* problems) {
    HighScoreEntry entry;
    bool haveSet = false, haveReady = false;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final newline the last line takes all that is left, which ends the loop. A
        // carriage return before the newline goes with the trimming.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        line = trimmed(line);
        // Only a leading ; or # marks a remark; later in a line it is ordinary text.
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        std::optional<std::string> problem;
        const size_t equals = line.find('=');
        if (line.find('\0') != std::string_view::npos) problem = "the line holds a NUL byte";
        else if (equals == std::string_view::npos) problem = "not name = value";
        else problem = apply(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)), entry, haveSet, haveReady);
        if (problem && problems != nullptr)
            problems->push_back(fileName + ":" + std::to_string(lineNumber) + ": " + *problem + "; line ignored");
    }
    // Names the first missing setting only, in the order set, ready, range.
    const char* missing = !haveSet ? "set" : !haveReady ? "ready" : entry.ranges.empty() ? "range" : nullptr;
    if (missing != nullptr) {
        if (problems != nullptr) problems->push_back(fileName + ": no " + std::string(missing) + "; entry not used");
        return std::nullopt;
    }
    return entry;
}

}  // namespace highscore
