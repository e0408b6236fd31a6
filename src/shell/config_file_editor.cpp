/*
 * Edits one INI setting as text instead of parsing and rewriting the whole file. withIniValue
 * splits the text into lines, copies them to the output, and either replaces the value where the
 * key stands or inserts a new line at a position noted on the way. storeIniValue wraps this with
 * reading the file, or starting from empty text when there is none, and writes the result only if
 * it differs.
 */
#include "shell/config_file_editor.h"

#include <strings.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "files/regular_file.h"
#include "files/replacing_file.h"

namespace shell {

namespace {

constexpr size_t kLargestConfigFile = 1024 * 1024;

std::string_view trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Sizes are compared first because views need not end in a null character; the compare then stays
// inside both.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A line and its ending, kept apart so the ending survives an edit.
struct Line {
    // Both views point into the text given to splitLines, which has to outlive them.
    std::string_view body;
    std::string_view ending;
};

// Joining each body and ending gives back the text exactly. "a\r\nb" becomes "a" with "\r\n" and
// "b" with an empty ending; a newline at the very end adds no extra empty line.
std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        const size_t bodyEnd = end > 0 && text[end - 1] == '\r' ? end - 1 : end;
        lines.push_back({text.substr(0, bodyEnd), text.substr(bodyEnd, next - bodyEnd)});
        text.remove_prefix(next);
    }
    return lines;
}

// The name of a "[name]" heading; nothing for any other line.
std::optional<std::string_view> headingOf(std::string_view body) {
    const std::string_view text = trim(body);
    if (text.empty() || text[0] != '[') return std::nullopt;
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // Whatever follows the bracket is ignored, so "[ sound ] ; mine" is the heading "sound".
    return trim(text.substr(1, close - 1));
}

bool isComment(std::string_view body) {
    const std::string_view text = trim(body);
    return !text.empty() && (text[0] == ';' || text[0] == '#');
}

// Where a "key = value" line's value starts and ends (an inline " ;" comment
// stays after it); nothing when the line is not one for `key`.
std::optional<std::pair<size_t, size_t>> valueSpan(std::string_view body, std::string_view key) {
    // Without this, a setting that is commented out, or a heading with "=" inside it, could be
    // taken for the key.
    if (isComment(body) || headingOf(body)) return std::nullopt;
    const size_t equals = body.find_first_of("=:");
    if (equals == std::string_view::npos || !sameName(trim(body.substr(0, equals)), key)) return std::nullopt;
    size_t start = equals + 1;
    while (start < body.size() && (body[start] == ' ' || body[start] == '\t')) ++start;
    size_t end = body.size();
    for (size_t at = start; at < body.size(); ++at) {
        // A semicolon inside a value counts as part of it unless a blank precedes it: "a;b" stays
        // whole. In "volume = 50 ; loud" the scan stops at 12, the trim below moves the end back
        // to 11, and the span is 9 to 11.
        if (body[at] == ';' && at > start && (body[at - 1] == ' ' || body[at - 1] == '\t')) {
            end = at;
            break;
        }
    }
    while (end > start && (body[end - 1] == ' ' || body[end - 1] == '\t')) --end;
    return std::pair{start, end};
}

}  // namespace

std::string withIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value) {
    const std::vector<Line> lines = splitLines(text);
    // One CRLF anywhere makes the added lines use CRLF; existing lines keep their own endings.
    const std::string newline = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::string added = std::string(key) + " = " + std::string(value);

    std::string out;
    bool inSection = false;
    bool replaced = false;
    size_t sectionEnd = std::string::npos;  // where in `out` the section's last non-blank line ends
    // A comment after a blank line may open the next section ("; my sound"
    // above "[sound]"): it counts as the section's only once a setting follows.
    bool afterBlank = false;
    for (const Line& line : lines) {
        if (auto heading = headingOf(line.body)) {
            // Worked out anew at each heading, so when a section occurs twice its key is replaced
            // in both, and a missing key is added to the later one.
            inSection = sameName(*heading, section);
            afterBlank = false;
        }
        std::string body(line.body);
        if (inSection && !headingOf(line.body)) {
            if (auto span = valueSpan(line.body, key)) {
                const std::string tail(line.body.substr(span->second));
                const bool bare = span->first == line.body.size();  // "key =" with nothing after
                body = std::string(line.body.substr(0, span->first)) + (bare ? " " : "") + std::string(value) +
                       (tail.empty() || tail[0] == ' ' || tail[0] == '\t' ? tail : " " + tail);
                replaced = true;
            }
        }
        out += body;
        if (inSection && trim(line.body).empty()) afterBlank = true;
        else if (inSection && !(afterBlank && isComment(line.body))) {
            // Taken before the ending is appended. The heading line counts too, so a section with
            // no settings still has a place for the new line.
            sectionEnd = out.size();
            afterBlank = false;
        }
        out += line.ending;
    }
    if (replaced) return out;
    if (sectionEnd != std::string::npos) {
        // After the section's last line: inside the section, before the blank lines that end it.
        if (sectionEnd == out.size()) {
            out += newline + added + newline;
        } else {
            // As sectionEnd lies just before that line's ending, the first newline found from
            // there is the line's own, and the setting goes in right behind it.
            const size_t lineEnd = out.find('\n', sectionEnd);
            out.insert(lineEnd + 1, added + newline);
        }
        return out;
    }
    // The first newline finishes a last line that had none, the second leaves a blank line above
    // the new section. Empty text gets neither and starts with the heading.
    if (!out.empty() && out.back() != '\n') out += newline;
    if (!out.empty()) out += newline;
    return out + "[" + std::string(section) + "]" + newline + added + newline;
}

bool storeIniValue(const std::string& path, std::string_view section, std::string_view key, std::string_view value,
                   std::string* error) {
    std::error_code unknown;
    const std::filesystem::path file(path);
    std::string text;
    // A missing file leaves `unknown` clear, while a failed lookup sets it. That separates
    // starting a new file from not knowing whether one is there.
    if (std::filesystem::exists(file, unknown)) {
        std::string why;
        // A failed read has to stop here: going on with empty text would replace the player's file
        // with this one setting.
        const auto bytes = files::readRegularFile(path, kLargestConfigFile, "a config file", &why);
        if (!bytes) {
            *error = why;
            return false;
        }
        text.assign(bytes->begin(), bytes->end());
    } else if (unknown) {
        *error = "cannot look at " + path + ": " + unknown.message();
        return false;
    } else if (file.has_parent_path()) {
        std::error_code made;
        std::filesystem::create_directories(file.parent_path(), made);
        if (made) {
            *error = "cannot create " + file.parent_path().string() + ": " + made.message();
            return false;
        }
    }
    const std::string edited = withIniValue(text, section, key, value);
    // Nothing is written when the value is already there, so storing it succeeds even where the
    // file cannot be replaced.
    if (edited == text) return true;
    return files::writeWholeFile(path, edited.data(), edited.size(), error);
}

}  // namespace shell
