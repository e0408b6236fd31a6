// The session's clip keys: F10 records the game as it is played, Shift+F10
// writes the last seconds from the rewind history, and what each says when
// its file is done.
#include <cstdio>
#include <string>
#include <utility>

#include "app/app_platform.h"
#include "app/clip_recording.h"
#include "app/last_seconds_clip.h"
#include "app/machine_picture.h"
#include "app/program_session.h"
#include "emulator/emulator.h"
#include "machine/machine.h"
#include "platform/soft/soft_sound_system.h"
#include "platform/soft/sound_tap.h"
#include "screenshot/screenshot_folder.h"

using namespace platform;

namespace {

// What the sound device mixes, for the clip being recorded. It stays for the
// whole process: the audio thread may still be putting samples in after the
// session has gone.
platform::SoundTap& clipSoundTap() {
    static platform::SoundTap tap;
    return tap;
}

}  // namespace

void ProgramSession::clipListener(bool recording) const {
    if (clipListener_) clipListener_(recording);
}

void ProgramSession::toggleClip() {
    // One key, three cases: a running clip is stopped, a clip still being written refuses a new
    // one, and with no clip a new one starts.
    if (clip_ && !clip_->stopping()) {
        stopClip();
        return;
    }
    if (clip_) {
        report("clip not started: the last one is still being written");
        return;
    }
    std::string error;
    SoftSoundSystem* const sound = appPlatform != nullptr ? appPlatform->softSound() : nullptr;
    if (sound == nullptr) {
        report("clip not started: there is no sound to record");
        return;
    }
    if (videoFolder_.empty()) {
        report("clip not started: there is no videos folder (HOME is not set)");
        return;
    }
    const std::optional<std::string> path = screenshot::createNextNumberedFile(videoFolder_, ".mp4", &error);
    auto clip = std::make_unique<ClipRecording>();
    // The path is tested first, so start() never runs without one; whichever of the two fails has
    // put its reason in `error`.
    if (!path || !clip->start(*path, static_cast<int>(sound->outputRate()), &error)) {
        // The numbered file exists already once its path is given, so a failed start takes it away
        // again.
        if (path) std::remove(path->c_str());
        report("clip not started: " + error);
        return;
    }
    clip_ = std::move(clip);
    // Kept for addClipFrame(), which works out from it how many samples belong to one frame.
    clipSampleRate_ = sound->outputRate();
    sound->setTap(&clipSoundTap());
    clipSoundTap().arm();
    clipListener(true);
    report("recording a clip to " + *path);
}

void ProgramSession::stopClip() {
    // The clip object stays after this: its file still has to be finished, and pollClip() drops it
    // once there is an outcome. Until then toggleClip() starts no other.
    clip_->stop();
    clipSoundTap().disarm();
    clipListener(false);
}

// The playfield as the display drew it, through its palette, and a frame's
// worth of what was mixed since the last one.
void ProgramSession::addClipFrame() {
    std::string error;
    const std::optional<std::vector<uint8_t>> indices = machinePicture(emulator_->machine(), &error);
    ClipRecording::Frame frame;
    // The resize fills the picture with zeros, so when the display gives no picture the frame goes
    // in black and the clip keeps its timing.
    frame.picture.resize(static_cast<size_t>(platform::kPictureWidth) * platform::kPlayfieldHeight);
    if (indices) {
        const PALETTEENTRY* palette = emulator_->machine().display.paletteEntries;
        for (size_t i = 0; i < frame.picture.size(); ++i) {
            const PALETTEENTRY& colour = palette[(*indices)[i]];
            // Packed as 0x00RRGGBB: red 255, green 128 and blue 0 give 0xFF8000.
            frame.picture[i] = uint32_t{colour.peRed} << 16 | uint32_t{colour.peGreen} << 8 | colour.peBlue;
        }
    }
    // One sixtieth of a second: at 44,100 samples a second this is 735. It is taken for every
    // frame, with or without a picture, so sound and picture advance together.
    frame.samples.resize(clipSampleRate_ / 60);
    clipSoundTap().take(frame.samples.data(), frame.samples.size());
    // A refused frame ends the recording as the key would; the reason reaches the player later,
    // through the outcome in pollClip().
    if (!clip_->addFrame(std::move(frame))) stopClip();
}

void ProgramSession::saveLastSeconds() {
    const std::string refused = "last 30 s not saved: ";
    if (clipRecording()) {
        report(refused + "a clip is being recorded (the clip key stops it)");
        return;
    }
    if (lastClip_) {
        report(refused + "the last one is still being written");
        return;
    }
    if (!LastSecondsClip::available()) {
        report(refused + "this build of Kelvoran writes no video files");
        return;
    }
    if (recorder_ || scriptDrivesBoard()) {
        report(refused + "nothing is kept while " + scriptedRun());
        return;
    }
    if (!rewind_.enabled()) {
        report(refused + "rewind is off, and its history is what the clip is made from");
        return;
    }
    if (videoFolder_.empty()) {
        report(refused + "there is no videos folder (HOME is not set)");
        return;
    }
    LastSecondsClip::Replay replay;
    replay.romSet = romSet_;
    if (!rewind_.replay(LastSecondsClip::kFrames, &replay.state, &replay.notes, &replay.lead, reporter())) {
        // replay() also returns false when the history failed, but then it has switched rewind off
        // and reported that itself. Only a history that is still on and empty needs a message
        // here.
        if (rewind_.enabled()) report(refused + "no frame is kept yet");
        return;
    }
    std::string error;
    const std::optional<std::string> path = screenshot::createNextNumberedFile(videoFolder_, ".mp4", &error);
    if (!path) {
        report(refused + error);
        return;
    }
    auto clip = std::make_unique<LastSecondsClip>();
    if (!clip->start(replay, *path, &error)) {
        std::remove(path->c_str());
        report(refused + error);
        return;
    }
    lastClip_ = std::move(clip);
    report("saving the last 30 s to " + *path);
}

void ProgramSession::pollClip() {
    // Looked at before the recording and apart from it, since the early returns below concern the
    // recording alone.
    if (lastClip_) {
        if (const std::optional<std::string> outcome = lastClip_->outcome()) {
            lastClip_.reset();
            report(*outcome);
        }
    }
    if (!clip_) return;
    const std::optional<std::string> outcome = clip_->outcome();
    if (!outcome) return;
    // The outcome can be there before the recording has wound up, so it is waited for before the
    // object goes.
    clip_->wait();
    clip_.reset();
    // A recording can also end by itself, without stopClip(); the tap and the listener are
    // therefore told here too. After stopClip() this only repeats what they know.
    clipSoundTap().disarm();
    clipListener(false);
    report(*outcome);
}
