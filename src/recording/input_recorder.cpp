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
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        *error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(file, path));
    std::fputs("# kelvoran key script: FRAME down|up KEY, delivered before that frame\n", file);
    return recorder;
}

InputRecorder::~InputRecorder() {
    if (file_ != nullptr) std::fclose(file_);
}

void InputRecorder::record(int64_t frame, Control control, bool down) {
    const char* key = scriptKeyName(control);
    if (key != nullptr && control != Control::Quit) writeLine(frame, down, key);
}

void InputRecorder::writeLine(int64_t frame, bool down, const char* key) {
    if (file_ == nullptr || !failure_.empty()) return;
    // Flushed line by line: a run that crashes keeps what it had recorded.
    errno = 0;
    if (std::fprintf(file_, "%" PRId64 " %s %s\n", frame, down ? "down" : "up", key) < 0 || std::fflush(file_) != 0)
        fail(errno);
}

void InputRecorder::fail(int error) {
    if (failure_.empty())
        failure_ = "cannot write the recording " + path_ + ": " + (error != 0 ? std::strerror(error) : "write failed");
}

void InputRecorder::finish(int64_t frame) {
    if (file_ == nullptr) return;
    writeLine(frame, true, "escape");
    errno = 0;
    if (std::fclose(file_) != 0) fail(errno);
    file_ = nullptr;
}
