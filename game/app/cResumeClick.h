#pragma once

// The click that ends a pause by a lost focus: a left press made in the pause and its release.
// A button held when the focus went (a puzzle piece in the middle of a drag) is let go wherever
// the player is by then, and the window still hears that release (on X it goes to the window
// the press began in); it must not end the pause, for the player has not come back.
class cResumeClick {
public:
    // The focus went, whether a pause began or one was already on: no press made before counts.
    void OnFocusLost() { m_pressedInPause = false; }
    // The left button went down, while paused or not.
    void OnPress(bool paused) { m_pressedInPause = paused; }
    // The left button came up: true when this ends a click begun in the pause.
    bool OnRelease();

private:
    bool m_pressedInPause = false;
};
