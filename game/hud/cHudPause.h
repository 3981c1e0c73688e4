#pragma once

// The HUD's menu button pauses the game and opens the in-game options page; closing that page
// or leaving for the main menu resumes it. Pause and resume freeze and thaw the same timer
// group, so resuming never thaws timers that someone else froze.
class cHudPause {
public:
    static constexpr int kOptionsPage = 103172;
    static constexpr int kFrozenGroup = 0;
    static constexpr float kLeaveFade = 0.35f;

    // 107453: pause and open the options page.
    void PauseFromMenu();
    // 107438, only while the bottom bar is shown.
    void ResumeFromOptions();
    // 107445.
    void LeaveForMainMenu();
    // 107001: keep the game paused while the in-game options page is open.
    void OnResumed();

private:
    static void Freeze();
    static void Thaw();
};
