#pragma once
class iFrameworkCartridge;

// The small notices of the shell: restart (103197), game end (103280), window size (103131),
// the locked bonus chapter (103225), and the pause overlay (103183) that the framework draws
// while the game is paused. Notices show and hide at once, without fades.
class cShellNotices {
public:
    static constexpr int kRestartGroup = 103197;
    static constexpr int kGameEndGroup = 103280;
    static constexpr int kWindowSizeGroup = 103131;
    static constexpr int kBonusGroup = 103225;
    static constexpr int kPauseGroup = 103183;

    explicit cShellNotices(iFrameworkCartridge& owner) : m_owner(owner) {}
    void BuildPauseOverlay();
    // The restart, game-end and window-size notices.
    void BuildNotices();
    void BuildBonusNotice();
    bool OnEvent(int eventId, void* data, int param);

private:
    iFrameworkCartridge& m_owner;
};
