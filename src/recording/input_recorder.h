// Writes what reaches the machine between frames as a key script, the format
// kelvoran-headless --input reads: every change of a board input, every reset,
// turbo on and off, each with the frame it was delivered before, and at the end
// an Escape before the first frame that did not run. Replaying the script
// headless repeats the run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/replacing_file.h"
#include "input/controls.h"

class InputRecorder {
public:
    // Starts the recording in a temporary file beside `path` (files::
    // ReplacingFile), so that `path` keeps what it held until the run has
    // produced something. Nothing, with a one-line reason in *error, for a
    // path that exists and is not a regular file, or where no file can be
    // written.
    static std::unique_ptr<InputRecorder> open(const std::string& path, std::string* error);
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // The machine has run its first frame: the recording takes the place of
    // `path`, and is written on there, line by line.
    void putInPlace();
    bool inPlace() const { return inPlace_; }
    // `control` went down (or up) before frame `frame`. Controls the script
    // has no name for (pause, screenshot, save, load) are not written: they
    // do not change what the machine does.
    void record(int64_t frame, input::Control control, bool down);
    // The machine was taken back to the start of frame `frame` (the
    // debugger) and runs on from there: what was recorded for the frames
    // after it goes, so that the script plays the run as it went in the end.
    void dropAfter(int64_t frame);
    // The run ended before frame `frame`: the end mark, and the file closed.
    // A recording never put in place is dropped, leaving `path` as it was.
    void finish(int64_t frame);

    // Why the recording is incomplete: the first write that failed, as one
    // line ("cannot write the recording PATH: REASON"); empty while all went
    // well. Nothing more is written after a failure.
    const std::string& failure() const { return failure_; }
    const std::string& path() const { return path_; }

private:
    explicit InputRecorder(std::string path) : path_(std::move(path)) {}
    void writeLine(int64_t frame, bool down, const char* key);
    void fail(const std::string& why);

    files::ReplacingFile file_;
    std::string path_;
    std::string failure_;
    bool inPlace_ = false;
    long written_ = 0;  // bytes in the file
    // Where each frame's lines start in the file, in frame order.
    std::vector<std::pair<int64_t, long>> lineStarts_;
};

// The key script's name for a control, null for those it has none for.
const char* scriptKeyName(input::Control control);
