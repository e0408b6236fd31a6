/*
 * Takes bytes one at a time from the stream's buffer and gathers them into a line until a newline,
 * the end, an interruption or the spent budget stops it.
 */
#include "debugger/command_reader.h"

#include <utility>

namespace {

constexpr size_t kBytesBetweenChecks = 4096;

}  // namespace

CommandReader::CommandReader(std::istream& in, std::function<bool()> interrupted)
    : in_(in), interrupted_(std::move(interrupted)) {}

CommandReader::Result CommandReader::next(std::string* line) {
    line->clear();
    if (interrupted_ && interrupted_()) return Result::Interrupted;
    std::streambuf* input = in_.rdbuf();
    if (input == nullptr || !in_.good()) return Result::End;
    bool tooLong = false;
    size_t sinceCheck = 0;
    for (;;) {
        // Tested before a byte is taken, so the byte after the limit stays in the stream.
        if (budget_ == 0) return Result::Unread;
        const int c = input->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // A signal during a blocking read ends it too: tell which it was.
            if (interrupted_ && interrupted_()) return Result::Interrupted;
            // Reading the buffer directly leaves the stream's state alone, so the end is recorded
            // here for the next call's good() test.
            in_.setstate(std::ios::eofbit);
            if (tooLong) return Result::TooLong;
            return line->empty() ? Result::End : Result::Line;
        }
        --budget_;
        if (c == '\n') break;
        if (++sinceCheck == kBytesBetweenChecks) {
            sinceCheck = 0;
            if (interrupted_ && interrupted_()) return Result::Interrupted;
        }
        if (tooLong) continue;
        // The CR of a CRLF line end is not counted.
        if (line->size() > kLongestLine || (line->size() == kLongestLine && c != '\r')) {
            // A CR may be held as byte 4097, but any further byte except the newline leads here.
            tooLong = true;
            line->clear();
            line->shrink_to_fit();
            continue;
        }
        line->push_back(static_cast<char>(c));
    }
    if (tooLong) return Result::TooLong;
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return Result::Line;
}
