#pragma once

// Mouse presses the game does not take. A button that goes down while the game shows nothing
// to press (the start-up loading screen) is the player's alone: neither that press nor the
// release that ends it, whenever it comes, reaches the game, so it cannot press whatever is
// shown by the time the button comes up. A press the game took ends with its release as ever.
class cWithheldPresses {
public:
    enum Button { kLeft, kRight, kButtonCount };

    // The button went down: true when the game takes the press. A withheld press whose release
    // never came (let go where the window did not see it) ends here.
    bool TakeDown(Button button, bool pressable);
    // The button came up: false when that ends a withheld press.
    bool TakeUp(Button button);

private:
    bool m_withheld[kButtonCount] = {};
};
