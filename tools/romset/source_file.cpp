/*
 * Loads a source file's bytes and breaks text sources down for the parsers. sourceLines splits
 * bytes into lines, and lineWords cuts one line into words after withoutComment has trimmed it.
 * The helpers keep no state; only readSource touches the disk, and it throws a Refusal on failure.
 */
#include "source_file.h"

#include <cctype>
#include <sstream>

#include "files/regular_file.h"
#include "refusal.h"

namespace romset_tool {

std::vector<uint8_t> readSource(const std::string& path, size_t maxSize, const std::string& kind) {
    std::string error;
    auto bytes = files::readRegularFile(path, maxSize, kind, &error);
    if (bytes) return *bytes;
    // The file helpers name the path in their messages; the refusal names it once, in front.
    const auto at = error.find(path);
    // Cuts the path out and closes the gap: "cannot open P: reason" becomes "cannot open: reason",
    // while "P is a folder" ends as "a folder" once the leading blank and "is " go below.
    if (at != std::string::npos) {
        error.erase(at, path.size());
        if (error.compare(at, 2, ": ") == 0 && at > 0 && error[at - 1] == ' ') error.erase(at - 1, 1);
    }
    while (!error.empty() && error.front() == ' ') error.erase(0, 1);
    if (error.rfind("is ", 0) == 0) error.erase(0, 3);
    throw Refusal(path, "", error);
}

std::vector<std::string> sourceLines(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> lines(1);
    for (uint8_t byte : bytes) {
        if (byte == '\n') {
            lines.emplace_back();
        } else if (byte != '\r') {
            lines.back() += char(byte);
        }
    }
    // Text ending in '\n' leaves one empty line behind, which is dropped; empty input therefore
    // gives no lines.
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

std::string withoutComment(const std::string& line) {
    std::string text = line.substr(0, line.find_first_of("#;"));
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> lineWords(const std::string& line) {
    std::istringstream in(withoutComment(line));
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

bool isSymbolName(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

}  // namespace romset_tool
