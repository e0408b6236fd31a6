// Writes what reaches the machine between frames as a key script, the format
// kelvoran-headless --input reads: every change of a board input, every reset,
// turbo on and off, each with the frame it was delivered before, and at the end
// an Escape before the first frame that did not run. Replaying the script
// headless repeats the run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "input/controls.h"

class InputRecorder {
public:
    // Opens (replacing) the file; nothing, with a reason in *error, if it cannot.
    static std::unique_ptr<InputRecorder> open(const std::string& path, std::string* error);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // `control` went down (or up) before frame `frame`. Controls the script
    // has no name for (pause, screenshot, save, load) are not written: they
    // do not change what the machine does.
    void record(int64_t frame, input::Control control, bool down);
    // The run ended before frame `frame`; writes the end mark and closes the
    // file.
    void finish(int64_t frame);

    // Why the recording is incomplete: the first write that failed, as one
    // line ("cannot write the recording PATH: REASON"); empty while all went
    // well. Nothing more is written after a failure.
    const std::string& failure() const { return failure_; }
    const std::string& path() const { return path_; }

private:
    InputRecorder(FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
    void writeLine(int64_t frame, bool down, const char* key);
    void fail(int error);

    FILE* file_;
    std::string path_;
    std::string failure_;
};

// The key script's name for a control, null for those it has none for.
const char* scriptKeyName(input::Control control);
