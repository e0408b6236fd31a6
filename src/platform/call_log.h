// A record of the platform operations a backend was asked to perform, in order,
// so tests can check call sequences ("IDirectDrawSurface::Restore primary", ...).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CallLog {
public:
    void record(std::string entry) {
        if (enabled_) entries_.push_back(std::move(entry));
    }
    const std::vector<std::string>& entries() const { return entries_; }
    void clear() { entries_.clear(); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Lets a backend skip building an entry nobody will keep.
    bool enabled() const { return enabled_; }

    // Entries that start with `prefix`, in order.
    std::vector<std::string> matching(std::string_view prefix) const {
        std::vector<std::string> out;
        std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(out),
                     [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        return out;
    }

private:
    std::vector<std::string> entries_;
    bool enabled_ = true;
};

}  // namespace platform
