/*
 * Reads a key script into a list of key messages ordered by frame. readInputScript loads the file
 * within a size limit and hands its text to parseInputScript, which checks each line's length,
 * strips the comment, splits the rest into words and reads frame, direction and key. The first bad
 * line ends the parse with a reason and no list; readInputScript puts the path in front of that
 * reason.
 */
#include "recording/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "files/regular_file.h"

using namespace platform;

namespace {

struct KeyName {
    const char* name;
    WPARAM key;
};

// Names are lower case because they are compared with lowered words. Virtual-key codes of digits
// and letters equal the ASCII digits and capitals, hence 'R' for "r".
const KeyName kKeyNames[] = {
    {"up", VK_UP}, {"down", VK_DOWN}, {"left", VK_LEFT}, {"right", VK_RIGHT}, {"1", '1'},
    {"2", '2'},    {"3", '3'},        {"r", 'R'},        {"u", 'U'},         {"escape", VK_ESCAPE},
};

std::string lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which bytes above 0x7F could become.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

// Makes script text printable on one line of a message: byte 0xE9 becomes \xE9, a quote becomes
// \'. The limit counts bytes of input, so the result can be four times as long, plus the dots.
std::string quoteScriptText(const std::string& text, size_t limit) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string quoted;
    for (size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '\'') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c >= 0x20 && c < 0x7F) {
            quoted += static_cast<char>(c);
        } else {
            quoted += "\\x";
            quoted += kHex[c >> 4];
            quoted += kHex[c & 15];
        }
    }
    if (text.size() > limit) quoted += "...";
    return quoted;
}

std::optional<std::vector<ScriptedKey>> parseInputScript(std::istream& in, int64_t frameCount, std::string* error) {
    std::vector<ScriptedKey> keys;
    std::string line;
    for (int64_t lineNumber = 1; std::getline(in, line); ++lineNumber) {
        // A byte-order mark, as some editors write at the start of a text file.
        if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        // Checked before the comment is cut off, so a long comment counts too; a byte-order mark
        // does not.
        if (line.size() > kMaxScriptLine) {
            *error = "line " + std::to_string(lineNumber) + ": longer than " + std::to_string(kMaxScriptLine) +
                     " bytes ('" + quoteScriptText(line) + "')";
            return std::nullopt;
        }
        if (size_t comment = line.find('#'); comment != std::string::npos) line.erase(comment);
        std::istringstream words(line);
        std::vector<std::string> word, written;  // lower case, and as written for messages
        for (std::string w; words >> w;) {
            written.push_back(w);
            word.push_back(lower(w));
        }
        // Blank and comment-only lines are skipped but still counted, so line numbers in messages
        // match the file.
        if (word.empty()) continue;

        auto fail = [&](const std::string& reason) {
            *error = "line " + std::to_string(lineNumber) + ": " + reason;
            return std::nullopt;
        };
        if (word.size() != 3) return fail("expected 'FRAME down|up KEY', got '" + quoteScriptText(line) + "'");

        ScriptedKey key{};
        const char* end = word[0].data() + word[0].size();
        auto [next, failure] = std::from_chars(word[0].data(), end, key.frame);
        // from_chars stops at the first character that does not fit, so "12x" parses as 12 and is
        // caught by next != end. A number too large sets failure, and "-1" parses, hence the sign
        // test.
        if (failure != std::errc() || next != end || key.frame < 0)
            return fail("frame '" + quoteScriptText(written[0]) + "' is not a whole number from 0");
        // Frames count from 0: in a run of 600 frames the last one accepted is 599.
        if (key.frame >= frameCount)
            return fail("frame " + word[0] + " is never reached: the run has " + std::to_string(frameCount) +
                        " frames");

        if (word[1] == "down") key.message = WM_KEYDOWN;
        else if (word[1] == "up") key.message = WM_KEYUP;
        else return fail("'" + quoteScriptText(written[1]) + "' is neither 'down' nor 'up'");

        auto name = std::find_if(std::begin(kKeyNames), std::end(kKeyNames),
                                 [&](const KeyName& k) { return word[2] == k.name; });
        if (name == std::end(kKeyNames))
            return fail("unknown key '" + quoteScriptText(written[2]) + "' (keys: up down left right 1 2 3 r u escape)");
        key.key = name->key;
        keys.push_back(key);
    }
    // The loop ends alike at the end of the input and on a read error; only bad() tells them
    // apart.
    if (in.bad()) {
        *error = "read error";
        return std::nullopt;
    }
    // Stable, so keys of the same frame keep their order in the script: a down followed by an up
    // must not be swapped.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.frame < b.frame; });
    return keys;
}

std::optional<std::vector<ScriptedKey>> readInputScript(const std::string& path, int64_t frameCount,
                                                        std::string* error) {
    std::string why;
    const auto bytes = files::readRegularFile(path, kMaxScriptBytes, "a key script", &why);
    if (!bytes) {
        *error = "cannot read input script: " + why;
        return std::nullopt;
    }
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    auto keys = parseInputScript(in, frameCount, error);
    if (!keys) *error = path + ": " + *error;
    return keys;
}
