/*
 * Turns a program file into an image of exactly programRomSize bytes. readProgram picks the format
 * from the file's extension, with a size limit to match, and hands the bytes to programImage,
 * which pads a raw binary or has fromHex place the data records one by one. Both ways leave 0xFF
 * where the program puts nothing. Input that breaks a rule ends in a Refusal, so a caller gets a
 * full image or none.
 */
#include "program_image.h"

#include <cctype>
#include <cstdio>

#include "refusal.h"
#include "source_file.h"

namespace romset_tool {
namespace {

// Intel HEX is text of about 2.8 characters per byte: a program that fits is far below this.
constexpr size_t maxHexFileSize = 1 << 20;

// Only text is lowered, so end has to be given in lower case: "GAME.IHX" matches ".ihx".
bool endsWith(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
    }
    return true;
}

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::vector<uint8_t> fromHex(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> image(programRomSize, 0xFF);
    const std::vector<std::string> lines = sourceLines(bytes);
    bool ended = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string line = lines[n];
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        // Blank lines are allowed even after the end-of-file record, and still count in the line
        // numbers of messages.
        if (line.empty()) continue;
        const std::string place = linePlace(int(n + 1));
        if (ended) throw Refusal(path, place, "a record after the end-of-file record");
        // A colon and whole pairs make an odd length. The shortest record, one without data, has 5
        // bytes, so 1 + 2 * 5 = 11 characters; this guarantees that record[0] to record[3] exist
        // below.
        if (line[0] != ':' || line.size() % 2 == 0 || line.size() < 11) {
            throw Refusal(path, place, "not an Intel HEX record (':' and pairs of hex digits)");
        }
        std::vector<uint8_t> record;
        for (size_t i = 1; i < line.size(); i += 2) {
            const int high = hexDigit(line[i]), low = hexDigit(line[i + 1]);
            if (high < 0 || low < 0) throw Refusal(path, place, "'" + line.substr(i, 2) + "' is not a hex byte");
            record.push_back(uint8_t(high << 4 | low));
        }
        const size_t length = record[0];
        // The 5 are the length byte, two address bytes, the type and the checksum.
        if (record.size() != length + 5) {
            throw Refusal(path, place,
                          "the record says " + std::to_string(length) + " data bytes but holds " +
                              std::to_string(record.size() < 5 ? 0 : record.size() - 5));
        }
        unsigned sum = 0;
        for (size_t i = 0; i + 1 < record.size(); ++i) sum += record[i];
        // ":00000001FF" sums to 1 before its checksum, and 0x100 - 1 = 0xFF. A sum whose low byte
        // is 0 gives 0x100, which the cast turns into 0.
        const uint8_t expected = uint8_t(0x100 - (sum & 0xFF));
        if (record.back() != expected) {
            throw Refusal(path, place, "checksum " + hex(record.back(), 2) + ", the record's bytes give " + hex(expected, 2));
        }
        const unsigned address = unsigned(record[1]) << 8 | record[2];
        const uint8_t type = record[3];
        switch (type) {
            case 0x00:
                // The end may touch the limit: 16 bytes at 0x3FF0 end at 0x4000 and pass, 17 are
                // refused. The check comes before the copy, which would otherwise write past the
                // image.
                if (address + length > programRomSize) {
                    throw Refusal(path, place,
                                  "bytes at " + hex(address, 4) + "-" + hex(address + unsigned(length) - 1, 4) +
                                      ", outside the program ROM (0x0000-0x3FFF)");
                }
                for (size_t i = 0; i < length; ++i) image[address + i] = record[4 + i];
                break;
            case 0x01: ended = true; break;
            case 0x02:  // segment and linear bases: only a base of 0 stays inside 16 KB
            case 0x04:
                // The length is tested first: record[4] and record[5] are both data bytes only
                // when it is 2.
                if (length != 2 || record[4] != 0 || record[5] != 0) {
                    throw Refusal(path, place, "a base address above 0, outside the program ROM (0x0000-0x3FFF)");
                }
                break;
            case 0x03:  // start addresses: the board always starts at 0x0000
            case 0x05: break;
            default: throw Refusal(path, place, "unknown record type " + hex(type, 2));
        }
    }
    if (!ended) throw Refusal(path, "", "no end-of-file record (':00000001FF'): the file is cut short");
    return image;
}

}  // namespace

std::vector<uint8_t> programImage(const std::string& path, const std::vector<uint8_t>& bytes, bool isHex) {
    if (isHex) return fromHex(path, bytes);
    if (bytes.size() > programRomSize) {
        throw Refusal(path, "",
                      std::to_string(bytes.size()) + " bytes; the program ROM holds " + std::to_string(programRomSize));
    }
    // An empty file becomes 16384 bytes of 0xFF; one of exactly that size is kept unchanged.
    std::vector<uint8_t> image(bytes);
    image.resize(programRomSize, 0xFF);
    return image;
}

std::vector<uint8_t> readProgram(const std::string& path) {
    const bool isHex = endsWith(path, ".ihx") || endsWith(path, ".hex");
    // A raw program one byte too long is still read, to be refused with its size.
    const std::vector<uint8_t> bytes = readSource(path, isHex ? maxHexFileSize : 1 << 20, "a program");
    return programImage(path, bytes, isHex);
}

}  // namespace romset_tool
