/*
 * Starts the headless runner through the shell and turns the files it leaves into values a test
 * can compare. Both run functions write their input into a directory of their own, wait for the
 * process to end, then read its output back. The readers turn raw bytes, #define lines and map
 * lines into containers. Failed runs are recorded as non-fatal expectations, so the caller still
 * gets a result back.
 */
#include "kit/kit_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kit_test {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty vector, not an error.
std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::map<std::string, unsigned> readDefines(const fs::path& path) {
    std::map<std::string, unsigned> numbers;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string directive, name;
        unsigned value;
        // Lines without a decimal number in third place are skipped; a repeated name keeps its
        // last value.
        if (words >> directive >> name >> value && directive == "#define") numbers[name] = value;
    }
    return numbers;
}

std::map<std::string, unsigned> readMapSymbols(const fs::path& path) {
    std::map<std::string, unsigned> numbers;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string address, symbol;
        // Headings and other text in the map fall out here: only exactly eight uppercase hex
        // digits count as an address.
        if (!(words >> address >> symbol) || address.size() != 8 || symbol.size() < 2) continue;
        if (address.find_first_not_of("0123456789ABCDEF") != std::string::npos) continue;
        const unsigned value = std::stoul(address, nullptr, 16);
        const size_t dollar = symbol.find('$');
        if (symbol[0] == '_') {
            // Assignment here and emplace below let a global replace a static of the same name,
            // whichever comes first.
            numbers[symbol.substr(1)] = value;
        } else if (symbol[0] == 'F' && dollar != std::string::npos) {
            // In "Fmain$name$0_0$0" the dollars are at 5 and 10, so this takes 4 characters from
            // 6: "name".
            numbers.emplace(symbol.substr(dollar + 1, symbol.find('$', dollar + 1) - dollar - 1), value);
        }
    }
    return numbers;
}

Outputs runSet(const fs::path& romSet, int frames, const std::string& keys, const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("kelvoran_kit_" + name);
    fs::create_directories(dir);
    {
        // The enclosing block closes the script, flushing it, before the runner starts.
        std::ofstream script(dir / "keys.txt");
        std::istringstream lines(keys);
        std::string line;
        while (std::getline(lines, line)) {
            // With 60 frames, "70 down 3" is dropped. stoi throws on a line that doesn't begin
            // with a number, a blank one included.
            if (std::stoi(line) < frames) script << line << "\n";
        }
    }
    const std::string command = std::string("\"") + KELVORAN_HEADLESS + "\" --strict --rom-dir \"" + romSet.string() +
                                "\" --frames " + std::to_string(frames) + " --input \"" +
                                (dir / "keys.txt").string() + "\" --screenshot \"" + (dir / "screen.png").string() +
                                "\" --dump-memory \"" + (dir / "memory.bin").string() + "\"";
    Outputs run;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(readRgbPng((dir / "screen.png").string(), &run.screen));
    run.memory = readBytes(dir / "memory.bin");
    EXPECT_EQ(run.memory.size(), 65536u);
    return run;
}

Session debugSet(const fs::path& romSet, const fs::path& records, int frames, const std::string& commands,
                 const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("kelvoran_kit_" + name);
    fs::create_directories(dir);
    // The temporary stream closes at the semicolon, so the commands are on disk before the shell
    // redirects them.
    std::ofstream(dir / "commands.txt") << commands;
    const std::string command = std::string("\"") + KELVORAN_HEADLESS + "\" --rom-dir \"" + romSet.string() +
                                "\" --frames " + std::to_string(frames) + " --debug --labels \"" + records.string() +
                                "\" <\"" + (dir / "commands.txt").string() + "\" >\"" + (dir / "console.txt").string() +
                                "\" 2>\"" + (dir / "errors.txt").string() + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const auto text = [](const fs::path& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    return {text(dir / "console.txt"), text(dir / "errors.txt")};
}

}  // namespace kit_test
