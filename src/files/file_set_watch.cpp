/*
 * Detects when watched files change by comparing whole snapshots. look() builds a snapshot, and
 * poll() compares a new one with both the accepted set and the previous poll's, so accept() adopts
 * what was last polled without looking again.
 */
#include "files/file_set_watch.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace files {

namespace {

#ifndef _WIN32
int64_t nanoseconds(const timespec& time) { return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec; }
#endif

}  // namespace

// inUse_ is filled by look(), which calls paths_, so paths_ must stay declared before it.
FileSetWatch::FileSetWatch(Paths paths) : paths_(std::move(paths)), inUse_(look()), lastPoll_(inUse_) {}

std::vector<FileSetWatch::Look> FileSetWatch::look() const {
    std::vector<Look> looks;
    for (const std::string& path : paths_()) {
        // A path that cannot be statted still gets an entry with zero fields, so files appearing
        // or vanishing count as changes.
        Look one;
        one.path = path;
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) {
            one.exists = true;
            one.size = static_cast<uint64_t>(info.st_size);
            // The file system's own resolution (Windows' stat has whole seconds only).
            std::error_code error;
            const auto modified = std::filesystem::last_write_time(path, error);
            one.modified = static_cast<int64_t>(modified.time_since_epoch().count());
#ifndef _WIN32
            one.changed = nanoseconds(info.st_ctim);
            one.device = static_cast<uint64_t>(info.st_dev);
            one.inode = static_cast<uint64_t>(info.st_ino);
#endif
        }
        looks.push_back(std::move(one));
    }
    return looks;
}

FileSetWatch::Change FileSetWatch::poll() {
    std::vector<Look> now = look();
    const bool asLastPoll = now == lastPoll_;
    lastPoll_ = std::move(now);
    // With size 10 in use, polls seeing 20, 20 give changing, then settled until accept().
    if (lastPoll_ == inUse_) return Change::none;
    return asLastPoll ? Change::settled : Change::changing;
}

void FileSetWatch::accept() { inUse_ = lastPoll_; }

}  // namespace files
