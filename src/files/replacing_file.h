// An output that replaces its target only once it is complete: the bytes go
// to a temporary file beside the target, and commit() renames that over the
// target. Until then (a failed run, a crash, a full disk) whatever the target
// held stays as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace files {

class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile() { discard(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Checks the target and creates the temporary beside it. Refused: a target
    // that exists and is not a regular file (a device, a FIFO, a folder), one
    // that exists and may not be written, and a link to nothing. A link to a
    // regular file is followed: the file it names is replaced, the link stays.
    // Left-over temporaries of this target from processes that are gone are
    // removed first.
    bool open(const std::string& target, std::string* error);

    bool isOpen() const { return stream_ != nullptr; }
    FILE* stream() const { return stream_; }
    const std::string& target() const { return target_; }

    // Appends the bytes; false, with why, when they could not all be written.
    bool write(const void* bytes, size_t size, std::string* error);
    // Cuts the file back to its first `size` bytes (all written so far must
    // be at least that many); what is written next follows them.
    bool truncate(long size, std::string* error);
    // Flushes the temporary to the disk and renames it over the target. After
    // a commit the stream stays open on the file now at the target's place,
    // for writers that keep appending (keepOpen); otherwise it is closed.
    bool commit(std::string* error, bool keepOpen = false);
    // Closes and removes the temporary; a committed file is left alone.
    void discard();
    // Closes a file kept open after commit; false when its last bytes could
    // not be written.
    bool close(std::string* error);

private:
    FILE* stream_ = nullptr;
    std::string target_;     // as given, for messages
    std::string resolved_;   // the file really replaced (links followed)
    std::string temporary_;  // empty once committed or removed
};

// The whole file at once, replacing `path` only when all of it is on the disk.
bool writeWholeFile(const std::string& path, const void* bytes, size_t size, std::string* error);

// The temporary name ReplacingFile uses for `target` in process `pid`: in the
// target's folder, hidden, short enough for any file name the system allows.
std::string temporaryNameFor(const std::string& target, long pid);

// Removes the temporaries of `target` left by processes that no longer run.
void removeStaleTemporaries(const std::string& target);

}  // namespace files
