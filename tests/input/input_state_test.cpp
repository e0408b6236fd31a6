// What holds a board input: any of its keys, buttons and stick directions,
// checked against a direct model of which sources are down.
#include "input/input_state.h"

#include <gtest/gtest.h>

#include <set>

using namespace input;

namespace {

InputSource key(int code) { return {InputSource::Kind::Key, 0, code}; }
InputSource button(int pad, GamepadButton b) { return {InputSource::Kind::PadButton, pad, static_cast<int32_t>(b)}; }

TEST(InputStateTest, AnInputIsHeldWhileAnythingHoldsIt) {
    InputState state;
    EXPECT_TRUE(state.press(Control::Up, key(0x26)));
    EXPECT_TRUE(state.press(Control::Up, button(3, GamepadButton::DpadUp)));
    EXPECT_TRUE(state.press(Control::Up, key(0x26)));  // a repeat
    EXPECT_TRUE(state.release(Control::Up, key(0x26)));  // the pad still holds it
    EXPECT_FALSE(state.held(Control::Down));
    EXPECT_FALSE(state.release(Control::Up, button(3, GamepadButton::DpadUp)));
    EXPECT_FALSE(state.release(Control::Up, key(0x26)));  // let go twice: still let go
}

// The stick on each axis, across the dead zone's edges, both ways.
TEST(InputStateTest, TheStickHoldsADirectionOnlyBeyondTheDeadZone) {
    struct Case {
        StickAxis axis;
        int value;
        std::set<Control> held;
    };
    const Case cases[] = {
        {StickAxis::X, 0, {}},           {StickAxis::X, 8000, {}},       {StickAxis::X, 8001, {Control::Right}},
        {StickAxis::X, -8000, {}},       {StickAxis::X, -8001, {Control::Left}},
        {StickAxis::X, 32767, {Control::Right}}, {StickAxis::X, -32768, {Control::Left}},
        {StickAxis::Y, -20000, {Control::Up}},   {StickAxis::Y, 20000, {Control::Down}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        InputState state;
        std::set<Control> changed;
        state.moveStick(1, StickAxis::X, -30000, 8000, true, nullptr);  // start from the far left
        state.moveStick(1, StickAxis::Y, 0, 8000, true, nullptr);
        if (c.axis == StickAxis::Y) state.moveStick(1, StickAxis::X, 0, 8000, true, nullptr);
        state.moveStick(1, c.axis, c.value, 8000, true, &changed);
        std::set<Control> held;
        for (Control d : {Control::Up, Control::Left, Control::Right, Control::Down})
            if (state.held(d)) held.insert(d);
        EXPECT_EQ(held, c.held);
    }
}

TEST(InputStateTest, APadThatGoesAwayLetsGoOfWhatItHeld) {
    InputState state;
    state.press(Control::Button1, button(1, GamepadButton::Start));
    state.press(Control::Button1, key('1'));
    state.press(Control::Button2, button(1, GamepadButton::A));
    state.press(Control::Button3, button(2, GamepadButton::Back));
    state.moveStick(1, StickAxis::Y, -32768, 8000, true, nullptr);
    std::set<Control> changed;
    state.dropDevice(1, &changed);
    EXPECT_TRUE(state.held(Control::Button1));   // the key still holds it
    EXPECT_FALSE(state.held(Control::Button2));
    EXPECT_TRUE(state.held(Control::Button3));   // another pad's
    EXPECT_FALSE(state.held(Control::Up));
    EXPECT_TRUE(changed.contains(Control::Button2) && changed.contains(Control::Up));
}

TEST(InputStateTest, WithoutPressingTheStickCanOnlyLetGo) {
    InputState state;
    state.moveStick(1, StickAxis::X, 30000, 8000, true, nullptr);
    state.moveStick(1, StickAxis::X, -30000, 8000, false, nullptr);
    EXPECT_FALSE(state.held(Control::Right));
    EXPECT_FALSE(state.held(Control::Left));
}

}  // namespace
