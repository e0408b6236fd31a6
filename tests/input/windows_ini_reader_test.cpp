// The Windows build's INI reader against libinih itself, which the Linux
// build uses: for each file, the same lines reach the handler with the same
// section, name and value, and the same line is named as the first error.
#include <gtest/gtest.h>

#include <ini.h>

#include <cstring>
#include <string>
#include <vector>

// The Windows reader, built here under other names (see CMakeLists.txt).
int windows_ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user);
extern bool windows_ini_allow_multiline;

namespace {

struct Source {
    std::vector<std::string> lines;
    size_t next = 0;
};

char* readLine(char* out, int size, void* stream) {
    auto* source = static_cast<Source*>(stream);
    if (source->next == source->lines.size()) return nullptr;
    const std::string& line = source->lines[source->next++];
    std::strncpy(out, line.c_str(), static_cast<size_t>(size) - 1);
    out[size - 1] = '\0';
    return out;
}

int record(void* user, const char* section, const char* name, const char* value) {
    auto* seen = static_cast<std::vector<std::string>*>(user);
    seen->push_back(std::string(section) + "|" + name + "|" + value);
    return std::strcmp(name, "refused") != 0;
}

struct Outcome {
    std::vector<std::string> seen;
    int result;
};

Outcome parse(bool windows, const std::vector<std::string>& lines) {
    Source source{lines};
    Outcome outcome;
    ini_allow_multiline = false;
    windows_ini_allow_multiline = false;
    outcome.result = windows ? windows_ini_parse_stream(readLine, &source, record, &outcome.seen)
                             : ini_parse_stream(readLine, &source, record, &outcome.seen);
    return outcome;
}

TEST(WindowsIniReader, ReadsEveryFileAsLibinihDoes) {
    const std::vector<std::vector<std::string>> files = {
        {"[keys]\n", "up = w, up\n", "1 = space\n"},
        {"\xEF\xBB\xBF[keys]\n", "left=a\n"},                                // byte order mark
        {"; comment\n", "# comment\n", "[sound]\n", "volume = 70 ; inline\n", "mute = a;b\n"},
        {"[keys]\r\n", "up = w\r\n", "down : s\r\n"},                         // CRLF, the colon separator
        {"[keys]\n", "up = w\n", "    down = s\n", "  continued\n"},          // indented lines, no continuation
        {"  [ keys ]  \n", "  up  =   \n", "name only\n", "[broken\n", "x = 1\n"},
        {"outside = 1\n", "[a]\n", "refused = 1\n", "later = 2\n"},           // a refused line is the error
        {"[keys]\n", "=value\n", "quit = escape=\n", "\n", "   \n"},
    };
    for (const auto& file : files) {
        const Outcome expected = parse(false, file);
        const Outcome actual = parse(true, file);
        EXPECT_EQ(actual.seen, expected.seen) << "file starting " << file.front();
        EXPECT_EQ(actual.result, expected.result) << "file starting " << file.front();
    }
}

}  // namespace
