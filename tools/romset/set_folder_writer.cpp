/*
 * Replaces a ROM set's folder by building the new one under a temporary name beside it and then
 * exchanging the names. checkOutputs is meant to run first: it decides whether the target may be
 * replaced, and writeRomSet does not ask again. writeRomSet clears leftovers of dead runs, fills
 * the new folder, writes the zip under a temporary name, swaps the folder in and renames the zip
 * last. The process id in the temporary names keeps runs apart and tells later runs whose
 * leftovers they find.
 */
#include "set_folder_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "files/file_identity.h"
#include "files/replacing_file.h"
#include "refusal.h"

namespace romset_tool {
namespace {

namespace fs = std::filesystem;

// These have to match the names buildRomSet gives its files. A file missing here would make
// checkOutputs refuse the tool's own folder on the next run.
const char* const romSetFileNames[] = {"zentomax.6e", "zentomax.6f", "zentomax.6h", "zentomax.6j", "82s126.1m",
                                       "zentomax.5e", "zentomax.5f", "82s123.7f",   "82s126.4a"};

bool isRomSetFileName(const std::string& name) {
    for (const char* known : romSetFileNames) {
        if (name == known) return true;
    }
    return false;
}

// The folder as the swap sees it: a link to a folder is followed.
fs::path resolved(const std::string& folder) {
    // weakly_canonical accepts a path whose last parts do not exist yet, as for a first run; if it
    // fails, the absolute path is used with its links unresolved.
    std::error_code error;
    const fs::path path = fs::weakly_canonical(fs::absolute(folder), error);
    return error ? fs::absolute(folder) : path;
}

// For a target "set", process 1234 and tag "new" the name is ".set.new-1234". Staying in the same
// parent lets a plain rename move the folder, and removeStaleFolders takes names of this form
// apart.
fs::path besideName(const fs::path& target, const std::string& tag) {
    return target.parent_path() / ("." + target.filename().string() + "." + tag + "-" + std::to_string(::getpid()));
}

// Folders a run killed before its swap left beside the target: those of
// processes that no longer run.
void removeStaleFolders(const fs::path& target) {
    std::error_code code;
    const std::string prefix = "." + target.filename().string() + ".";
    for (const auto& entry : fs::directory_iterator(target.parent_path(), code)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        if (rest.rfind("new-", 0) != 0 && rest.rfind("old-", 0) != 0) continue;
        const std::string digits = rest.substr(4);
        // Anything but digits after the tag is not a name made by besideName. At most 9 digits
        // keep the number within a 32-bit pid, and std::stol from throwing.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
        const pid_t pid = pid_t(std::stol(digits));
        // Signal 0 sends nothing and only tests the process. Just ESRCH counts as gone: EPERM, for
        // one, means that it runs under another user, so its folder stays.
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
    }
}

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

bool writeFolder(const std::vector<RomFile>& files, const fs::path& folder, std::string* error) {
    std::error_code code;
    // A dead process may have had the same id and left a folder of this name; create_directory
    // returns false for one that exists.
    fs::remove_all(folder, code);
    if (!fs::create_directory(folder, code)) return fail(error, "cannot create " + folder.string() + ": " + code.message());
    for (const RomFile& file : files) {
        if (!files::writeWholeFile((folder / file.name).string(), file.bytes.data(), file.bytes.size(), error)) {
            return false;
        }
    }
    // The folder's own entries on the disk before it takes the set's place.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

bool writeZip(const std::vector<RomFile>& files, const std::string& path, std::string* error) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) return fail(error, "cannot create " + path);
    for (const RomFile& file : files) {
        // The last 0 leaves the bytes with the caller: libzip reads them as late as zip_close, so
        // files has to stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, file.bytes.data(), file.bytes.size(), 0);
        const zip_int64_t index = source != nullptr ? zip_file_add(archive, file.name.c_str(), source, 0) : -1;
        if (index < 0) {
            // zip_file_add takes the source over only when it succeeds; after a failure it is
            // still ours to free.
            if (source != nullptr) zip_source_free(source);
            zip_discard(archive);
            return fail(error, "cannot add " + file.name + " to " + path);
        }
        // A fixed time, so the same set makes the same zip.
        zip_file_set_mtime(archive, zip_uint64_t(index), 946684800, 0);
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, and the message belongs to it, so it is
        // copied before the discard.
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        return fail(error, "cannot write " + path + ": " + why);
    }
    return true;
}

// The new folder takes the old one's place in one step where the system can
// swap two names; otherwise the old one steps aside first.
bool swapIn(const fs::path& fresh, const fs::path& target, std::string* error) {
    std::error_code code;
    if (!fs::exists(target, code)) {
        if (std::rename(fresh.c_str(), target.c_str()) == 0) return true;
        // Another run may have put its set there meanwhile: then that one is replaced.
        if (errno != ENOTEMPTY && errno != EEXIST) {
            return fail(error, "cannot put the set in " + target.string() + ": " + std::strerror(errno));
        }
    }
    // Any failure here, such as a file system that cannot exchange names, leads to the two renames
    // below.
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(fresh, code);  // now the old set
        return true;
    }
    const fs::path old = besideName(target, "old");
    fs::remove_all(old, code);
    if (std::rename(target.c_str(), old.c_str()) != 0) {
        return fail(error, "cannot replace " + target.string() + ": " + std::strerror(errno));
    }
    if (std::rename(fresh.c_str(), target.c_str()) != 0) {
        // Kept because the rename that puts the old set back may change errno.
        const int why = errno;
        std::rename(old.c_str(), target.c_str());
        return fail(error, "cannot replace " + target.string() + ": " + std::strerror(why));
    }
    fs::remove_all(old, code);
    return true;
}

}  // namespace

void checkOutputs(const std::string& folder, const std::optional<std::string>& zip) {
    std::error_code code;
    const fs::path target = resolved(folder);
    const auto status = fs::status(target, code);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) throw Refusal(folder, "", "not a folder; the set goes in a folder");
        for (const auto& entry : fs::directory_iterator(target, code)) {
            const std::string name = entry.path().filename().string();
            if (!isRomSetFileName(name)) {
                throw Refusal(folder, "", "holds '" + name + "', which is not a ROM set's file; not replaced");
            }
        }
        // A folder that cannot be opened gives an empty loop, which would look like an empty
        // folder without this check.
        if (code) throw Refusal(folder, "", "cannot be read: " + code.message());
    }
    std::string what;
    if (zip && files::isSpecialFile(*zip, &what)) throw Refusal(*zip, "", "is " + what + ", not a file a zip can replace");
}

bool writeRomSet(const std::vector<RomFile>& files, const std::string& folder, const std::optional<std::string>& zip,
                 std::string* error) {
    const fs::path target = resolved(folder);
    std::error_code code;
    // A failure is not looked at here; it shows when writeFolder cannot create its folder in the
    // missing parent.
    if (!target.parent_path().empty()) fs::create_directories(target.parent_path(), code);
    removeStaleFolders(target);
    const fs::path fresh = besideName(target, "new");
    std::string zipTemporary;
    // Usable at any stage: removing a folder that is not there does no harm, and zipTemporary
    // stays empty until a zip is begun.
    auto cleanUp = [&] {
        std::error_code ignored;
        fs::remove_all(fresh, ignored);
        if (!zipTemporary.empty()) fs::remove(zipTemporary, ignored);
    };
    if (!writeFolder(files, fresh, error)) {
        cleanUp();
        return false;
    }
    if (zip) {
        files::removeStaleTemporaries(*zip);
        // Set before writing starts, so cleanUp also finds a half-written zip.
        zipTemporary = files::temporaryNameFor(*zip, ::getpid());
        if (!writeZip(files, zipTemporary, error)) {
            cleanUp();
            return false;
        }
    }
    // Folder and zip are both complete by now, so a failure while writing either has left the old
    // set in place.
    if (!swapIn(fresh, target, error)) {
        cleanUp();
        return false;
    }
    if (zip && std::rename(zipTemporary.c_str(), zip->c_str()) != 0) {
        const std::string why = std::strerror(errno);
        cleanUp();
        return fail(error, "cannot write " + *zip + ": " + why);
    }
    return true;
}

}  // namespace romset_tool
