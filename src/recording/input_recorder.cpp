/*
 * Turns board input events into lines of a text key script, flushing each one, and cuts the script
 * back when the run is rewound. A file opened here stays temporary until putInPlace commits it;
 * finish then adds the closing Escape, or discards a file that was never put in place. written_
 * and lineStarts_ mirror the file's length and where each recorded frame's lines begin, and the
 * first failure stops further lines.
 */
#include "recording/input_recorder.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

using input::Control;

const char* scriptKeyName(Control control) {
    switch (control) {
        case Control::Up: return "up";
        case Control::Down: return "down";
        case Control::Left: return "left";
        case Control::Right: return "right";
        case Control::Button1: return "1";
        case Control::Button2: return "2";
        case Control::Button3: return "3";
        case Control::Reset: return "r";
        case Control::Turbo: return "u";
        case Control::Quit: return "escape";
        default: return nullptr;
    }
}

std::unique_ptr<InputRecorder> InputRecorder::open(const std::string& path, std::string* error) {
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(path));
    if (!recorder->file_.open(path, error)) return nullptr;
    // Written through at once: a disk that cannot take even this line fails
    // the start, not the run.
    FILE* file = recorder->file_.stream();
    // Cleared first, so a failure that sets no errno is reported as EIO.
    errno = 0;
    static const char kHeader[] = "# kelvoran key script: FRAME down|up KEY, delivered before that frame\n";
    // Counting the header keeps the offsets in lineStarts_ true file positions, so dropAfter
    // cannot cut it off.
    recorder->written_ = static_cast<long>(sizeof kHeader - 1);
    if (std::fputs(kHeader, file) < 0 || std::fflush(file) != 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
        return nullptr;
    }
    return recorder;
}

void InputRecorder::putInPlace() {
    if (inPlace_ || !failure_.empty()) return;
    std::string why;
    if (!file_.commit(&why, true)) fail(why);
    inPlace_ = true;
}

void InputRecorder::record(int64_t frame, Control control, bool down) {
    const char* key = scriptKeyName(control);
    // Quit has a name but is left to finish: an Escape in mid-script would end the replay there.
    if (key != nullptr && control != Control::Quit) writeLine(frame, down, key);
}

void InputRecorder::writeLine(int64_t frame, bool down, const char* key) {
    FILE* file = file_.stream();
    if (file == nullptr || !failure_.empty()) return;
    // Flushed line by line: a run that crashes keeps what it had recorded.
    errno = 0;
    // Marked before the write, while written_ is still the offset where the frame's first line
    // begins.
    if (lineStarts_.empty() || lineStarts_.back().first != frame) lineStarts_.emplace_back(frame, written_);
    const int length = std::fprintf(file, "%" PRId64 " %s %s\n", frame, down ? "down" : "up", key);
    if (length < 0 || std::fflush(file) != 0)
        fail("cannot write the recording " + path_ + ": " + std::strerror(errno != 0 ? errno : EIO));
    else written_ += length;
}

void InputRecorder::dropAfter(int64_t frame) {
    if (file_.stream() == nullptr || !failure_.empty()) return;
    // Only later frames go: with lines for 10, 20 and 30, dropAfter(20) cuts at the start of 30's
    // first line.
    size_t kept = lineStarts_.size();
    while (kept > 0 && lineStarts_[kept - 1].first > frame) --kept;
    if (kept == lineStarts_.size()) return;
    written_ = lineStarts_[kept].second;
    lineStarts_.resize(kept);
    std::string why;
    if (!file_.truncate(written_, &why)) fail(why);
}

void InputRecorder::fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
}

void InputRecorder::finish(int64_t frame) {
    if (!inPlace_) {
        file_.discard();
        return;
    }
    writeLine(frame, true, "escape");
    std::string why;
    if (!file_.close(&why)) fail(why);
}
