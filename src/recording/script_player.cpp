#include "recording/script_player.h"

#include "input/input_map.h"

ScriptPlayer::ScriptPlayer(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {}

void ScriptPlayer::deliverBefore(int64_t frame,
                                 const std::function<void(input::Control control, bool down)>& deliver) {
    // A script names the keys of the default bindings; the player's own
    // bindings have no say in what a script means.
    static const input::InputMap scriptKeys = input::InputMap::defaults();
    for (; next_ < keys_.size() && keys_[next_].frame <= frame; ++next_) {
        const ScriptedKey& key = keys_[next_];
        if (auto control = scriptKeys.controlForKey(key.key))
            deliver(*control, key.message == platform::WM_KEYDOWN);
    }
}

void ScriptPlayer::goBackTo(int64_t frame) {
    while (next_ > 0 && keys_[next_ - 1].frame >= frame) --next_;
}
