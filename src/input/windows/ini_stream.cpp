/*
 * Reads an ini text line by line and hands each value to the handler with its section and name.
 * The section and the last name carry over from line to line, which is how a continuation line
 * finds the name it belongs to. An error does not stop the reading: later lines still reach the
 * handler, and the first bad line's number is returned at the end.
 */
#include "include/ini.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

bool ini_allow_multiline = true;

namespace {

constexpr int kMaxLine = 200;  // libinih's INI_MAX_LINE

std::string trimmed(const std::string& text) {
    size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    size_t last = text.size();
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

// An inline comment starts with ';' after whitespace.
std::string withoutInlineComment(const std::string& text) {
    // Starts at 1 because the character before is looked at: "a;b" stays whole, "a ;b" becomes "a
    // " and is left for the caller to trim.
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == ';' && std::isspace(static_cast<unsigned char>(text[i - 1]))) return text.substr(0, i);
    }
    return text;
}

}  // namespace

int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user) {
    std::vector<char> buffer(kMaxLine);
    std::string section;
    std::string previousName;
    int lineNumber = 0;
    int firstError = 0;
    while (reader(buffer.data(), kMaxLine, stream) != nullptr) {
        ++lineNumber;
        std::string raw(buffer.data());
        // Left in place, the mark would become part of the first name or hide the '[' of a first
        // heading.
        if (lineNumber == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        const bool indented = !raw.empty() && std::isspace(static_cast<unsigned char>(raw[0]));
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // Tested before headings and separators, so an indented "[x]" or "a = b" after a name is
        // passed on as more value for that name.
        if (ini_allow_multiline && indented && !previousName.empty()) {
            if (!handler(user, section.c_str(), previousName.c_str(), trimmed(withoutInlineComment(line)).c_str()) &&
                firstError == 0)
                firstError = lineNumber;
            continue;
        }
        if (line[0] == '[') {
            const size_t end = line.find(']');
            if (end == std::string::npos) {
                if (firstError == 0) firstError = lineNumber;
                continue;
            }
            section = line.substr(1, end - 1);
            // An indented line right after a heading must not continue a name from the section
            // before.
            previousName.clear();
            continue;
        }
        const std::string content = withoutInlineComment(line);
        // The first separator splits, so "a = b:c" gives the name "a" and the value "b:c".
        const size_t separator = content.find_first_of("=:");
        if (separator == std::string::npos) {
            if (firstError == 0) firstError = lineNumber;
            continue;
        }
        const std::string name = trimmed(content.substr(0, separator));
        const std::string value = trimmed(content.substr(separator + 1));
        previousName = name;
        // The handler call stands first in the condition, so it still runs once an error is
        // recorded.
        if (!handler(user, section.c_str(), name.c_str(), value.c_str()) && firstError == 0) firstError = lineNumber;
    }
    return firstError;
}

#ifdef _WIN32
ssize_t getline(char** line, size_t* capacity, FILE* file) {
    if (line == nullptr || capacity == nullptr || file == nullptr) return -1;
    size_t length = 0;
    for (;;) {
        const int c = std::fgetc(file);
        if (c == EOF) {
            // A last line without a newline is still returned; -1 means nothing was left to read.
            if (length == 0) return -1;
            break;
        }
        // Room for this character and the final zero: a 128-byte buffer grows to 256 at length
        // 127.
        if (*line == nullptr || length + 2 > *capacity) {
            const size_t grown = *capacity < 64 ? 128 : *capacity * 2;
            char* bigger = static_cast<char*>(std::realloc(*line, grown));
            // The old block and its capacity are still the caller's.
            if (bigger == nullptr) return -1;
            *line = bigger;
            *capacity = grown;
        }
        (*line)[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    (*line)[length] = '\0';
    return static_cast<ssize_t>(length);
}
#endif
