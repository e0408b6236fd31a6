// A program's command line, read by CLI11 with the conventions both programs
// share:
//   - before "--", a word of two or more characters starting with '-' names an
//     option, one of the program's or a refused one; every other word, and
//     every word after "--", is an operand;
//   - "--name value" and "--name=value" are the same, and "--name=" gives an
//     empty value; an option's value is the word after it, whatever it is;
//   - a flag may come more than once and takes no value;
//   - -h and --help ask for the usage and --version, where a program offers
//     it, for the version; the program answers them once the whole line is
//     known to be good;
//   - a line that is refused gets one line saying why, in the program's words
//     where an option brings its own.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace command_line {

// How an option with a value refuses a line.
struct ValueRules {
    std::string missing = "";     // the line ends before the value, or the value is empty
    bool emptyAllowed = false;    // an empty value goes on to the option's own check instead
    std::string givenTwice = "";  // empty: the option may come again, and its last value counts
};

class Parser {
public:
    // -h and --help set *help; --version, offered when version is given, sets *version.
    explicit Parser(bool* help, bool* version = nullptr);
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // A flag, such as "--mute": *given becomes true when it is on the line.
    CLI::Option* flag(const std::string& names, bool* given);

    // An option with one value, such as "--scale", read into *target. A check
    // of the value itself (a CLI11 validator) can be added to what it returns.
    template <typename T>
    CLI::Option* value(const std::string& name, T* target, ValueRules rules) {
        CLI::Option* option = app_.add_option(name, *target)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        rules_.emplace_back(option, std::move(rules));
        return option;
    }

    // An option that may come again, each time with one value, such as
    // "--labels": every value, in line order.
    CLI::Option* values(const std::string& name, std::vector<std::string>* target, ValueRules rules) {
        CLI::Option* option =
            app_.add_option(name, *target)->expected(1)->allow_extra_args(false)->multi_option_policy(
                CLI::MultiOptionPolicy::TakeAll);
        rules.givenTwice.clear();
        rules_.emplace_back(option, std::move(rules));
        return option;
    }

    // Where the operands go, in line order. Without it, an operand is refused.
    void operands(std::vector<std::string>* target) { operands_ = target; }

    // Reads the arguments after the program name into the targets. Gives
    // nothing for a good line, or the one-line reason it is refused.
    std::optional<std::string> parse(const std::vector<std::string>& arguments);

private:
    const ValueRules& rulesOf(const CLI::Option* option) const;
    std::optional<std::string> separateValues(const std::vector<std::string>& arguments,
                                              std::vector<std::string>* words) const;
    std::optional<std::string> takeOperands();
    std::optional<std::string> findRepeatedOption() const;

    CLI::App app_;
    std::vector<std::pair<const CLI::Option*, ValueRules>> rules_;
    std::vector<std::string>* operands_ = nullptr;
};

}  // namespace command_line
