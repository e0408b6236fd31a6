// The menu model without a window: keys and clicks in, commands out.
#include "shell/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell::Menu;
using shell::MenuCommand;
using shell::MenuKey;
using shell::MenuPage;
using Kind = MenuCommand::Kind;

// Only slot 2 has both flags set and can be loaded. Slot 3 has just the first, the others neither;
// the slot page test expects both kinds to be greyed. The longer text of each slot is what the
// menu shows as its detail.
std::vector<shell::MenuSlot> tenSlots() {
    std::vector<shell::MenuSlot> slots(10);
    for (int i = 0; i < 10; ++i) slots[i] = {std::to_string(i) + ": empty", "slot " + std::to_string(i) + ": empty", "", false, false};
    slots[2] = {"2: 2026-12-18 00:31", "slot 2: saved 2026-12-18 00:31", "/x/set.2.png", true, true};
    slots[3] = {"3: unusable", "slot 3: unusable (another ROM set)", "", true, false};
    return slots;
}

// Gives the menu its slots, bindings, video and sound before opening it, so each test starts on
// the main page with the first item chosen. The tests count their key presses from there and rely
// on the volume of 70 and the three bindings.
Menu openMenu(int largestScale = 3) {
    Menu menu;
    menu.setSlots(tenSlots());
    menu.setBindings({{"Up", "Up", "D-pad up"}, {"Button 1", "1", "Start"}, {"Menu", "Tab", "Guide"}});
    menu.setVideo({}, largestScale);
    menu.setSound(70, false);
    menu.open();
    return menu;
}

// Presses keys one after the other; the last command given, if any.
std::optional<MenuCommand> pressAll(Menu& menu, std::initializer_list<MenuKey> keys) {
    // A key that gives no command leaves an earlier one in place, so an empty result means that
    // none of the keys gave one.
    std::optional<MenuCommand> last;
    for (MenuKey key : keys)
        if (auto command = menu.press(key)) last = command;
    return last;
}

TEST(Menu, EachMainItemLeadsToItsPageOrCommand) {
    struct Case {
        int downs;
        std::optional<MenuPage> page;
        std::optional<Kind> command;
        bool staysOpen;
    };
    // The number of Downs is also the item's index. Resume and Reset close the menu at once,
    // whereas Quit leaves it open and only hands out the command.
    const Case cases[] = {
        {0, {}, Kind::Resume, false},       {1, MenuPage::SaveState, {}, true}, {2, MenuPage::LoadState, {}, true},
        {3, {}, Kind::Reset, false},        {4, MenuPage::Keys, {}, true},      {5, MenuPage::Video, {}, true},
        {6, MenuPage::Sound, {}, true},     {7, {}, Kind::Quit, true},
        {-1, {}, Kind::Quit, true},  // Up from the first item goes round to the last
    };
    for (const Case& c : cases) {
        // A new menu for each case, because the item chosen and the page opened in one would shift
        // the count in the next.
        Menu menu = openMenu();
        for (int i = 0; i < c.downs; ++i) menu.press(MenuKey::Down);
        if (c.downs < 0) menu.press(MenuKey::Up);
        const std::optional<MenuCommand> command = menu.press(MenuKey::Accept);
        EXPECT_EQ(command ? std::optional(command->kind) : std::nullopt, c.command) << c.downs;
        if (c.page) {
            EXPECT_EQ(menu.page(), *c.page) << c.downs;
        }
        EXPECT_EQ(menu.isOpen(), c.staysOpen) << c.downs;
    }
}

TEST(Menu, BackReturnsToTheItemThatLedThereAndClosesFromTheMainPage) {
    Menu menu = openMenu();
    // Two Downs reach item 2, the load page. The last Down moves the choice within that page, so
    // the cursor check after Back shows that the main page kept its own place.
    pressAll(menu, {MenuKey::Down, MenuKey::Down, MenuKey::Accept, MenuKey::Down});
    ASSERT_EQ(menu.page(), MenuPage::LoadState);
    EXPECT_EQ(menu.press(MenuKey::Back), std::nullopt);
    EXPECT_EQ(menu.page(), MenuPage::Main);
    EXPECT_EQ(menu.cursor(), 2);
    EXPECT_EQ(menu.press(MenuKey::Back), MenuCommand(Kind::Resume));
    EXPECT_FALSE(menu.isOpen());

    // The menu key closes from any page.
    menu.open();
    // Five Downs reach item 5 only because opening starts again at the first item; the menu was
    // closed with item 2 chosen.
    pressAll(menu, {MenuKey::Down, MenuKey::Down, MenuKey::Down, MenuKey::Down, MenuKey::Down, MenuKey::Accept});
    ASSERT_EQ(menu.page(), MenuPage::Video);
    EXPECT_EQ(menu.press(MenuKey::Close), MenuCommand(Kind::Resume));
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(menu.press(MenuKey::Accept), std::nullopt) << "a closed menu takes no keys";
}

TEST(Menu, SlotPagesNameEachSlotAndGreyWhatCannotBeLoaded) {
    Menu menu = openMenu();
    pressAll(menu, {MenuKey::Down, MenuKey::Down, MenuKey::Accept});
    const std::vector<shell::MenuItem> items = menu.items();
    ASSERT_EQ(items.size(), 11u);  // ten slots and Back
    EXPECT_EQ(items[2].label, "2: 2026-12-18 00:31");
    EXPECT_TRUE(items[2].enabled);
    EXPECT_EQ(menu.slotPicture(2), "/x/set.2.png");
    EXPECT_FALSE(items[3].enabled) << "unusable";
    EXPECT_FALSE(items[4].enabled) << "empty";
    // Still tried when chosen: the program refuses it and says why; the
    // reason is shown in full under the list.
    EXPECT_EQ(menu.click(3), MenuCommand::load(3));
    EXPECT_EQ(menu.detail(), "slot 3: unusable (another ROM set)");
    EXPECT_EQ(menu.click(10), std::nullopt);  // Back
    EXPECT_EQ(menu.page(), MenuPage::Main);

    // Back has left the choice on item 2, the load page, so one Up is the save page.
    pressAll(menu, {MenuKey::Up, MenuKey::Accept});
    ASSERT_EQ(menu.page(), MenuPage::SaveState);
    EXPECT_TRUE(menu.items()[4].enabled) << "any slot can be saved to";
    // The first Up goes round from slot 0 to Back at index 10, the second to slot 9.
    EXPECT_EQ(pressAll(menu, {MenuKey::Up, MenuKey::Up, MenuKey::Accept}), MenuCommand::save(9));
}

TEST(Menu, ChoosingAControlWaitsForItsKeyUntilBoundOrCancelled) {
    Menu menu = openMenu();
    // Four Downs and Accept open the keys page; the last Down chooses its second row, Button 1.
    pressAll(menu, {MenuKey::Down, MenuKey::Down, MenuKey::Down, MenuKey::Down, MenuKey::Accept, MenuKey::Down});
    ASSERT_EQ(menu.page(), MenuPage::Keys);
    EXPECT_EQ(menu.items()[1].label, "Button 1");
    EXPECT_EQ(menu.items()[1].value, "1  |  Start");
    EXPECT_EQ(menu.detail(), "Button 1: keyboard 1; gamepad Start");
    // The command carries the row's index in the bindings given to setBindings, not the name of
    // the control.
    EXPECT_EQ(menu.press(MenuKey::Accept), MenuCommand::rebind(1));
    EXPECT_EQ(menu.rebinding(), 1);
    // Meanwhile the menu neither moves nor closes; Escape cancels.
    EXPECT_EQ(pressAll(menu, {MenuKey::Down, MenuKey::Accept}), std::nullopt);
    EXPECT_EQ(menu.cursor(), 1);
    // A click on another row is ignored as well while a key is awaited.
    EXPECT_EQ(menu.click(0), std::nullopt);
    menu.press(MenuKey::Back);
    EXPECT_EQ(menu.rebinding(), std::nullopt);
    EXPECT_EQ(menu.page(), MenuPage::Keys);
    EXPECT_TRUE(menu.isOpen());
}

TEST(Menu, VideoAndSoundChangesGiveTheWholeNewSetting) {
    Menu menu = openMenu(/*largestScale=*/3);
    // A click chooses and accepts in one step. The rows used on this page are 0 window, 1 scale, 2
    // frame rate line, 3 scanlines, 4 vsync and 8 Back; each change returns a command with all the
    // video settings, not just the one touched.
    menu.click(5);
    ASSERT_EQ(menu.page(), MenuPage::Video);
    auto command = menu.press(MenuKey::Accept);  // full screen -> window
    ASSERT_TRUE(command);
    EXPECT_EQ(command->kind, Kind::Video);
    EXPECT_TRUE(command->video.window);
    // The scale goes round 0 (largest), 1, 2, 3, 0 within what fits.
    menu.press(MenuKey::Down);
    std::vector<int> scales;
    for (int i = 0; i < 4; ++i) scales.push_back(menu.press(MenuKey::Right)->video.scale);
    EXPECT_EQ(scales, (std::vector<int>{1, 2, 3, 0}));
    // Left goes round the other way, from 0 to the largest scale, 3. The two Lefts that follow go
    // to 2 and then 1.
    EXPECT_EQ(menu.press(MenuKey::Left)->video.scale, 3);
    // Scanlines only at 2x and more.
    menu.press(MenuKey::Left);
    menu.press(MenuKey::Left);  // 1x
    menu.press(MenuKey::Down);
    menu.press(MenuKey::Down);
    EXPECT_FALSE(menu.items()[3].enabled);
    EXPECT_EQ(menu.press(MenuKey::Accept), std::nullopt);
    // Back up from row 3 to the scale on row 1, since Right acts on the chosen row.
    menu.press(MenuKey::Up);
    menu.press(MenuKey::Up);
    menu.press(MenuKey::Right);  // 2x
    command = menu.click(3);
    ASSERT_TRUE(command);
    // Window mode and the 2x scale come from the earlier steps; the frame rate line and vsync
    // still have the values they started with.
    EXPECT_EQ(command->video, (shell::VideoSettings{.window = true, .scale = 2, .frameRateLine = true, .scanlines = true, .vsync = false}));
    command = menu.click(4);
    EXPECT_TRUE(command->video.vsync);
    EXPECT_EQ(menu.click(2)->video.frameRateLine, false);

    menu.click(8);  // Back
    menu.click(6);
    ASSERT_EQ(menu.page(), MenuPage::Sound);
    EXPECT_EQ(menu.press(MenuKey::Left), MenuCommand::changeVolume(60));
    // Steps of ten from 60: 70, 80, 90, 100. The volume stops at its end instead of going round as
    // the scale does, and a press that changes nothing gives no command.
    for (int i = 0; i < 4; ++i) menu.press(MenuKey::Right);
    EXPECT_EQ(menu.press(MenuKey::Right), std::nullopt) << "100 % is the top";
    EXPECT_EQ(menu.items()[0].value, "100 %");
    EXPECT_EQ(menu.click(1), MenuCommand::changeMute(true));
}

// Run-ahead goes round 0 to 3; rewind switches; its length steps through the
// choices, and a length set by hand in the file goes to the next choice.
TEST(Menu, RunAheadAndRewindChangesGiveTheWholeNewSetting) {
    Menu menu = openMenu();
    // 45 seconds is not one of the menu's own choices, so it stands for a length written by hand.
    menu.setLatency({.runAhead = 0, .rewind = true, .rewindSeconds = 45});
    menu.click(5);
    ASSERT_EQ(menu.page(), MenuPage::Video);
    EXPECT_EQ(menu.items()[5].value, "off");
    std::vector<int> frames;
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        // The menu takes over the new value as it hands out the command, so the text read next
        // already shows it without another setLatency.
        frames.push_back(menu.click(5)->latency.runAhead);
        shown.push_back(menu.items()[5].value);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(shown, (std::vector<std::string>{"1 frame", "2 frames", "3 frames", "off"}));
    EXPECT_EQ(menu.press(MenuKey::Left)->latency.runAhead, 3);
    // The run-ahead of 3 from the line before and the untouched 45 seconds travel along with the
    // switched rewind.
    EXPECT_EQ(menu.click(6), MenuCommand::changeLatency({.runAhead = 3, .rewind = false, .rewindSeconds = 45}));
    // From 45 the next longer choice is 60, then 120; Left from 120 goes back to 60, not to the 45
    // it began with.
    EXPECT_EQ(menu.click(7)->latency.rewindSeconds, 60);
    EXPECT_EQ(menu.click(7)->latency.rewindSeconds, 120);
    EXPECT_EQ(menu.press(MenuKey::Left)->latency.rewindSeconds, 60);
    menu.setLatency({.runAhead = 0, .rewind = true, .rewindSeconds = 600});
    EXPECT_EQ(menu.click(7)->latency.rewindSeconds, 10) << "round from the longest to the shortest";
    EXPECT_EQ(menu.items()[7].value, "10 s");
}

TEST(Menu, ClicksWaitInTheQueueUntilTakenAndGoWhenTheMenuCloses) {
    Menu menu = openMenu();
    // Taken before the pointer moves, as only a difference in the revision tells that the menu has
    // to be drawn again.
    const uint64_t before = menu.revision();
    menu.point(6);
    EXPECT_EQ(menu.cursor(), 6);
    EXPECT_NE(menu.revision(), before) << "the pointer moved the choice: drawn again";
    menu.queue(MenuCommand(Kind::Reset));
    menu.queue(MenuCommand(Kind::Quit));
    // The queue gives back the oldest command first. Quit is still waiting when the menu closes,
    // and closing drops it.
    EXPECT_EQ(menu.takeQueued(), MenuCommand(Kind::Reset));
    menu.close();
    EXPECT_EQ(menu.takeQueued(), std::nullopt);
}

}  // namespace
