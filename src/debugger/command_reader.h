// The console's input, line by line, with bounds: a line longer than
// kLongestLine bytes is refused and the rest of it skipped as it comes, so
// memory stays the same whatever the input is (a stream that never ends a
// line included), and an interruption (a signal) is seen between any two
// lines and while a long one is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>

class CommandReader {
public:
    static constexpr size_t kLongestLine = 4096;

    enum class Result {
        Line,         // *line holds it, without its line end
        TooLong,      // a line over kLongestLine bytes, skipped
        End,          // the end of the input
        Interrupted,  // asked to stop
        Unread,       // the bytes allowed by limitTo() are used up
    };

    // `interrupted` is asked before each line and now and then within one.
    CommandReader(std::istream& in, std::function<bool()> interrupted);

    Result next(std::string* line);
    // From now on reads at most `bytes` more bytes.
    void limitTo(uint64_t bytes) { budget_ = bytes; }

private:
    std::istream& in_;
    std::function<bool()> interrupted_;
    uint64_t budget_ = UINT64_MAX;
};
