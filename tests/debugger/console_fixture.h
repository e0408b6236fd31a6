// A console debugger session on our game through kelvoran-headless, in a
// folder of its own: the runner's arguments, the commands on its input, what
// it said on stdout and stderr.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "headless_runner.h"

class ConsoleFixture : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvoran-console-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }

    static std::string readText(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The game for `frames` frames under the debugger, `more` added to the
    // command line, the commands read from `in`.
    int run(int frames, std::istream& in, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments = {"--rom-dir", romSet, "--frames", std::to_string(frames), "--debug"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        std::ostringstream out, err;
        const int code = runHeadlessMain(arguments, in, out, err);
        output = out.str();
        errors = err.str();
        return code;
    }
    int run(int frames, const std::string& commands, std::vector<std::string> more = {}) {
        std::istringstream in(commands);
        return run(frames, in, std::move(more));
    }

    // The console's answer to the command `line` (echoed as "> line"): the
    // lines after its first echo up to the next echo or the end of commands.
    std::string answerTo(const std::string& line) const {
        const size_t echo = output.find("> " + line + "\n");
        if (echo == std::string::npos) return "(no \"" + line + "\" in the output)";
        const size_t from = echo + line.size() + 3;
        size_t next = output.find("\n> ", from - 1);
        const size_t end = output.find("\nend of commands: ", from - 1);
        if (end < next) next = end;
        return output.substr(from, next == std::string::npos ? std::string::npos : next + 1 - from);
    }

    std::filesystem::path folder;
    std::string romSet = KELVORAN_GAME_ROM_DIR;
    std::string output;
    std::string errors;
};
