#include "command_line/parser.h"

#include <algorithm>
#include <cstddef>
#include <map>

namespace command_line {

namespace {

bool namesAnOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

Parser::Parser(bool* help, bool* version) {
    // The programs print their own usage text, so CLI11's help is not used.
    app_.set_help_flag();
    // Operands are what CLI11 leaves over: a program that takes them gets
    // them all, in order, and says itself how many it wants.
    app_.allow_extras();
    // A line means the same on Windows, where CLI11 would read "/mute" as --mute.
    app_.allow_windows_style_options(false);
    flag("-h,--help", help);
    if (version != nullptr) flag("--version", version);
}

CLI::Option* Parser::flag(const std::string& names, bool* given) { return app_.add_flag(names, *given); }

std::optional<std::string> Parser::parse(const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    if (auto refusal = separateValues(arguments, &words)) return refusal;
    try {
        // CLI11 takes the words last first.
        app_.parse(std::vector<std::string>(words.rbegin(), words.rend()));
    } catch (const CLI::ValidationError& error) {
        // CLI11 puts the option's name and ": " before the reason a check gave.
        const std::string what = error.what();
        const size_t colon = what.find(": ");
        return oneLine(colon == std::string::npos ? what : what.substr(colon + 2));
    } catch (const CLI::ParseError& error) {
        return oneLine(error.what());
    }
    if (auto refusal = takeOperands()) return refusal;
    return findRepeatedOption();
}

const ValueRules& Parser::rulesOf(const CLI::Option* option) const {
    return std::find_if(rules_.begin(), rules_.end(), [&](const auto& entry) { return entry.first == option; })
        ->second;
}

// Finds the options and their values, and gives CLI11 every value as a word
// of its own after its option: on its own, CLI11 would take the word after
// "--name=" as the value, accept "--mute=yes", and read "-hx" as "-h -x".
std::optional<std::string> Parser::separateValues(const std::vector<std::string>& arguments,
                                                  std::vector<std::string>* words) const {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "--") {
            words->insert(words->end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
            break;
        }
        if (!namesAnOption(word)) {
            words->push_back(word);
            continue;
        }
        std::string name = word;
        std::optional<std::string> attached;
        if (const size_t equals = word.find('='); word.starts_with("--") && equals != std::string::npos) {
            name = word.substr(0, equals);
            attached = word.substr(equals + 1);
        }
        const CLI::Option* option = app_.get_option_no_throw(name);
        if (option == nullptr) return "unknown option '" + name + "'";
        words->push_back(name);
        if (option->get_items_expected_max() == 0) {
            if (attached) return "option " + name + " takes no value";
            continue;
        }
        if (!attached && i + 1 == arguments.size()) return rulesOf(option).missing;
        const std::string& value = attached ? *attached : arguments[++i];
        if (value.empty() && !rulesOf(option).emptyAllowed) return rulesOf(option).missing;
        words->push_back(value);
    }
    return std::nullopt;
}

// Everything CLI11 left over is an operand, but for the first "--".
std::optional<std::string> Parser::takeOperands() {
    bool optionsEnded = false;
    for (const std::string& word : app_.remaining()) {
        if (word == "--" && !optionsEnded) {
            optionsEnded = true;
        } else if (operands_ == nullptr) {
            return "unexpected argument '" + word + "'";
        } else {
            operands_->push_back(word);
        }
    }
    return std::nullopt;
}

// The first option on the line that comes a second time where it may not.
std::optional<std::string> Parser::findRepeatedOption() const {
    std::map<const CLI::Option*, int> seen;
    for (const CLI::Option* option : app_.parse_order()) {
        const bool isFlag = option->get_items_expected_max() == 0;
        if (++seen[option] == 2 && !isFlag && !rulesOf(option).givenTwice.empty()) return rulesOf(option).givenTwice;
    }
    return std::nullopt;
}

}  // namespace command_line
