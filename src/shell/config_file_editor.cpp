/*
 * Edits INI text line by line: one setting changes and the other lines are copied out as they
 * stood. The parser marks where each line's value begins and ends, and withIniValue splices the
 * new value between those marks as pure string work. The same pass notes where the section's
 * content ends, so a key that was not found can be added without a second parse. storeIniValue
 * puts the reading, the folder and the write around it.
 */
#include "shell/config_file_editor.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "files/replacing_file.h"
#include "ini/ini_lines.h"

namespace shell {

using ini::Line;
using ini::sameName;

std::string withIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value) {
    const std::vector<Line> lines = ini::splitLines(text);
    // One CRLF anywhere makes the added lines CRLF; lines already there keep their own ending.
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
        if (line.kind == Line::Kind::Heading) {
            inSection = sameName(line.section, section);
            afterBlank = false;
        }
        std::string body(line.body);
        if (inSection && line.kind == Line::Kind::Setting && sameName(line.name, key)) {
            std::string tail(line.body.substr(line.valueEnd));
            // A comment right after a value would be taken for part of it.
            if (!tail.empty() && tail[0] != ' ' && tail[0] != '\t') tail = " " + tail;
            // An empty value gets a space before the new one unless the head already ends in one:
            // "volume=" becomes "volume= 70", while "volume=50" stays tight as "volume=70".
            const bool bare = line.valueBegin == line.body.size() || line.value.empty();
            const std::string_view head = line.body.substr(0, line.valueBegin);
            const bool spaced = !head.empty() && (head.back() == ' ' || head.back() == '\t');
            body = std::string(head) + (bare && !spaced ? " " : "") + std::string(value) + tail;
            replaced = true;
        }
        out += body;
        if (inSection && line.kind == Line::Kind::Blank) afterBlank = true;
        else if (inSection && !(afterBlank && line.kind == Line::Kind::Comment)) {
            // Taken before the ending is appended, so it points at the end of the line's text. The
            // heading counts too, which gives a section without settings a place for its first
            // one.
            sectionEnd = out.size();
            afterBlank = false;
        }
        out += line.ending;
    }
    if (replaced) return out;
    if (sectionEnd != std::string::npos) {
        // After the section's last line: inside the section, before the blank lines that end it.
        if (sectionEnd == out.size()) {
            // The section's last line has no ending and closes the text, so it needs one before
            // the new line.
            out += newline + added + newline;
        } else {
            const size_t lineEnd = out.find('\n', sectionEnd);
            out.insert(lineEnd + 1, added + newline);
        }
        return out;
    }
    // The first newline ends an unfinished last line, the second leaves a blank line above the
    // heading. Empty text gets neither and starts with the heading.
    if (!out.empty() && out.back() != '\n') out += newline;
    if (!out.empty()) out += newline;
    return out + "[" + std::string(section) + "]" + newline + added + newline;
}

bool storeIniValue(const std::string& path, std::string_view section, std::string_view key, std::string_view value,
                   std::string* error) {
    const std::filesystem::path file(path);
    std::string why;
    std::optional<std::string> read = ini::readConfigText(path, &why);
    // No text but a reason means the read failed, and going on would replace the player's file
    // with one setting. No text and no reason is taken as a missing file.
    if (!read && !why.empty()) {
        *error = why;
        return false;
    }
    const std::string text = read ? std::move(*read) : std::string();
    if (!read && file.has_parent_path()) {
        std::error_code made;
        std::filesystem::create_directories(file.parent_path(), made);
        if (made) {
            *error = "cannot create " + file.parent_path().string() + ": " + made.message();
            return false;
        }
    }
    const std::string edited = withIniValue(text, section, key, value);
    // An unchanged value counts as stored, without touching the disk.
    if (edited == text) return true;
    return files::writeWholeFile(path, edited.data(), edited.size(), error);
}

}  // namespace shell
