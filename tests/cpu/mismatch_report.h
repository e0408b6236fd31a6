// Collects mismatches of an exhaustive sweep: the first few are reported in
// full, the rest only counted, so one wrong flag does not flood the output.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace cputest {

inline std::string hex(unsigned v, int digits = 2) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, v);
    return buffer;
}

inline std::string flagString(uint8_t f) {
    static const char names[] = "SZ5H3PNC";
    std::string s;
    for (int bit = 7; bit >= 0; --bit) s += (f >> bit) & 1 ? names[7 - bit] : '.';
    return s;
}

class MismatchReport {
public:
    explicit MismatchReport(std::string what) : what_(std::move(what)) {}
    ~MismatchReport() {
        if (count_ > kShown) ADD_FAILURE() << what_ << ": " << count_ << " mismatches in all";
    }
    template <typename Describe>
    void check(bool ok, Describe describe) {
        ++cases_;
        if (ok) return;
        if (++count_ <= kShown) ADD_FAILURE() << what_ << ": " << describe();
    }
    int mismatches() const { return count_; }

private:
    static constexpr int kShown = 6;
    std::string what_;
    int count_ = 0;
    long cases_ = 0;
};

}  // namespace cputest
