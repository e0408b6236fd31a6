/*
 * Turns the bytes at an address into Z80 assembly text in two passes. The first splits the opcode
 * into bit fields and picks a template such as "ld a,(@w)"; the second walks the template and puts
 * operand bytes in place of the placeholders, advancing an offset that ends up as the
 * instruction's length. Placeholders must therefore stand in the order in which their bytes lie in
 * memory. The template functions do not settle which instructions exist: engineDecode does, and
 * its refusal overrides the template.
 */
#include "debugger/disassembler.h"

#include <cstdio>

#include "cpu/engine_decode.h"
#include "debugger/symbol_table.h"

namespace {

// Operand placeholders in the templates below, filled in from the bytes:
//   @n   an 8-bit immediate       @w  a 16-bit immediate or address
//   @e   a relative jump target   @x  the indexed operand, (ix+d) or (iy+d)
const char* const kRegisters[8] = {"b", "c", "d", "e", "h", "l", "(hl)", "a"};
const char* const kPairs[4] = {"bc", "de", "hl", "sp"};
// Push and pop encode af where the other 16-bit instructions encode sp, hence a second table.
const char* const kStackPairs[4] = {"bc", "de", "hl", "af"};
const char* const kConditions[8] = {"nz", "z", "nc", "c", "po", "pe", "p", "m"};
// The separator is part of each entry, because just add, adc and sbc name the accumulator.
const char* const kAlu[8] = {"add a,", "adc a,", "sub ", "sbc a,", "and ", "xor ", "or ", "cp "};
const char* const kRotates[8] = {"rlc", "rrc", "rl", "rr", "sla", "sra", "sli", "srl"};

std::string hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value & 0xFF);
    return text;
}

std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value & 0xFFFF);
    return text;
}

// The unprefixed instruction's template. With an index prefix, H, L and HL
// become the index register's halves and the register itself, and (HL) the
// indexed operand; where (HL) is an operand, H and L keep their names.
std::string baseTemplate(uint8_t op, const char* index) {
    // The opcode is read as xxyyyzzz, and y again as ppq: 0x3E gives x 0, y 7 and z 6, which is
    // "ld a,@n".
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    const bool indexed = index != nullptr;
    auto pair = [&](int n) { return n == 2 && indexed ? std::string(index) : std::string(kPairs[n]); };
    auto stackPair = [&](int n) { return n == 2 && indexed ? std::string(index) : std::string(kStackPairs[n]); };
    // memoryOperandToo says that the other operand is (HL): DD 66 05 is "ld h,(ix+0x05)" with the
    // real h, while DD 65 is "ld ixh,ixl".
    auto reg = [&](int n, bool memoryOperandToo) -> std::string {
        if (n == 6) return indexed ? "@x" : "(hl)";
        if (indexed && !memoryOperandToo && (n == 4 || n == 5)) return std::string(index) + (n == 4 ? "h" : "l");
        return kRegisters[n];
    };
    switch (x) {
        case 0:
            switch (z) {
                case 0: {
                    static const char* const kFirst[4] = {"nop", "ex af,af'", "djnz @e", "jr @e"};
                    // From y 4 on the jump is conditional, with just the first four conditions
                    // available: 0x38 has y 7 and gives "jr c,@e".
                    if (y < 4) return kFirst[y];
                    return std::string("jr ") + kConditions[y - 4] + ",@e";
                }
                case 1: return q == 0 ? "ld " + pair(p) + ",@w" : "add " + pair(2) + "," + pair(p);
                case 2: {
                    static const char* const kIndirect[8] = {"ld (bc),a", "ld a,(bc)", "ld (de),a", "ld a,(de)",
                                                             nullptr,     nullptr,     "ld (@w),a", "ld a,(@w)"};
                    // y 4 and 5 are the null entries of the table; they are built here because hl
                    // may have to become ix or iy.
                    if (y == 4) return "ld (@w)," + pair(2);
                    if (y == 5) return "ld " + pair(2) + ",(@w)";
                    return kIndirect[y];
                }
                case 3: return (q == 0 ? "inc " : "dec ") + pair(p);
                case 4: return "inc " + reg(y, false);
                case 5: return "dec " + reg(y, false);
                // DD 36 05 10 gives "ld @x,@n": the displacement first, then the immediate, as the
                // bytes lie.
                case 6: return "ld " + reg(y, false) + ",@n";
                default: {
                    static const char* const kAccumulator[8] = {"rlca", "rrca", "rla", "rra",
                                                                "daa",  "cpl",  "scf", "ccf"};
                    return kAccumulator[y];
                }
            }
        case 1:
            // By the bit pattern 0x76 would be "ld (hl),(hl)", which the Z80 does not have.
            if (op == 0x76) return "halt";
            return "ld " + reg(y, z == 6) + "," + reg(z, y == 6);
        case 2: return kAlu[y] + reg(z, false);
        default:
            switch (z) {
                case 0: return std::string("ret ") + kConditions[y];
                case 1: {
                    if (q == 0) return "pop " + stackPair(p);
                    static const char* const kOthers[4] = {"ret", "exx", nullptr, "ld sp,hl"};
                    // There is no @x here: DD E9 jumps to the address in ix itself and carries no
                    // displacement byte.
                    if (p == 2) return "jp (" + pair(2) + ")";
                    if (p == 3) return "ld sp," + pair(2);
                    return kOthers[p];
                }
                case 2: return std::string("jp ") + kConditions[y] + ",@w";
                case 3: {
                    static const char* const kMisc[8] = {"jp @w", nullptr, "out (@n),a", "in a,(@n)",
                                                         nullptr, "ex de,hl", "di", "ei"};
                    if (y == 4) return "ex (sp)," + pair(2);
                    return kMisc[y] != nullptr ? kMisc[y] : "";
                }
                case 4: return std::string("call ") + kConditions[y] + ",@w";
                // With q 1, the values 1 to 3 of p are the prefixes DD, ED and FD, which have no
                // text of their own.
                case 5: return q == 0 ? "push " + stackPair(p) : (p == 0 ? "call @w" : "");
                case 6: return kAlu[y] + std::string("@n");
                default: return "rst " + hex2(y * 8);
            }
    }
}

// y picks the rotate when x is 0 and is the bit number otherwise: CB 7E is "bit 7,(hl)". An
// operand passed in takes the place of the register that z names.
std::string cbTemplate(uint8_t op, const char* operand) {
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
    const std::string target = operand != nullptr ? std::string(operand) : std::string(kRegisters[z]);
    static const char* const kBitOps[4] = {nullptr, "bit ", "res ", "set "};
    if (x == 0) return std::string(kRotates[y]) + " " + target;
    return kBitOps[x] + std::to_string(y) + "," + target;
}

std::string edTemplate(uint8_t op) {
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    if (x == 2) {
        static const char* const kBlock[4][4] = {{"ldi", "cpi", "ini", "outi"},
                                                 {"ldd", "cpd", "ind", "outd"},
                                                 {"ldir", "cpir", "inir", "otir"},
                                                 {"lddr", "cpdr", "indr", "otdr"}};
        // 0xB0 has y 6 and z 0, so it takes row 2, column 0: "ldir".
        return y >= 4 && z <= 3 ? kBlock[y - 4][z] : "";
    }
    if (x != 1) return "";
    switch (z) {
        // y 6 would name (hl), but this form stores the byte nowhere and just sets the flags.
        case 0: return y == 6 ? "in f,(c)" : std::string("in ") + kRegisters[y] + ",(c)";
        case 1: return y == 6 ? "out (c),0" : std::string("out (c),") + kRegisters[y];
        case 2: return std::string(q == 0 ? "sbc hl," : "adc hl,") + kPairs[p];
        case 3: return q == 0 ? std::string("ld (@w),") + kPairs[p] : std::string("ld ") + kPairs[p] + ",(@w)";
        case 4: return "neg";
        case 5: return y == 1 ? "reti" : "retn";
        case 6: {
            static const char* const kModes[4] = {"0", "0", "1", "2"};
            // ED 5E has y 3 and gives "im 2"; y 4 to 7 repeat the modes of y 0 to 3.
            return std::string("im ") + kModes[y & 3];
        }
        default: {
            static const char* const kSpecial[8] = {"ld i,a", "ld r,a", "ld a,i", "ld a,r", "rrd", "rld", "", ""};
            return kSpecial[y];
        }
    }
}

}  // namespace

DisassembledInstruction disassemble(const ByteReader& read, uint16_t address, const SymbolTable* symbols) {
    DisassembledInstruction out;
    out.address = address;
    uint8_t bytes[4];
    // The cast wraps the address, so an instruction that starts at 0xFFFF goes on at 0x0000.
    for (int i = 0; i < 4; ++i) bytes[i] = read(static_cast<uint16_t>(address + i));
    const EngineDecode decode = engineDecode(bytes);
    out.recognised = decode.recognised;
    out.cost = decode.cost;

    // Where the operand bytes start, and the template.
    std::string text;
    // Offset of the first operand byte from the address: 1 after a plain opcode, 2 after a prefix
    // and an opcode.
    int operands = 1;
    const char* index = nullptr;
    bool displacementFirst = false;  // DD CB d op: the displacement comes before the opcode
    switch (bytes[0]) {
        case 0xCB:
            text = cbTemplate(bytes[1], nullptr);
            operands = 2;
            break;
        case 0xED:
            text = edTemplate(bytes[1]);
            operands = 2;
            break;
        case 0xDD:
        case 0xFD:
            index = bytes[0] == 0xDD ? "ix" : "iy";
            if (bytes[1] == 0xCB) {
                text = cbTemplate(bytes[3], "@x");
                operands = 4;
                displacementFirst = true;
            } else {
                text = baseTemplate(bytes[1], index);
                operands = 2;
            }
            break;
        default:
            text = baseTemplate(bytes[0], nullptr);
            break;
    }
    if (!out.recognised) {
        // The engine stops on the instruction's first byte.
        out.length = 1;
        out.bytes[0] = bytes[0];
        out.text = "db " + hex2(bytes[0]);
        return out;
    }

    auto nameOr = [&](uint16_t value) {
        if (symbols != nullptr)
            if (auto name = symbols->nameOf(value)) return *name;
        return hex4(value);
    };
    int next = operands;
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '@') {
            result += text[i];
            continue;
        }
        const char kind = text[++i];
        if (kind == 'x') {
            // The displacement is signed: 0xFB is -5 and shows as "(ix-0x05)". In the DD CB form
            // it sits at offset 2, and next already points past the opcode.
            const int d = static_cast<int8_t>(bytes[displacementFirst ? 2 : next]);
            if (!displacementFirst) ++next;
            result += "(" + std::string(index) + (d < 0 ? "-" : "+") + hex2(d < 0 ? -d : d) + ")";
        } else if (kind == 'n') {
            result += hex2(read(static_cast<uint16_t>(address + next)));
            ++next;
        } else if (kind == 'w') {
            const uint16_t value = static_cast<uint16_t>(read(static_cast<uint16_t>(address + next)) |
                                                         (read(static_cast<uint16_t>(address + next + 1)) << 8));
            next += 2;
            result += nameOr(value);
            out.target = value;
        } else {  // 'e'
            const int e = static_cast<int8_t>(read(static_cast<uint16_t>(address + next)));
            ++next;
            // Relative jumps count from the end of the instruction, which next has now reached: 18
            // FE at 0x1000 has next 2 and e -2, a jump to itself.
            const auto target = static_cast<uint16_t>(address + next + e);
            result += nameOr(target);
            out.target = target;
        }
    }
    out.length = static_cast<uint8_t>(displacementFirst ? 4 : next);
    for (int i = 0; i < out.length; ++i) out.bytes[i] = read(static_cast<uint16_t>(address + i));
    const uint8_t op = index != nullptr ? bytes[1] : bytes[0];
    const bool jumpOrCall = text.rfind("jp ", 0) == 0 || text.rfind("jr ", 0) == 0 || text.rfind("djnz", 0) == 0 ||
                            text.rfind("call", 0) == 0;
    // "@w" sets a target for loads such as "ld hl,@w" too, where the value is no place the CPU
    // goes to.
    if (!jumpOrCall) out.target = -1;
    // The three middle bits, left in place, are the address: 0xEF gives 0x28.
    if (bytes[0] != 0xCB && bytes[0] != 0xED && (op & 0xC7) == 0xC7) out.target = op & 0x38;  // RST
    out.isCall = text.rfind("call", 0) == 0 || text.rfind("rst", 0) == 0;
    out.text = result;
    return out;
}

DisassembledInstruction disassemble(const uint8_t* memory, uint16_t address, const SymbolTable* symbols) {
    // Any 16-bit address can be asked for, so memory must hold 65536 bytes.
    return disassemble([memory](uint16_t at) { return memory[at]; }, address, symbols);
}

std::string listingLine(const DisassembledInstruction& instruction, char mark) {
    std::string bytes;
    for (int k = 0; k < instruction.length; ++k) {
        // Two digits, a space and the terminating null fill the four characters exactly.
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X ", instruction.bytes[k]);
        bytes += byte;
    }
    char line[128];
    // Four bytes take 12 characters, so padding to 12 lines up the texts whatever the
    // instruction's length.
    std::snprintf(line, sizeof line, "%c %04X  %-12s %s", mark, instruction.address, bytes.c_str(),
                  instruction.text.c_str());
    return line;
}
