// Outputs that replace their target only when complete, and never replace
// what is not a plain file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/replacing_file.h"

namespace fs = std::filesystem;

namespace {

// Drives files::ReplacingFile against real files in a folder that is emptied before each test. A
// write goes through open, the stream and then commit; the tests look at the target's content, its
// permissions and the folder's full listing to see what was replaced, kept or left behind. They
// also cover targets that must be refused, names at the length limit and temporaries left by other
// processes.
class ReplacingFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The running test's name goes into the path, so tests of this fixture do not share a
        // folder.
        dir = fs::path(testing::TempDir()) /
              (std::string("kelvoran_files_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        // Directory iteration gives no fixed order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string contentOf(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // A full open, write and commit. The file object is destroyed on return, so callers look at
    // the target only after the writer is gone.
    static bool write(const fs::path& path, const std::string& text, std::string* error) {
        files::ReplacingFile file;
        if (!file.open(path.string(), error)) return false;
        std::fputs(text.c_str(), file.stream());
        return file.commit(error);
    }
    fs::path dir;
};

TEST_F(ReplacingFileTest, TargetIsUntouchedUntilCommitAndReplacedThen) {
    const fs::path target = dir / "out.wav";
    put(target, "precious");
    // Mode 0640 is set by hand so that the check after the commit can tell a mode carried over
    // from the old target from the default of a newly created file.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string error;
    {
        files::ReplacingFile file;
        ASSERT_TRUE(file.open(target.string(), &error)) << error;
        std::fputs("partial", file.stream());
        // Without the flush the text could still sit in the stdio buffer, and the unchanged target
        // would prove little.
        std::fflush(file.stream());
        EXPECT_EQ(contentOf(target), "precious");
        EXPECT_EQ(entries().size(), 2u);  // the target and its hidden temporary
    }  // never committed: discarded
    EXPECT_EQ(contentOf(target), "precious");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.wav"});

    ASSERT_TRUE(write(target, "new", &error)) << error;
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.wav"});
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);  // kept
}

TEST_F(ReplacingFileTest, KeptOpenAfterCommitGoesOnAppendingToTheTarget) {
    const fs::path target = dir / "run.keys";
    put(target, "old");
    files::ReplacingFile file;
    std::string error;
    ASSERT_TRUE(file.open(target.string(), &error)) << error;
    std::fputs("first\n", file.stream());
    // The true argument keeps the stream usable after the commit. Text written from then on must
    // land in the target itself, and close comes before the read so that nothing stays buffered.
    ASSERT_TRUE(file.commit(&error, true)) << error;
    std::fputs("second\n", file.stream());
    ASSERT_TRUE(file.close(&error)) << error;
    EXPECT_EQ(contentOf(target), "first\nsecond\n");
}

TEST_F(ReplacingFileTest, OnlyPlainFilesAreReplacedAndLinksAreFollowed) {
    const fs::path real = dir / "real.state";
    put(real, "real");
    fs::create_symlink(real, dir / "link.state");
    fs::create_symlink(dir / "nowhere", dir / "dangling.state");
    fs::create_directories(dir / "folder.state");
    ASSERT_EQ(mkfifo((dir / "pipe.state").c_str(), 0600), 0);

    std::string error;
    ASSERT_TRUE(write(dir / "link.state", "through", &error)) << error;
    // The link must survive as a link while the file it points to takes the new text.
    EXPECT_TRUE(fs::is_symlink(dir / "link.state"));
    EXPECT_EQ(contentOf(real), "through");

    struct Case {
        fs::path target;
        const char* reason;
    };
    const Case refused[] = {
        {"/dev/null", "not a regular file"},
        {dir / "pipe.state", "not a regular file"},
        {dir / "folder.state", "not a regular file"},
        {dir / "dangling.state", "link to nothing"},
        {dir / "missing" / "x.state", "No such file or directory"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.target.string());
        // Cleared for each case, so that a message from the one before cannot satisfy the searches
        // below.
        error.clear();
        files::ReplacingFile file;
        EXPECT_FALSE(file.open(c.target.string(), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(c.target.string()), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.state"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.state"));
    // The listing shows that the refusals left no temporary behind and did not create the absent
    // folder "missing".
    EXPECT_EQ(entries(), (std::vector<std::string>{"dangling.state", "folder.state", "link.state", "pipe.state",
                                                   "real.state"}));
}

TEST_F(ReplacingFileTest, ReadOnlyTargetIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const fs::path target = dir / "locked.png";
    put(target, "keep");
    // The folder stays writable, so a rename over the target would succeed in spite of its mode;
    // the refusal has to come from looking at the target's own permissions.
    fs::permissions(target, fs::perms::owner_read);
    std::string error;
    EXPECT_FALSE(write(target, "x", &error));
    EXPECT_EQ(contentOf(target), "keep");
}

TEST_F(ReplacingFileTest, LongestFileNameStillGetsATemporary) {
    // A name of 255 bytes is the usual limit, so simply adding anything to it would be too long;
    // 249 leaves room for just six more.
    for (size_t length : {249u, 255u}) {
        const fs::path target = dir / std::string(length, 'n');
        std::string error;
        EXPECT_TRUE(write(target, "ok", &error)) << length << ": " << error;
        EXPECT_EQ(contentOf(target), "ok");
    }
}

TEST_F(ReplacingFileTest, TemporariesOfGoneProcessesAreCleanedUp) {
    const fs::path target = dir / "slot.state";
    const pid_t gone = fork();
    // _exit ends the child without running the exit handlers or flushing the stdio buffers it
    // copied from the test process.
    if (gone == 0) _exit(0);
    // Reaping the child matters: until then it stays as a zombie and its process id still counts
    // as existing.
    waitpid(gone, nullptr, 0);
    const std::string stale = files::temporaryNameFor(target.string(), gone);
    // The parent serves as a process that is still running and is not the writer itself.
    const std::string live = files::temporaryNameFor(target.string(), getppid());
    const std::string otherTarget = files::temporaryNameFor((dir / "other.state").string(), gone);
    for (const std::string& path : {stale, live, otherTarget}) put(path, "left over");

    std::string error;
    // An ordinary write to the same target is what sets off the cleaning.
    ASSERT_TRUE(write(target, "saved", &error)) << error;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));         // its writer may still be at it
    EXPECT_TRUE(fs::exists(otherTarget));  // another file's business
}

}  // namespace
