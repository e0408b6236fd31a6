// Run-ahead in the program ([video] run_ahead, 0 to 3): each frame runs on
// the machine, its state is kept, `n` more frames run at once with the inputs
// held now, the last of them is shown, and the machine goes back to the
// kept state before the frame's wait. The picture is then the one `n` frames
// later, so what a key does shows `n` frames sooner.
//
// The sound is the frame ahead's too: its sound registers go to the voices
// after the load, in place of the machine's own frame's, so the voices play
// on unbroken with what the frame `n` frames later sets them to. The CPU,
// memory and board, and so recordings and the game itself, stay those of a
// run without run-ahead; a state saved meanwhile keeps the voices as heard.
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
