/*
 * Encodes a clip on a worker thread while the game goes on. start() opens the file before the
 * thread exists, addFrame() moves frames into a queue under mutex_, and work() takes them out in
 * order, finishes or discards the video and leaves a message for outcome(). stopping_ and done_
 * are never cleared, so one object makes one clip.
 */
#include "app/clip_recording.h"

#include <cstdio>
#include <utility>

#include "platform/picture_size.h"
#include "video_file/video_writer.h"

struct ClipRecording::Writer {
    video_file::VideoWriter video;
};

ClipRecording::ClipRecording() = default;

ClipRecording::~ClipRecording() { wait(); }

bool ClipRecording::start(const std::string& path, int sampleRate, std::string* error) {
    writer_ = std::make_unique<Writer>();
    const video_file::VideoSettings settings{.width = platform::kPictureWidth,
                                             .height = platform::kPlayfieldHeight,
                                             .scale = 3,
                                             .sampleRate = sampleRate};
    if (!writer_->video.open(path, settings, error)) return false;
    path_ = path;
    thread_ = std::thread([this] { work(); });
    return true;
}

bool ClipRecording::addFrame(Frame frame) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        // With 120 frames waiting the new one is dropped, but those queued are still written; the
        // reason kept in result_ goes into the final message.
        if (queue_.size() >= kQueuedFrames) {
            stopping_ = true;
            result_ = "the video could not keep up with the game";
            wake_.notify_one();
            return false;
        }
        queue_.push_back(std::move(frame));
    }
    wake_.notify_one();
    return true;
}

void ClipRecording::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
}

std::optional<std::string> ClipRecording::outcome() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!done_) return std::nullopt;
    return result_;
}

void ClipRecording::wait() {
    if (!thread_.joinable()) return;
    stop();
    thread_.join();
}

void ClipRecording::work() {
    for (;;) {
        Frame frame;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait ends only on a stop or a queued frame, so an empty queue here means stopped
            // and drained.
            if (queue_.empty()) break;
            frame = std::move(queue_.front());
            queue_.pop_front();
        }
        // Encoded without the lock, so addFrame() need not wait for it.
        writer_->video.addFrame(frame.picture.data(), frame.samples.data(), frame.samples.size());
    }
    std::string error;
    const int64_t frames = writer_->video.framesWritten();
    // commit() runs only after finish() succeeds, and neither runs for a clip of no frames, where
    // error stays empty and the message below gives its own reason.
    const bool written = frames > 0 && writer_->video.finish(&error) && writer_->video.commit(&error);
    if (!written) {
        writer_->video.discard();
        std::remove(path_.c_str());
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string early = result_;
    if (written) {
        result_ = "clip saved to " + path_ + " (" + std::to_string(frames) + " frames)";
        if (!early.empty()) result_ = "clip stopped early, " + early + "; " + result_;
    } else {
        result_ = "clip not saved: " + (frames == 0 ? std::string("no frame was recorded") : error);
    }
    done_ = true;
}
