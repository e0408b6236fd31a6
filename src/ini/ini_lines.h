// The config file, line by line, as every part that reads it and the menu's
// editor that writes into it see it: one way to tell a heading from a setting
// from a comment, so that what the menu writes is what the next start reads.
//
//   [section]            a heading; spaces inside the brackets do not count,
//                        and neither does anything after the ']'
//   name = value         also "name : value"; spaces around both are trimmed
//   ; or # at the start  a comment line; " ;" after a setting starts a comment
//
// A UTF-8 byte-order mark before the first line is skipped. Lines end with
// LF or CR LF and may be of any length. Section and setting names match in
// any case. An indented line is a line of its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ini {

struct Line {
    enum class Kind { Blank, Comment, Heading, Setting, Unreadable };

    Kind kind = Kind::Blank;
    int number = 0;            // from 1
    std::string_view body;     // without its line ending (a first line's byte-order mark included)
    std::string_view ending;   // "\n", "\r\n" or "" for a last line without one
    std::string_view section;  // Heading: its name; Setting: the section it is in ("" before any heading)
    std::string_view name;     // Setting
    std::string_view value;    // Setting, without an inline comment
    // Setting: where in `body` the value is; an empty value sits right after the '=' or ':'.
    size_t valueBegin = 0;
    size_t valueEnd = 0;
    std::string problem;  // Unreadable: what is wrong with it
};

// The text's lines; each view points into `text`.
std::vector<Line> splitLines(std::string_view text);

bool sameName(std::string_view a, std::string_view b);

// The largest config file read or edited: far above any real one.
constexpr size_t kLargestConfigFile = 1024 * 1024;

// The file's text. Nothing, without an error, when there is no file; nothing
// with why when it cannot be read (not a regular file, too large, unreadable).
std::optional<std::string> readConfigText(const std::string& path, std::string* error);

}  // namespace ini
