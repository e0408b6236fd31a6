/*
 * Writes output to a temporary beside the target and swaps it in by rename. open() resolves the
 * target, clears stale temporaries and creates a new one; write() and truncate() work on its
 * stream; commit() flushes, renames and optionally keeps the stream for appending. A non-empty
 * temporary_ means there is still an uncommitted file to remove, which is how discard() and
 * close() tell an abandoned output from a committed one.
 */
#include "files/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <dirent.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "files/failure.h"

namespace files {

namespace {

using detail::fail;
using detail::systemError;

size_t lastSeparator(const std::string& path) {
#ifdef _WIN32
    return path.find_last_of("/\\");
#else
    return path.find_last_of('/');
#endif
}

// The temporary's name starts with this, then the process number, then ".tmp".
// A file name may be 255 bytes: the target's name is cut so that a target of
// any allowed length still gets a temporary.
std::string temporaryPrefix(const std::string& target) {
    // "out/take.wav" gives "out/.take.wav.". Keeping the target's folder puts both names in one
    // directory, where a rename can replace the target without copying.
    const size_t slash = lastSeparator(target);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // 200 bytes leave room for the two dots, the process number and ".tmp" within 255.
    if (name.size() > 200) name.resize(200);
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return folder + "." + name + ".";
}

long currentProcess() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(::getpid());
#endif
}

#ifndef _WIN32
// The folder in a form that can be opened: "take.wav" gives ".", "/take.wav" gives "/" and
// "out/take.wav" gives "out".
std::string folderOf(const std::string& path) {
    const size_t slash = lastSeparator(path);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// A rename is a change to the folder, so the folder needs its own sync to make the new name last
// through a power loss. Failure is ignored, as the target has already been replaced by then.
void syncFolderOf(const std::string& path) {
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The file the target names, links followed; empty with *error when it is not
// one that may be replaced.
std::string resolveTarget(const std::string& target, std::string* error) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        // lstat looks at the link itself, so a link to nothing does not end here as a new file; it
        // goes on to realpath and is refused.
        if (errno == ENOENT) return target;  // a new file
        fail(error, "cannot open " + target + " for writing: " + systemError(errno));
        return {};
    }
    std::string resolved = target;
    if (S_ISLNK(info.st_mode)) {
        char* real = ::realpath(target.c_str(), nullptr);
        if (real == nullptr) {
            fail(error, "cannot open " + target + " for writing: it is a link to " +
                            (errno == ENOENT ? std::string("nothing") : systemError(errno)));
            return {};
        }
        // realpath allocated this buffer, so it is copied and then freed.
        resolved = real;
        std::free(real);
        // info still describes the link; it is refilled from the file behind it for the type check
        // below.
        if (::stat(resolved.c_str(), &info) != 0) {
            fail(error, "cannot open " + target + " for writing: " + systemError(errno));
            return {};
        }
    }
    if (!S_ISREG(info.st_mode)) {
        fail(error, "cannot write " + target + ": it is not a regular file");
        return {};
    }
    // A rename needs write permission on the folder only, so without this check a write-protected
    // target would be replaced.
    if (::access(resolved.c_str(), W_OK) != 0) {
        fail(error, "cannot open " + target + " for writing: " + systemError(errno));
        return {};
    }
    return resolved;
}
#else
std::string resolveTarget(const std::string& target, std::string* error) {
    struct _stat64 info {};
    if (::_stat64(target.c_str(), &info) != 0) return target;
    if ((info.st_mode & _S_IFMT) != _S_IFREG) {
        fail(error, "cannot write " + target + ": it is not a regular file");
        return {};
    }
    // Mode 2 asks for write permission.
    if (::_access(target.c_str(), 2) != 0) {
        fail(error, "cannot open " + target + " for writing: " + systemError(errno));
        return {};
    }
    return target;
}
#endif

bool renameOver(const std::string& from, const std::string& to) {
#ifdef _WIN32
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// fflush must come first: it hands the stream's buffer to the system, and the sync can only cover
// bytes the system already has.
bool flushToDisk(FILE* stream) {
    if (std::fflush(stream) != 0) return false;
#ifdef _WIN32
    return ::_commit(::_fileno(stream)) == 0;
#else
    return ::fsync(::fileno(stream)) == 0 || errno == EINVAL;  // EINVAL: a file that cannot be synced
#endif
}

}  // namespace

std::string temporaryNameFor(const std::string& target, long pid) {
    return temporaryPrefix(target) + std::to_string(pid) + ".tmp";
}

void removeStaleTemporaries(const std::string& target) {
#ifndef _WIN32
    const std::string prefixPath = temporaryPrefix(target);
    // With no separator, npos + 1 wraps to 0 and the whole string is the prefix.
    const std::string prefix = prefixPath.substr(lastSeparator(prefixPath) + 1);
    DIR* folder = ::opendir(folderOf(target).c_str());
    if (folder == nullptr) return;
    const std::string folderPath = prefixPath.substr(0, prefixPath.size() - prefix.size());
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        // The 4 is the length of ".tmp", and at least one character must lie between prefix and
        // ending.
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 || !name.ends_with(".tmp"))
            continue;
        // For the prefix ".take.wav.", the name ".take.wav.123.tmp" leaves "123".
        const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        // Digits only, so no minus sign can reach kill(), where a negative number would mean a
        // process group.
        if (number.empty() || number.size() > 10 || number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long pid = std::strtol(number.c_str(), nullptr, 10);
        // Only a temporary whose writer is gone; one being written by a live
        // process is its own business.
        const bool gone = pid == currentProcess() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (!gone) continue;
        struct stat info {};
        const std::string path = folderPath + name;
        // lstat and the type check leave links and folders with a matching name alone.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(folder);
#else
    (void)target;
#endif
}

bool ReplacingFile::open(const std::string& target, std::string* error) {
    // An object may be opened again: an uncommitted earlier output is dropped first.
    discard();
    target_ = target;
    resolved_ = resolveTarget(target, error);
    if (resolved_.empty()) return false;
    removeStaleTemporaries(resolved_);
    temporary_ = temporaryNameFor(resolved_, currentProcess());
#ifdef _WIN32
    const int fd = ::_open(temporary_.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    // O_EXCL makes creation fail when the name is already there, so an existing file is never
    // truncated or shared. On this platform the clean-up above has already tried to remove a
    // left-over bearing this process's own number.
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
#endif
    if (fd < 0) {
        const int openError = errno;
        // Cleared so that a later discard() does not remove a file this object did not create.
        temporary_.clear();
        return fail(error, "cannot open " + target + " for writing: " + systemError(openError));
    }
#ifndef _WIN32
    // A replaced file keeps its permissions; a new one gets those any new file gets.
    struct stat existing {};
    // fchmod sets the mode exactly, whereas the mode given to open() is reduced by the umask.
    if (::stat(resolved_.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);
    stream_ = ::fdopen(fd, "wb");
#else
    stream_ = ::_fdopen(fd, "wb");
#endif
    // The stream takes over the descriptor only on success, so here it must be closed by hand.
    if (stream_ == nullptr) {
        const int openError = errno;
#ifdef _WIN32
        ::_close(fd);
#else
        ::close(fd);
#endif
        std::remove(temporary_.c_str());
        temporary_.clear();
        return fail(error, "cannot open " + target + " for writing: " + systemError(openError));
    }
    return true;
}

bool ReplacingFile::commit(std::string* error, bool keepOpen) {
    // temporary_ is empty after a commit, so a second commit without a new open() is refused even
    // if the stream was kept open.
    if (stream_ == nullptr || temporary_.empty()) return fail(error, "nothing to write to " + target_);
    int failure = flushToDisk(stream_) ? 0 : errno;
    // An earlier failed write leaves the stream's error flag set even when this flush succeeds.
    // Its errno is long gone, so EIO stands in, and the incomplete file is not renamed.
    if (failure == 0 && std::ferror(stream_)) failure = EIO;
#ifdef _WIN32
    keepOpen = keepOpen && failure == 0;
    // Windows renames no open file: close, rename, open again at its end.
    if (std::fclose(stream_) != 0 && failure == 0) failure = errno;
    stream_ = nullptr;
#else
    // An open descriptor follows the file, not its name, so a kept stream goes on writing to the
    // renamed file.
    if (!keepOpen || failure != 0) {
        if (std::fclose(stream_) != 0 && failure == 0) failure = errno;
        stream_ = nullptr;
    }
#endif
    if (failure != 0) {
        discard();
        return fail(error, "cannot write " + target_ + ": " + systemError(failure));
    }
    if (!renameOver(temporary_, resolved_)) {
        const int renameError = errno;
        discard();
        return fail(error, "cannot replace " + target_ + ": " + systemError(renameError));
    }
    // The temporary's name no longer exists; clearing it makes discard() and close() leave the
    // committed file in place.
    temporary_.clear();
#ifdef _WIN32
    if (keepOpen) {
        stream_ = std::fopen(resolved_.c_str(), "ab");
        if (stream_ == nullptr) return fail(error, "cannot open " + target_ + " again: " + systemError(errno));
    }
#else
    syncFolderOf(resolved_);
#endif
    return true;
}

bool ReplacingFile::write(const void* bytes, size_t size, std::string* error) {
    if (stream_ != nullptr && std::fwrite(bytes, 1, size, stream_) == size) return true;
    return fail(error, "cannot write " + target_ + ": " + systemError(stream_ != nullptr ? errno : EBADF));
}

bool writeWholeFile(const std::string& path, const void* bytes, size_t size, std::string* error) {
    // If any step fails, the rest are skipped and the destructor removes the temporary.
    ReplacingFile file;
    return file.open(path, error) && file.write(bytes, size, error) && file.commit(error);
}

bool ReplacingFile::truncate(long size, std::string* error) {
    if (stream_ == nullptr) return fail(error, "cannot write " + target_ + ": " + systemError(EBADF));
    // Buffered bytes must go out before the cut, or a later flush would write them after it.
    int failure = std::fflush(stream_) == 0 ? 0 : (errno != 0 ? errno : EIO);
#ifdef _WIN32
    if (failure == 0) failure = _chsize_s(_fileno(stream_), size);
#else
    if (failure == 0 && ::ftruncate(fileno(stream_), size) != 0) failure = errno;
#endif
    // Cutting does not move the write position. After 100 bytes and truncate(60), the next write
    // would land at 100 and leave a gap of zeros; the seek puts it at 60.
    if (failure == 0 && std::fseek(stream_, size, SEEK_SET) != 0) failure = errno != 0 ? errno : EIO;
    if (failure != 0) return fail(error, "cannot write " + target_ + ": " + systemError(failure));
    return true;
}

// Without a commit before it, this abandons the output: the temporary is removed and the target
// keeps its old content. With no stream open it succeeds and does nothing.
bool ReplacingFile::close(std::string* error) {
    if (stream_ == nullptr) return true;
    int failure = std::fflush(stream_) == 0 && !std::ferror(stream_) ? 0 : (errno != 0 ? errno : EIO);
    // Closed even after a failed flush; the first failure is the one reported.
    if (std::fclose(stream_) != 0 && failure == 0) failure = errno;
    stream_ = nullptr;
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
        temporary_.clear();
    }
    if (failure != 0) return fail(error, "cannot write " + target_ + ": " + systemError(failure));
    return true;
}

// May be called repeatedly, and runs from the destructor.
void ReplacingFile::discard() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    temporary_.clear();
}

}  // namespace files
