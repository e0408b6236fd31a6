// A breakpoint's or a watch's condition: an expression over the registers,
// the flags and memory, read once when it is set and worked out at every
// hit. Numbers are hexadecimal as everywhere in the console (#N decimal);
// a name is a register (a, hl, ix, af' ...), a flag (sf zf hf pf vf nf cf),
// else a label or C name for its address. [X] is the byte at X, word[X] the
// word there (low byte first). Operators, loosest first: || then && then
// == != < <= > >= then | ^ & then + - then the unary ! ~ -.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CpuState;

class Condition {
public:
    // A label's or C name's address, or nothing.
    using Names = std::function<std::optional<uint16_t>(const std::string&)>;

    // Nothing and why, with the 1-based column in `text`, when the text is
    // not an expression or reads memory past FFFF wherever the CPU is.
    static std::shared_ptr<const Condition> parse(const std::string& text, const Names& names, std::string* error);

    // True when the expression is not zero. A read past FFFF (an address
    // worked out from registers) holds, with why in *error, so the CPU
    // stops and tells it.
    bool holds(const CpuState& cpu, const uint8_t* memory, std::string* error) const;

    const std::string& text() const { return text_; }

    struct Node {
        enum class Kind { Number, Register, Flag, Byte, Word, Unary, Binary } kind;
        int64_t value = 0;  // a number; a register or flag's index; an operator
        int left = -1;
        int right = -1;
        int column = 0;
    };

private:
    std::optional<int64_t> evaluate(int node, const CpuState& cpu, const uint8_t* memory, std::string* error) const;

    std::string text_;
    std::vector<Node> nodes_;
    int root_ = -1;
};
