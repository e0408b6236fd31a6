// Run-ahead in the program ([video] run_ahead, 0 to 3): each frame runs on
// the machine, its state is kept, `n` more frames run at once with the inputs
// held now, the last of them is shown, and the machine goes back to the
// kept state before the frame's wait. The picture is then the one `n` frames
// later, so what a key does shows `n` frames sooner.
//
// The sound stays on the machine's own frame: the sound card mixes the voices
// all the time, and the frames ahead never touch them (their sound would have
// to be taken back after the wait, which the mixer hears as a click).
#pragma once

class Machine;

class RunAheadFrames {
public:
    static constexpr int kMaxFrames = 3;

    void setFrames(int frames);
    int frames() const { return frames_; }

    // In place of Machine::runFrame.
    void runFrame(Machine& machine) const;

private:
    int frames_ = 0;
};
