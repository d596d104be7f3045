// A dialog answered from the keyboard and a gamepad: the main and back
// buttons, the focus moving over hidden buttons and round the ends, the key
// that opened the dialog.
#include "UiFixture.h"
#include "platform/ui/MenuNavigator.h"

namespace taxi::test {
namespace {

// Drives a dialog of four buttons through its MenuNavigator and checks which one is focused or
// clicked. The constructor registers the buttons in focus order, with Two as the main answer and
// Close as the back one. Tests then send keys or pad input, let frames run, and read `focus()` or
// the fixture's `events`. All the buttons sit at the same point, so the order of the list, not the
// layout, decides where the focus goes.
class MenuNavigatorTest : public UiFixture {
protected:
    MenuNavigatorTest() {
        dialog = &widget("Dialog", nullptr, Vec2(0), {600, 400});
        for (const char* name : {"One", "Two", "Three", "Close"})
            buttons.push_back(&button(name, dialog, Vec2(0), {100, 40}));
        nav = &dialog->addComponent<MenuNavigator>();
        for (Button* b : buttons) nav->buttons.emplace_back(b);
        nav->mainButtons.emplace_back(buttons[1]);
        nav->backButtons.emplace_back(buttons[3]);
        // This frame puts the dialog's opening behind it, so that a test's first key is not taken
        // for the one that opened it.
        step();
    }
    // Press and release get a frame each, so that a second call counts as a new press.
    void key(Key k) {
        input->injectKey(k, true);
        step();
        input->injectKey(k, false);
        step();
    }
    std::string focus() const { return nav->focused() ? nav->focused()->gameObject().name() : "none"; }

    GameObject* dialog = nullptr;
    std::vector<Button*> buttons;
    MenuNavigator* nav = nullptr;
};

TEST_F(MenuNavigatorTest, EnterAnswersTheMainButtonEscapeTheBackOne) {
    key(Key::Enter);
    key(Key::Escape);
    input->injectPadButton(PadButton::A, true);
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"Two:click", "Close:click", "Two:click"}));
}

TEST_F(MenuNavigatorTest, FocusMovesFromTheMainButtonSkippingHiddenOnesAndWraps) {
    buttons[2]->gameObject().setActive(false);
    struct Move {
        Key k;
        const char* focus;
    };
    // With Three hidden, Down goes from Two to Close, Tab wraps to One, Up wraps back to Close,
    // Left skips to Two and Right returns to Close.
    for (const Move& m : {Move{Key::Down, "Close"}, Move{Key::Tab, "One"}, Move{Key::Up, "Close"},
                          Move{Key::Left, "Two"}, Move{Key::Right, "Close"}}) {
        key(m.k);
        EXPECT_EQ(focus(), m.focus) << static_cast<int>(m.k);
    }
    EXPECT_EQ(buttons[3]->transform().localScale(), Vec3(MenuNavigator::kFocusScale));
    EXPECT_EQ(buttons[1]->transform().localScale(), Vec3(1));
    key(Key::Enter);
    EXPECT_EQ(events.back(), "Close:click");
    // The stick moves one button per push.
    input->injectPadAxis(PadAxis::LeftY, -0.9f);
    // Held for five frames, the push still moves the focus only once, back from Close to Two.
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(focus(), "Two");
    // The stick is centred for a frame so that the next push counts as a new one.
    input->injectPadAxis(PadAxis::LeftY, 0);
    step();
    input->injectPadAxis(PadAxis::LeftX, 0.8f);
    step();
    EXPECT_EQ(focus(), "Close");
}

TEST_F(MenuNavigatorTest, TheKeyThatOpensTheDialogDoesNotAnswerIt) {
    dialog->setActive(false);
    step();
    // Another component opens the dialog in the frame Escape goes down.
    GameObject& opener = runtime.createObject("Opener");
    struct Open : Component {
        GameObject* dialog = nullptr;
        void update() override {
            if (runtime().service<Input>()->backKeyDown()) dialog->setActive(true);
        }
    };
    opener.addComponent<Open>().dialog = dialog;
    key(Key::Escape);
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_TRUE(events.empty());
    // The dialog was already open before this press, so now Close answers.
    key(Key::Escape);
    EXPECT_EQ(events, (std::vector<std::string>{"Close:click"}));
}

}  // namespace
}  // namespace taxi::test
