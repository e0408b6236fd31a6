#include "app/last_seconds_clip.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#if defined(__linux__)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include "app/command_line.h"
#include "app/last_seconds_replay.h"
#include "board/board_inputs.h"
#include "emulator/emulator.h"
#include "video_file/video_writer.h"

namespace {

constexpr const char* kNotSaved = "last 30 s not saved: ";
// How the copy's line starts, as every line the program says on stderr.
constexpr const char* kLineStart = "kelvoran: ";
// What is kept of what the copy says: its line, and room for more.
constexpr size_t kMostHeard = 16384;

std::string savedMessage(const std::string& path, int64_t frames) {
    char seconds[32];
    if (frames % 60 == 0) std::snprintf(seconds, sizeof seconds, "%d", static_cast<int>(frames / 60));
    else std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(frames) / 60);
    return "last " + std::string(seconds) + " s saved to " + path + " (" + std::to_string(frames) + " frames)";
}

bool readReplayFile(const std::string& file, LastSecondsClip::Replay* replay, std::string* error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!in) {
        *error = file + ": " + std::strerror(errno);
        return false;
    }
    // Read whole, but never more than the largest replay there can be.
    constexpr size_t kMostBytes = last_seconds::kMostRomSetBytes + last_seconds::kMostStateBytes +
                                  4 * last_seconds::kMostFrames + 64;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in.get())) > 0) {
        bytes.insert(bytes.end(), block, block + got);
        if (bytes.size() > kMostBytes) break;
    }
    if (std::ferror(in.get())) {
        *error = file + ": " + std::strerror(errno);
        return false;
    }
    std::string why;
    if (!last_seconds::unpackReplay(bytes.data(), bytes.size(), replay, &why)) {
        *error = file + ": " + why;
        return false;
    }
    return true;
}

}  // namespace

bool LastSecondsClip::rebuild(Emulator& core, const Replay& replay, const FrameSink& sink, std::string* error) {
    std::string reason;
    if (!core.loadState(replay.state.data(), replay.state.size(), &reason)) {
        *error = "the oldest kept state did not load: " + reason;
        return false;
    }
    for (size_t i = 0; i < replay.notes.size(); ++i) {
        core.setInputs(unpackBoardInputs(static_cast<uint8_t>(replay.notes[i])));
        // Sound is made only for the frames the clip holds; the mixer moves
        // on by the others all the same.
        core.setSoundHeard(i >= replay.lead);
        core.runFrameAlone();
        if (i < replay.lead) continue;
        if (!sink(core.picture(), core.sound(), Emulator::kSamplesPerFrame)) break;
    }
    return true;
}

bool LastSecondsClip::writeClip(const std::string& replayFile, const std::string& path, std::string* said) {
    std::string error;
    bool written = false;
    int64_t frames = 0;
    Replay replay;
    if (readReplayFile(replayFile, &replay, &error)) {
        // The copy's own machine, on an in-memory platform: no window, no sound card.
        std::unique_ptr<Emulator> core = Emulator::open(replay.romSet, &error);
        video_file::VideoWriter video;
        const video_file::VideoSettings settings{.width = Emulator::kPictureWidth,
                                                 .height = Emulator::kPictureHeight,
                                                 .scale = 3,
                                                 .sampleRate = static_cast<int>(Emulator::kSampleRate)};
        if (core != nullptr && video.open(path, settings, &error)) {
            const bool rebuilt = rebuild(
                *core, replay,
                [&](const uint32_t* picture, const int16_t* samples, size_t count) {
                    return video.addFrame(picture, samples, count);
                },
                &error);
            frames = video.framesWritten();
            written = rebuilt && frames > 0 && video.finish(&error) && video.commit(&error);
            if (rebuilt && frames == 0 && error.empty()) error = "no frame was kept";
            if (!written) video.discard();
        }
    }
    if (!written) std::remove(path.c_str());
    *said = written ? savedMessage(path, frames) : kNotSaved + error;
    return written;
}

std::optional<int> LastSecondsClip::runWriterOption(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], kWriterOption) != 0) return std::nullopt;
    if (argc != 4) {
        std::fprintf(stderr, "%s%s takes REPLAYFILE OUTFILE\n", kLineStart, kWriterOption);
        return kUsageExitCode;
    }
#if defined(__linux__)
    // The encoder's threads take the process's niceness: the seconds of
    // encoding at full speed give way to the game's frames.
    errno = 0;
    if (nice(10) == -1 && errno != 0) {
        // Left at the program's priority; the clip is written all the same.
    }
#endif
    std::string said;
    const bool written = writeClip(argv[2], argv[3], &said);
    // The program removes it too once this copy has ended; should it have
    // ended first, the file would stay.
    std::remove(argv[2]);
    std::fprintf(stderr, "%s%s\n", kLineStart, said.c_str());
    return written ? 0 : 1;
}

LastSecondsClip::LastSecondsClip() = default;

LastSecondsClip::~LastSecondsClip() { wait(); }

#if defined(__linux__)

bool LastSecondsClip::available() {
#if defined(KELVORAN_HAVE_VIDEO_FILES)
    return true;
#else
    return false;
#endif
}

bool LastSecondsClip::start(const Replay& replay, const std::string& path, std::string* error) {
    path_ = path;
    const char* const tmpdir = std::getenv("TMPDIR");
    const std::string folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    std::string name = folder + "/kelvoran-last-seconds-XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot make a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    const std::vector<uint8_t> bytes = last_seconds::packReplay(replay);
    size_t done = 0;
    errno = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        done += static_cast<size_t>(wrote);
    }
    const int writeError = done < bytes.size() ? (errno != 0 ? errno : EIO) : 0;
    if (close(fd) != 0 || writeError != 0) {
        *error = name + ": " + std::strerror(writeError != 0 ? writeError : errno);
        std::remove(name.c_str());
        return false;
    }

    // The copy's stderr comes back through a pipe; its other streams go nowhere.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        *error = std::string("cannot start the writer: ") + std::strerror(errno);
        std::remove(name.c_str());
        return false;
    }
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    // Whatever the window system or the sound card left open stays here.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    // The copy starts with no signal blocked and none ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // In a process group of its own: Ctrl+C in the terminal ends the program,
    // which then waits for the clip, rather than the copy with it.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::string option = kWriterOption;
    char* const arguments[] = {program_invocation_name, option.data(), name.data(), path_.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        std::remove(name.c_str());
        *error = std::string("cannot start the writer: ") + std::strerror(spawned);
        return false;
    }
    child_ = child;
    said_ = pipeEnds[0];
    replayFile_ = std::move(name);
    heard_.clear();
    result_.reset();
    return true;
}

bool LastSecondsClip::readSaid() {
    if (said_ < 0) return true;
    char block[4096];
    for (;;) {
        const ssize_t got = read(said_, block, sizeof block);
        if (got > 0) {
            heard_.append(block, static_cast<size_t>(got));
            if (heard_.size() > kMostHeard) heard_.erase(0, heard_.size() - kMostHeard);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return got == 0;  // the copy's end is closed: all it said is here
    }
}

std::optional<std::string> LastSecondsClip::outcome() {
    if (result_ || child_ < 0) return result_;
    readSaid();
    int status = 0;
    const pid_t seen = waitpid(child_, &status, WNOHANG);
    if (seen == 0 || (seen < 0 && errno == EINTR)) return std::nullopt;
    // -1 otherwise: its end was taken by someone else; what it said tells.
    ended(seen == child_ ? status : -1);
    return result_;
}

void LastSecondsClip::wait() {
    if (child_ < 0) return;
    // What it says is read while it works, so that it never waits on a full pipe.
    while (!readSaid()) {
        pollfd end{said_, POLLIN, 0};
        if (poll(&end, 1, -1) < 0 && errno != EINTR) break;
    }
    int status = 0;
    pid_t seen = -1;
    do seen = waitpid(child_, &status, 0);
    while (seen < 0 && errno == EINTR);
    ended(seen == child_ ? status : -1);
}

void LastSecondsClip::ended(int status) {
    readSaid();
    close(said_);
    said_ = -1;
    child_ = -1;
    std::remove(replayFile_.c_str());
    replayFile_.clear();
    // Its line: the last one that starts as the program's lines do.
    std::string line;
    size_t from = 0;
    while (from < heard_.size()) {
        size_t end = heard_.find('\n', from);
        if (end == std::string::npos) end = heard_.size();
        if (heard_.compare(from, std::strlen(kLineStart), kLineStart) == 0)
            line = heard_.substr(from + std::strlen(kLineStart), end - from - std::strlen(kLineStart));
        from = end + 1;
    }
    const bool exited = status != -1 && WIFEXITED(status);
    if (exited && WEXITSTATUS(status) == 0) {
        result_ = line.empty() ? "last 30 s saved to " + path_ : line;
        return;
    }
    std::remove(path_.c_str());
    if (exited && WEXITSTATUS(status) == 1 && line.rfind(kNotSaved, 0) == 0) {
        result_ = line;
        return;
    }
    std::string how = status == -1           ? "the writer's end was not seen"
                      : WIFSIGNALED(status) ? "the writer was stopped by signal " + std::to_string(WTERMSIG(status))
                                            : "the writer ended with code " + std::to_string(WEXITSTATUS(status));
    result_ = kNotSaved + how + (line.empty() ? "" : ": " + line);
}

#else

// No copy of the program is started here.
bool LastSecondsClip::available() { return false; }
bool LastSecondsClip::start(const Replay&, const std::string&, std::string* error) {
    *error = "this build of Kelvoran writes no video files";
    return false;
}
std::optional<std::string> LastSecondsClip::outcome() { return result_; }
void LastSecondsClip::wait() {}

#endif
