// Notices when a set of files changes under a running program (a build
// writing them again), by each file's size, times and identity: one stat of
// each file per poll, no reading. The caller decides how often to poll; the
// watch keeps no clock, so a run that polls on its own frame count stays
// deterministic.
//
// A change is ready to be read once two polls in a row see the files alike
// (they stood still for a whole poll period): a build half way through its
// writes is not taken for a new set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace files {

class FileSetWatch {
public:
    // The files to look at, asked for at every poll (a folder's matching
    // names may come and go).
    using Paths = std::function<std::vector<std::string>()>;

    // The files as they are now are the ones in use.
    explicit FileSetWatch(Paths paths);

    enum class Change {
        none,      // as in use
        changing,  // not as in use, and not as at the last poll: still being written
        settled,   // not as in use, and as at the last poll: ready to be read
    };
    Change poll();
    // The files as the last poll saw them become the ones in use, whether
    // they loaded or not: the next change is a new one.
    void accept();

    // What one file looks like to the watch.
    struct Look {
        std::string path;
        bool exists = false;
        uint64_t size = 0;
        int64_t modified = 0;  // in the file system clock's own ticks
        int64_t changed = 0;   // the status change time, nanoseconds (not on Windows)
        uint64_t device = 0;   // where the file is: a file put in place by a rename is another (not on Windows)
        uint64_t inode = 0;
        bool operator==(const Look&) const = default;
    };

private:
    std::vector<Look> look() const;

    Paths paths_;
    std::vector<Look> inUse_;
    std::vector<Look> lastPoll_;
};

}  // namespace files
