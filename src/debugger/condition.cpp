/*
 * Parses a condition by recursive descent into a flat vector of nodes that name their operands by
 * index, and works it out later by walking down from the root. Parse errors travel as a thrown
 * Failure and become text in Condition::parse; a failed read during evaluation comes back as an
 * empty optional with its reason in *error. Values are signed 64-bit numbers that sums and
 * differences do not wrap at 16 bits, so an address can come out below 0 or past FFFF and is
 * checked before memory is read.
 */
#include "debugger/condition.h"

#include <cctype>

#include "cpu/cpu.h"
#include "debugger/debug_numbers.h"

namespace {

using Node = Condition::Node;
using Kind = Condition::Node::Kind;

// The registers by name: which of CpuState's words, and which part of it.
enum class Part { Word, High, Low };
// A register is reached through a pointer to the CpuState word that holds it, so one table serves
// both whole pairs and their halves.
struct Register {
    const char* name;
    uint16_t CpuState::*word;
    Part part;
};
// A register node stores its index in this table. Names must be in lower case, because the parser
// lowers a word before it compares.
const Register kRegisters[] = {
    {"a", &CpuState::af, Part::High},     {"f", &CpuState::af, Part::Low},      {"b", &CpuState::bc, Part::High},
    {"c", &CpuState::bc, Part::Low},      {"d", &CpuState::de, Part::High},     {"e", &CpuState::de, Part::Low},
    {"h", &CpuState::hl, Part::High},     {"l", &CpuState::hl, Part::Low},      {"ixh", &CpuState::ix, Part::High},
    {"ixl", &CpuState::ix, Part::Low},    {"iyh", &CpuState::iy, Part::High},   {"iyl", &CpuState::iy, Part::Low},
    {"af", &CpuState::af, Part::Word},    {"bc", &CpuState::bc, Part::Word},    {"de", &CpuState::de, Part::Word},
    {"hl", &CpuState::hl, Part::Word},    {"ix", &CpuState::ix, Part::Word},    {"iy", &CpuState::iy, Part::Word},
    {"sp", &CpuState::sp, Part::Word},    {"pc", &CpuState::pc, Part::Word},    {"af'", &CpuState::afAlt, Part::Word},
    {"bc'", &CpuState::bcAlt, Part::Word}, {"de'", &CpuState::deAlt, Part::Word}, {"hl'", &CpuState::hlAlt, Part::Word},
};
// I and R are bytes of their own; they follow the table's entries.
constexpr int kRegisterI = static_cast<int>(std::size(kRegisters));
constexpr int kRegisterR = kRegisterI + 1;

// A flag node carries the mask itself, not an index into kFlags, so evaluation tests it straight
// against AF, whose low byte is F.
struct Flag {
    const char* name;
    uint8_t bit;
};
// pf and vf share bit 2, the Z80's P/V flag, so both names read the same value.
const Flag kFlags[] = {{"sf", 0x80}, {"zf", 0x40}, {"hf", 0x10}, {"pf", 0x04}, {"vf", 0x04}, {"nf", 0x02}, {"cf", 0x01}};

// The operators, as Node values.
enum Operator : int64_t { Or, And, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, BitOr, BitXor, BitAnd,
                          Plus, Minus, Not, Complement, Negate };

struct Token {
    enum class Type { Number, Name, Symbol, End } type;
    std::string text;
    int column;  // 1-based
};

// Thrown while a condition is parsed and caught in Condition::parse, which puts the column in
// front of the reason.
struct Failure {
    std::string why;
    int column;
};

// Works with one token of look-ahead: token_ is the next one not yet consumed, and each method
// leaves it just past what it has read. Nodes are appended to the caller's vector, operands before
// the node that uses them.
class Parser {
public:
    Parser(const std::string& text, const Condition::Names& names, std::vector<Node>& nodes)
        : text_(text), names_(names), nodes_(nodes) {
        // Reading the first token can already throw, so the parser has to be constructed inside
        // the try block of Condition::parse.
        next();
    }

    int expression() {
        const int root = binary(0);
        // The grammar stops at the first token it cannot use. In "a 2" the 2 is left over and must
        // be refused, or half the text would be ignored silently.
        if (token_.type != Token::Type::End) fail("unexpected " + shown(token_));
        return root;
    }

private:
    // Binary operators by how tightly they bind, loosest first.
    struct Level {
        // The two arrays run in parallel; a null symbol ends a row shorter than six.
        const char* symbols[6];
        Operator operators[6];
    };
    static constexpr int kLevels = 6;
    // Also bounds the recursion of varies() and evaluate(): a chain such as a+b+c+d grows one
    // level deeper on the left per operator without counting towards kDeepest.
    static constexpr size_t kMostNodes = 256;
    static constexpr int kDeepest = 32;
    static const Level kBinary[kLevels];

    // Columns are 1-based, so 0 is free to mean the current token. Callers that have already moved
    // on pass the column of the token they complain about.
    [[noreturn]] void fail(const std::string& why, int column = 0) const {
        throw Failure{why, column != 0 ? column : token_.column};
    }

    static std::string shown(const Token& token) {
        return token.type == Token::Type::End ? "the end" : "'" + token.text + "'";
    }

    void next() {
        size_t at = position_;
        while (at < text_.size() && std::isspace(static_cast<unsigned char>(text_[at]))) ++at;
        token_.column = static_cast<int>(at) + 1;
        if (at >= text_.size()) {
            token_ = {Token::Type::End, "", token_.column};
            position_ = at;
            return;
        }
        const char c = text_[at];
        size_t end = at;
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#') {
            ++end;
            while (end < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_' || text_[end] == '.'))
                ++end;
            if (end < text_.size() && text_[end] == '\'') ++end;  // af' and the other alternates
            const std::string word = text_.substr(at, end - at);
            // The first character alone decides. 1F is a number, while FF is a name that primary()
            // tries as a register, flag and label before it reads it as hexadecimal.
            const bool number = c == '$' || c == '#' || std::isdigit(static_cast<unsigned char>(c));
            token_ = {number ? Token::Type::Number : Token::Type::Name, word, token_.column};
        } else {
            static const char* const kTwo[] = {"||", "&&", "==", "!=", "<=", ">="};
            end = at + 1;
            // A two-character symbol wins over its first character, so <= is one token, while <>
            // is read as < and then >.
            for (const char* two : kTwo)
                if (text_.compare(at, 2, two) == 0) end = at + 2;
            const std::string symbol = text_.substr(at, end - at);
            // The set must contain = for the sake of ==, so a lone = is refused separately.
            if (std::string("|&=!<>^+-~()[]").find(c) == std::string::npos || symbol == "=")
                fail("'" + symbol + "' is no part of an expression" + (symbol == "=" ? " (== compares)" : ""),
                     token_.column);
            token_ = {Token::Type::Symbol, symbol, token_.column};
        }
        position_ = end;
    }

    bool isSymbol(const char* symbol) const { return token_.type == Token::Type::Symbol && token_.text == symbol; }

    // Returns an index and not a pointer, since the vector may move its nodes as it grows.
    int add(Node node) {
        if (nodes_.size() == kMostNodes) fail("the condition is too long (" + std::to_string(kMostNodes) + " terms at most)");
        nodes_.push_back(node);
        return static_cast<int>(nodes_.size()) - 1;
    }

    // Reads operands one level tighter and folds them to the left, so 8-3-2 becomes (8-3)-2 and
    // gives 3. In 1+2==3 the level of == receives 1+2 as one finished operand.
    int binary(int level) {
        if (level == kLevels) return unary();
        int left = binary(level + 1);
        for (;;) {
            const Level& here = kBinary[level];
            int found = -1;
            for (int i = 0; i < 6 && here.symbols[i] != nullptr; ++i)
                if (isSymbol(here.symbols[i])) found = i;
            if (found < 0) return left;
            const int column = token_.column;
            next();
            const int right = binary(level + 1);
            left = add({Kind::Binary, here.operators[found], left, right, column});
        }
    }

    // Every nesting (brackets, unary operators) comes through here once.
    int unary() {
        // Counted on the way in and taken back on the way out, so side-by-side brackets do not add
        // up. A Failure skips the decrement, which does no harm because it ends the parse.
        if (++depth_ > kDeepest) fail("the condition nests deeper than " + std::to_string(kDeepest));
        const int column = token_.column;
        int node = -1;
        for (const auto& [symbol, op] : {std::pair{"!", Not}, std::pair{"~", Complement}, std::pair{"-", Negate}}) {
            // Once an operator has matched, the rest are skipped. Without the test on node, the
            // minus in "!a - b" would be taken for a negation after !a had been read.
            if (node >= 0 || !isSymbol(symbol)) continue;
            next();
            const int operand = unary();
            node = add({Kind::Unary, op, operand, -1, column});
        }
        if (node < 0) node = primary();
        --depth_;
        return node;
    }

    // Reads a whole expression between the brackets, so [hl+1] and [[hl]] both work. The address
    // goes into the node's left operand, where parse() and evaluate() look for it.
    int memory(Kind kind, int column) {
        if (!isSymbol("[")) fail("expected '[' after word");
        next();
        const int address = binary(0);
        if (!isSymbol("]")) fail("expected ']' to close the '[' at column " + std::to_string(column) + ", not " +
                                 shown(token_));
        next();
        return add({kind, 0, address, -1, column});
    }

    int primary() {
        // A copy, because next() overwrites token_ while the old text and column are still needed.
        const Token token = token_;
        if (isSymbol("(")) {
            next();
            const int inside = binary(0);
            if (!isSymbol(")"))
                fail("expected ')' to close the '(' at column " + std::to_string(token.column) + ", not " + shown(token_));
            next();
            return inside;
        }
        if (isSymbol("[")) return memory(Kind::Byte, token.column);
        if (token.type == Token::Type::Number) {
            next();
            return add({Kind::Number, number(token), -1, -1, token.column});
        }
        if (token.type == Token::Type::Name) {
            next();
            std::string lower = token.text;
            for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // Without a following '[' these two words are looked up like any other name, so a
            // label may be called word.
            if (lower == "word" && isSymbol("[")) return memory(Kind::Word, token.column);
            if (lower == "byte" && isSymbol("[")) return memory(Kind::Byte, token.column);
            // The order of the lookups settles clashes: c is the register and not the number C,
            // and a label called BEEF hides the hexadecimal BEEF. Writing 0C avoids the search, as
            // a leading digit makes it a number token.
            for (size_t i = 0; i < std::size(kRegisters); ++i)
                if (lower == kRegisters[i].name) return add({Kind::Register, static_cast<int64_t>(i), -1, -1, token.column});
            if (lower == "i") return add({Kind::Register, kRegisterI, -1, -1, token.column});
            if (lower == "r") return add({Kind::Register, kRegisterR, -1, -1, token.column});
            for (const Flag& flag : kFlags)
                if (lower == flag.name) return add({Kind::Flag, flag.bit, -1, -1, token.column});
            // The lookup gets the name as typed, while registers and flags ignore case. An empty
            // function would throw when called, hence the test.
            if (names_)
                if (const auto address = names_(token.text)) return add({Kind::Number, *address, -1, -1, token.column});
            if (const auto value = hexDigitsValue(token.text); value && *value <= 0xFFFF)
                return add({Kind::Number, static_cast<int64_t>(*value), -1, -1, token.column});
            fail("not a register, flag, label or number: " + token.text, token.column);
        }
        fail("expected a value, not " + shown(token));
    }

    int64_t number(const Token& token) const {
        const std::string& text = token.text;
        // 10 is sixteen and #10 is ten.
        const auto value = text[0] == '#' ? decimalValue(text.substr(1)) : hexValue(text);
        if (!value) fail("not a number: " + text + " (hexadecimal, or #N for decimal)", token.column);
        if (*value > 0xFFFF) fail(text + " is past FFFF", token.column);
        return static_cast<int64_t>(*value);
    }

    // These refer to the arguments of Condition::parse, so the parser must not outlive that call.
    const std::string& text_;
    const Condition::Names& names_;
    std::vector<Node>& nodes_;
    size_t position_ = 0;
    int depth_ = 0;
    Token token_{Token::Type::End, "", 1};
};

// Rows must stay in order from loosest to tightest, because binary() starts at row 0 and recurses
// upwards. Unlike in C, & binds tighter than ==, so "a & 1 == 1" means (a & 1) == 1, and | and ^
// share a level.
const Parser::Level Parser::kBinary[kLevels] = {
    {{"||"}, {Or}},
    {{"&&"}, {And}},
    {{"==", "!=", "<", "<=", ">", ">="}, {Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual}},
    {{"|", "^"}, {BitOr, BitXor}},
    {{"&"}, {BitAnd}},
    {{"+", "-"}, {Plus, Minus}},
};

// Whether the node's value depends on where the CPU is (registers, memory).
bool varies(const std::vector<Node>& nodes, int node) {
    // An operand that a node does not have is -1.
    if (node < 0) return false;
    const Node& n = nodes[node];
    // A memory read counts as varying even at a fixed address, since its content can change. In
    // [[8000]] only the inner read can therefore be checked when the condition is set.
    if (n.kind == Kind::Register || n.kind == Kind::Flag || n.kind == Kind::Byte || n.kind == Kind::Word) return true;
    return varies(nodes, n.left) || varies(nodes, n.right);
}

// `address` is where the read starts.
std::string readPast(const Node& node, int64_t address) {
    const char* kind = node.kind == Kind::Word ? "word[" : "[";
    // Negated before the cast, which would otherwise turn -1 into FFFFFFFF.
    if (address < 0) return std::string(kind) + "-" + hexText(static_cast<unsigned>(-address), 4) + "] reads below 0000";
    return std::string(kind) + hexText(static_cast<unsigned>(address), 4) + "] reads past FFFF";
}

}  // namespace

std::shared_ptr<const Condition> Condition::parse(const std::string& text, const Names& names, std::string* error) {
    auto condition = std::make_shared<Condition>();
    condition->text_ = text;
    try {
        Parser parser(text, names, condition->nodes_);
        // Caught before expression() would report the end as a missing value.
        if (text.find_first_not_of(" \t") == std::string::npos) throw Failure{"the condition is empty", 1};
        condition->root_ = parser.expression();
        // A read whose address is the same wherever the CPU is must be inside memory now.
        CpuState none{};
        // Zeros are enough, because varies() has ruled out addresses that depend on registers or
        // memory. Being static keeps the 64 KB off the stack.
        static const uint8_t kZeros[65536] = {};
        // Goes through all nodes, so a fixed address outside memory is refused even where || or &&
        // would never reach it.
        for (const Node& node : condition->nodes_) {
            if ((node.kind != Kind::Byte && node.kind != Kind::Word) || varies(condition->nodes_, node.left)) continue;
            std::string why;
            // Cannot come back empty: only a memory read can fail, and varies() lets none through.
            const auto address = condition->evaluate(node.left, none, kZeros, &why);
            // A word needs two bytes: [FFFF] is accepted, but word[FFFF] would end at 10000 and is
            // refused.
            const int64_t last = *address + (node.kind == Kind::Word ? 1 : 0);
            if (*address < 0 || last > 0xFFFF) throw Failure{readPast(node, *address), node.column};
        }
    } catch (const Failure& failure) {
        *error = "column " + std::to_string(failure.column) + " of the condition: " + failure.why;
        return nullptr;
    }
    return condition;
}

bool Condition::holds(const CpuState& cpu, const uint8_t* memory, std::string* error) const {
    // *error is written only when a read fails, so a caller that recognizes a failure by it must
    // clear it beforehand.
    const std::optional<int64_t> value = evaluate(root_, cpu, memory, error);
    return !value || *value != 0;
}

// Returns nothing only when a read falls outside memory, and each parent node passes that up at
// once.
std::optional<int64_t> Condition::evaluate(int index, const CpuState& cpu, const uint8_t* memory,
                                           std::string* error) const {
    const Node& node = nodes_[index];
    switch (node.kind) {
        case Kind::Number: return node.value;
        case Kind::Register: {
            if (node.value == kRegisterI) return cpu.i;
            if (node.value == kRegisterR) return cpu.r;
            const Register& r = kRegisters[node.value];
            const uint16_t word = cpu.*r.word;
            return r.part == Part::Word ? word : r.part == Part::High ? word >> 8 : word & 0xFF;
        }
        case Kind::Flag: return (cpu.af & node.value) != 0 ? 1 : 0;
        case Kind::Byte:
        case Kind::Word: {
            const auto address = evaluate(node.left, cpu, memory, error);
            if (!address) return std::nullopt;
            const int64_t last = *address + (node.kind == Kind::Word ? 1 : 0);
            if (*address < 0 || last > 0xFFFF) {
                *error = readPast(node, *address);
                return std::nullopt;
            }
            const uint8_t low = memory[*address];
            // The bytes 34 12 make the word 1234 hex.
            return node.kind == Kind::Byte ? low : low | memory[last] << 8;
        }
        case Kind::Unary: {
            const auto value = evaluate(node.left, cpu, memory, error);
            if (!value) return std::nullopt;
            if (node.value == Not) return *value == 0 ? 1 : 0;
            // Cut to 16 bits even for an 8-bit register: with A at 0F, ~a is FFF0. Negation below
            // is not cut, so -1 is not equal to FFFF.
            if (node.value == Complement) return ~*value & 0xFFFF;
            return -*value;
        }
        case Kind::Binary: {
            const auto left = evaluate(node.left, cpu, memory, error);
            if (!left) return std::nullopt;
            // || and && look no further than they need to, as in C.
            if (node.value == Or && *left != 0) return 1;
            if (node.value == And && *left == 0) return 0;
            const auto right = evaluate(node.right, cpu, memory, error);
            if (!right) return std::nullopt;
            const int64_t a = *left, b = *right;
            switch (static_cast<Operator>(node.value)) {
                // Reached only when the left side has not settled the result, so the right side
                // alone decides.
                case Or:
                case And: return b != 0 ? 1 : 0;
                case Equal: return a == b;
                case NotEqual: return a != b;
                case Less: return a < b;
                case LessEqual: return a <= b;
                case Greater: return a > b;
                case GreaterEqual: return a >= b;
                case BitOr: return a | b;
                case BitXor: return a ^ b;
                case BitAnd: return a & b;
                // Not wrapped: with HL at FFFF, [hl+1] asks for 10000 and reports a read past the
                // end instead of reading 0000.
                case Plus: return a + b;
                case Minus: return a - b;
                default: break;
            }
        }
    }
    return 0;
}
