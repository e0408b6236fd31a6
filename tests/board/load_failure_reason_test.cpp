// The second line of a loading failure: the file as the user named it and why
// it could not be used, for each way a loose file can fail.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/board_load_failure.h"
#include "board/rom_set_fixture.h"

namespace {

// The function pointer accepts the lambdas below because they capture nothing; each gets the
// fixture and the full path of the file it has to spoil.
struct Case {
    const char* what;
    const char* file;
    void (*breakIt)(RomSetFixture& roms, const std::string& path);
    const char* firstLine;
    const char* reason;
};

const Case kCases[] = {
    {"missing", "zentomax.6f", [](RomSetFixture& roms, const std::string&) { roms.remove("zentomax.6f"); },
     "Unable to locate game ROM", "No such file or directory"},
    {"one byte short", "zentomax.5e", [](RomSetFixture& roms, const std::string&) { roms.shorten("zentomax.5e", 1); },
     "Error reading tile graphics ROM", "file is 4095 bytes, 4096 expected"},
    {"100 bytes", "zentomax.6h",
     [](RomSetFixture& roms, const std::string&) { roms.write("zentomax.6h", RomSetFixture::pattern("zentomax.6h", 100)); },
     "Unable to read game ROM", "file is 100 bytes, 4096 expected"},
    {"empty", "82s123.7f", [](RomSetFixture& roms, const std::string&) { roms.write("82s123.7f", {}); },
     "error reading palette ROM", "file is 0 bytes, 32 expected"},
    {"a directory", "82s126.1m",
     [](RomSetFixture& roms, const std::string& path) {
         roms.remove("82s126.1m");
         // The regular file is removed first to free its name for the directory.
         std::filesystem::create_directory(path);
     },
     "Error opening sound ROM", "Is a directory"},
    // Opening a FIFO for reading would wait for a writer: it must be refused at once.
    {"a FIFO", "zentomax.5f",
     [](RomSetFixture& roms, const std::string& path) {
         roms.remove("zentomax.5f");
         // A failed assertion leaves only this lambda, not the test, which goes on and then
         // reports a wrong reason as well.
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
     },
     "Error opening sprite graphics ROM", "not a regular file"},
    {"a character device", "82s126.4a",
     [](RomSetFixture& roms, const std::string& path) {
         roms.remove("82s126.4a");
         // The link is followed to the device, which never runs out of bytes, so reading the
         // expected length would succeed; the file type has to give it away.
         std::filesystem::create_symlink("/dev/zero", path);
     },
     "error opening color lookup ROM", "not a regular file"},
    {"a dangling link", "zentomax.6j",
     [](RomSetFixture& roms, const std::string& path) {
         roms.remove("zentomax.6j");
         // The directory entry exists but its target doesn't, so the reason is the same as for a
         // missing file.
         std::filesystem::create_symlink(path + ".nowhere", path);
     },
     "Unable to locate game ROM", "No such file or directory"},
};

TEST(LoadFailureReason, EachLooseFileFailureNamesTheFileAndTheReason) {
    for (const Case& c : kCases) {
        // A new set for each case keeps the earlier damage out, so just one file is bad at a time.
        RomSetFixture roms;
        const std::string path = roms.filePath(c.file);
        c.breakIt(roms, path);
        EXPECT_EQ(boardLoadFailure(roms.path()), std::string(c.firstLine) + "\n" + path + ": " + c.reason) << c.what;
    }
}

TEST(LoadFailureReason, TheCurrentDirectoryIsShownAsDot) {
    RomSetFixture roms;
    roms.remove("zentomax.6e");
    // The working directory belongs to the whole process, so it is put back before the result is
    // checked and later tests start where this one did.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(roms.path());
    const std::string failure = boardLoadFailure(nullptr);
    std::filesystem::current_path(previous);
    EXPECT_EQ(failure, "Unable to locate game ROM\n./zentomax.6e: No such file or directory");
}

TEST(LoadFailureReason, AFolderNamedWithATrailingSlashIsShownOnce) {
    RomSetFixture roms;
    roms.remove("zentomax.6e");
    const std::string folder = std::string(roms.path()) + "/";
    EXPECT_EQ(boardLoadFailure(folder.c_str()),
              "Unable to locate game ROM\n" + roms.filePath("zentomax.6e") + ": No such file or directory");
}

// A file its owner may not read. Root reads it anyway, so as root the load
// runs in a child process that has given up root for an unprivileged user.
TEST(LoadFailureReason, UnreadableFileIsPermissionDenied) {
    RomSetFixture roms;
    ASSERT_EQ(chmod(roms.filePath("zentomax.5f").c_str(), 0), 0);
    const std::string expected =
        "Error opening sprite graphics ROM\n" + roms.filePath("zentomax.5f") + ": Permission denied";
    if (geteuid() != 0) {
        EXPECT_EQ(boardLoadFailure(roms.path()), expected);
        return;
    }
    // The child needs search permission on the folder and read permission on the other files;
    // otherwise it could fail on one of those and report a different first line.
    ASSERT_EQ(chmod(roms.path(), 0755), 0);
    for (const auto& file : RomSetFixture::kFiles)
        if (std::string(file.name) != "zentomax.5f") chmod(roms.filePath(file.name).c_str(), 0644);

    // After the fork the child's strings are out of the parent's reach, so the message comes back
    // through a pipe.
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        constexpr uid_t kNobody = 65534;
        // The group has to go first: once the user is no longer root, the process may not change
        // its group. Status 3 marks a failure here, 4 a failed write.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
        const std::string failure = boardLoadFailure(roms.path());
        const bool written = write(channel[1], failure.data(), failure.size()) == static_cast<ssize_t>(failure.size());
        // _exit skips the exit handlers and the flushing of output buffers copied from the parent,
        // so the child adds nothing to the test run's output.
        _exit(written ? 0 : 4);
    }
    // While the parent still held the write end, the read loop would never see the end of the data
    // and would hang.
    close(channel[1]);
    std::string failure;
    char buffer[512];
    // The message may arrive in pieces; the loop ends at 0, when the child has gone, or on an
    // error.
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, got);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_EQ(failure, expected);
}

}  // namespace
