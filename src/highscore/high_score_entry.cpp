/*
 * Parses a high-score entry and tests its ready condition against memory. parseHighScoreEntry()
 * cuts the text into lines and passes each name and value to one EntryReader, which checks them
 * against what earlier lines gave and returns a reason on refusal. Parsing goes on after a refusal
 * so that further problems are reported too, but a single refusal means no entry is returned. The
 * bounds checked here are what later code relies on when it indexes memory by these addresses.
 */
#include "highscore/high_score_entry.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace highscore {
namespace {

// The casts matter: isspace is undefined for negative char values. Trimming also drops the
// carriage return of a CRLF line.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::optional<unsigned long> hexNumber(std::string_view text, unsigned long maximum) {
    unsigned long value = 0;
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The whole text must be digits: "0x40" stops at the x and is refused, as from_chars takes no
    // prefix. A number too big for the type comes back as an error, not wrapped.
    if (error != std::errc() || end != text.data() + text.size() || value > maximum) return std::nullopt;
    return value;
}

std::string hex(unsigned long value) {
    char text[16];
    // Pads to four digits, so 3F prints as 003F; longer values keep all their digits.
    std::snprintf(text, sizeof text, "%04lX", value);
    return text;
}

// The words are views into the given text and must not outlive it.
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

// The entry as read so far, with the line each range came from.
struct EntryReader {
    HighScoreEntry entry;
    bool haveSet = false;
    bool haveReady = false;
    // Runs parallel to entry.ranges: index i in both is the same range.
    std::vector<int> rangeLines;
    size_t savedBytes = 0;
    // Named on some line, usable or not: a refused line says enough.
    bool namedSet = false, namedReady = false, namedRange = false;

    std::optional<std::string> set(std::string_view value) {
        // The length is tested apart because hexNumber also takes shorter numbers.
        if (value.size() != 8 || !hexNumber(value, 0xFFFFFFFF)) return "set is not eight hex digits";
        if (haveSet) return "set given twice";
        entry.set.clear();
        // Stored in upper case so that sets can be compared as plain strings, however the file
        // spelt them.
        for (char c : value) entry.set += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        haveSet = true;
        return std::nullopt;
    }

    std::optional<std::string> ready(std::string_view value) {
        if (haveReady) return "ready given twice";
        const size_t colon = value.find(':');
        if (colon == std::string_view::npos) return "ready is not ADDRESS:BYTES";
        const auto address = hexNumber(trimmed(value.substr(0, colon)), 0xFFFF);
        if (!address) return "ready address is not a hex number up to FFFF";
        std::vector<uint8_t> bytes;
        for (std::string_view word : words(value.substr(colon + 1))) {
            const auto byte = hexNumber(word, 0xFF);
            // The length test refuses words such as "05A", whose value would fit in a byte.
            if (!byte || word.size() > 2) return "ready byte '" + std::string(word) + "' is not two hex digits";
            bytes.push_back(static_cast<uint8_t>(*byte));
        }
        if (bytes.empty()) return "ready names no bytes";
        if (bytes.size() > kMaxReadyBytes) return "ready names more than " + std::to_string(kMaxReadyBytes) + " bytes";
        // One byte at FFFF comes to exactly 10000 and is allowed; two bytes there are refused.
        // This keeps ready() within a 64K memory.
        if (*address + bytes.size() > 0x10000) return "ready runs past FFFF";
        entry.readyAddress = static_cast<uint16_t>(*address);
        entry.readyBytes = std::move(bytes);
        haveReady = true;
        return std::nullopt;
    }

    std::optional<std::string> range(std::string_view value, int line) {
        const std::vector<std::string_view> parts = words(value);
        if (parts.size() != 2) return "range is not ADDRESS LENGTH";
        const auto address = hexNumber(parts[0], 0xFFFF);
        const auto length = hexNumber(parts[1], 0xFFFF);
        if (!address) return "range address is not a hex number up to FFFF";
        if (!length || *length == 0) return "range length is not a hex number from 1 to FFFF";
        // The last address is inclusive: 4C10 with length 3 ends at 4C12. The sum is made in
        // unsigned long, so FFFF + FFFF - 1 gives 1FFFD and fails the bounds check instead of
        // wrapping to a low address.
        const unsigned long last = *address + *length - 1;
        if (*address < kFirstKeptAddress || last > kLastKeptAddress)
            return "range " + hex(*address) + "-" + hex(last) + " is outside video memory and work RAM (" +
                   hex(kFirstKeptAddress) + "-" + hex(kLastKeptAddress) + ")";
        for (size_t i = 0; i < entry.ranges.size(); ++i) {
            const MemoryRange& other = entry.ranges[i];
            // Against a range of 3 at 4C10, a new one starting at 4C12 overlaps, while one at 4C13
            // only touches and is accepted.
            if (*address < other.address + other.length && other.address <= last)
                return "range overlaps the one on line " + std::to_string(rangeLines[i]);
        }
        // Tested before adding, so the range that reaches the limit is accepted and the next is
        // refused.
        if (entry.ranges.size() == kMaxRanges) return "more than " + std::to_string(kMaxRanges) + " ranges";
        if (savedBytes + *length > kMaxSavedBytes)
            return "the ranges come to " + std::to_string(savedBytes + *length) + " bytes, more than the " +
                   std::to_string(kMaxSavedBytes) + " an entry may keep";
        entry.ranges.push_back({static_cast<uint16_t>(*address), static_cast<uint16_t>(*length)});
        rangeLines.push_back(line);
        savedBytes += *length;
        return std::nullopt;
    }

    // One `name = value` line; the reason when it cannot be used.
    std::optional<std::string> apply(std::string_view name, std::string_view value, int line) {
        // Noted before the value is checked, so a refused line is not also reported as missing.
        namedSet |= name == "set";
        namedReady |= name == "ready";
        namedRange |= name == "range";
        if (name == "set") return set(value);
        if (name == "ready") return ready(value);
        if (name == "range") return range(value, line);
        return "unknown setting '" + std::string(name) + "'";
    }
};

}  // namespace

size_t HighScoreEntry::savedSize() const {
    size_t size = 0;
    for (const MemoryRange& range : ranges) size += range.length;
    return size;
}

// memory is indexed by full address, so it must start at address 0 and reach past the last ready
// byte. With no ready bytes the answer is true, though a parsed entry has at least one.
bool HighScoreEntry::ready(const uint8_t* memory) const {
    for (size_t i = 0; i < readyBytes.size(); ++i)
        if (memory[readyAddress + i] != readyBytes[i]) return false;
    return true;
}

std::optional<HighScoreEntry> parseHighScoreEntry(std::string_view text, const std::string& fileName,
                                                  std::vector<std::string>* problems) {
    EntryReader reader;
    int refusedLines = 0;
    bool refused = false;
    const auto refuse = [&](const std::string& where, const std::string& why) {
        // Set even when the caller passes no problems list, so the entry is still dropped.
        refused = true;
        if (problems != nullptr) problems->push_back(fileName + where + ": " + why + "; entry not used");
    };
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; then all remaining text is consumed and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        // Looked for before the comment is cut off, so a NUL inside a comment refuses the line
        // too.
        const bool hasNul = line.find('\0') != std::string_view::npos;
        line = trimmed(line.substr(0, line.find_first_of(";#")));
        if (line.empty() && !hasNul) continue;
        std::optional<std::string> problem;
        const size_t equals = line.find('=');
        if (hasNul) problem = "the line holds a NUL byte";
        else if (equals == std::string_view::npos) problem = "not name = value";
        else problem = reader.apply(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)), lineNumber);
        // A file of nothing but bad lines says a few, not thousands.
        if (problem && ++refusedLines <= static_cast<int>(kMaxReportedLines))
            refuse(":" + std::to_string(lineNumber), *problem);
    }
    // With 11 bad lines, 8 are reported one by one and this adds "3 more lines".
    if (refusedLines > static_cast<int>(kMaxReportedLines))
        refuse("", std::to_string(refusedLines - kMaxReportedLines) + " more lines that cannot be used");
    // Only the first missing setting is named, in the order set, ready, range.
    const char* missing = !reader.namedSet ? "set" : !reader.namedReady ? "ready" : !reader.namedRange ? "range" : nullptr;
    if (missing != nullptr) refuse("", "no " + std::string(missing));
    if (refused) return std::nullopt;
    return std::move(reader.entry);
}

}  // namespace highscore
