/*
 * Cuts a config text into numbered lines and works out what each one is. The views in a Line point
 * into the caller's text, so that text must outlive the lines. splitLines cuts at each LF and
 * hands the line to classify, which fills in its kind and parts; the current section is carried
 * from line to line, set by a heading and copied into the settings after it.
 */
#include "ini/ini_lines.h"

#include <strings.h>

#include <sys/stat.h>

#include <cerrno>

#include "files/regular_file.h"

namespace ini {

namespace {

constexpr std::string_view kSpace = " \t\r\n\v\f";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isSpace(char c) { return kSpace.find(c) != std::string_view::npos; }

std::string_view trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Where an inline comment starts in a setting: a ';' after a space, or the end.
size_t commentStart(std::string_view body, size_t from) {
    // Starts one past `from`, so body[at - 1] is always there. In "x = a;b ;c" the first ';'
    // follows a letter and stays in the value; the second starts the comment.
    for (size_t at = from + 1; at < body.size(); ++at)
        if (body[at] == ';' && isSpace(body[at - 1])) return at;
    return body.size();
}

void classify(Line& line, std::string_view* section) {
    std::string_view body = line.body;
    size_t start = 0;
    if (line.number == 1 && body.substr(0, kByteOrderMark.size()) == kByteOrderMark) start = kByteOrderMark.size();
    while (start < body.size() && isSpace(body[start])) ++start;
    if (start == body.size()) return;  // blank
    // Tested before the comment check, so a comment line holding a NUL is unreadable too.
    if (body.find('\0') != std::string_view::npos) {
        line.kind = Line::Kind::Unreadable;
        line.problem = "holds a NUL byte";
        return;
    }
    if (body[start] == ';' || body[start] == '#') {
        line.kind = Line::Kind::Comment;
        return;
    }
    if (body[start] == '[') {
        const size_t close = body.find(']', start);
        if (close == std::string_view::npos) {
            line.kind = Line::Kind::Unreadable;
            line.problem = "a section heading without its ']'";
            return;
        }
        line.kind = Line::Kind::Heading;
        // Also moves the running section on. An unclosed heading returns before this, so the
        // settings below it stay in the section above.
        line.section = *section = trim(body.substr(start + 1, close - start - 1));
        return;
    }
    const size_t end = commentStart(body, start);
    // Looks only before the inline comment, so "up ;a=b" has no separator. The first '=' or ':'
    // splits: "a = b:c" has the value "b:c".
    const size_t separator = body.substr(0, end).find_first_of("=:", start);
    if (separator == std::string_view::npos) {
        line.kind = Line::Kind::Unreadable;
        line.problem = "not a 'name = value' line";
        return;
    }
    line.kind = Line::Kind::Setting;
    line.section = *section;
    line.name = trim(body.substr(start, separator - start));
    const std::string_view value = trim(body.substr(separator + 1, end - separator - 1));
    line.value = value;
    // An empty value may have no data pointer into body, so its place comes from the separator.
    // For "up = w" the separator is at 3, valueBegin 5 and valueEnd 6.
    line.valueBegin = value.empty() ? separator + 1 : static_cast<size_t>(value.data() - body.data());
    line.valueEnd = line.valueBegin + value.size();
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
    // Equal sizes come first, as strncasecmp is given just one length and the views need not end
    // in a NUL.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    std::string_view section;
    while (!text.empty()) {
        size_t end = text.find('\n');
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        // For "a\r\n" end is 2 and bodyEnd 1, which leaves "\r\n" as the ending.
        const size_t bodyEnd = end > 0 && text[end - 1] == '\r' ? end - 1 : end;
        Line line;
        line.number = static_cast<int>(lines.size()) + 1;
        line.body = text.substr(0, bodyEnd);
        line.ending = text.substr(bodyEnd, next - bodyEnd);
        classify(line, &section);
        lines.push_back(std::move(line));
        text.remove_prefix(next);
    }
    return lines;
}

std::optional<std::string> readConfigText(const std::string& path, std::string* error) {
    struct stat status {};
    // Only a missing file or folder counts as no file; other stat failures go on to
    // readRegularFile, which gets `error` to fill.
    if (::stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        error->clear();
        return std::nullopt;
    }
    const auto bytes = files::readRegularFile(path, kLargestConfigFile, "a config file", error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace ini
