#pragma once
#include <array>
#include <string>

// The soak's watch over the window's focus. A player who switched to another window and back
// clicks into the game to go on: from that click on, the game must not stay paused, and a press
// made a few seconds later must reach it (the window hears the button go down or up). It also
// counts what each loss of the focus met, for the run's end: the start-up, the loading screen,
// a puzzle move, a video, a dialogue or a scene switch under way, or none of them.
class cSoakFocusWatch {
public:
    enum eMoment { kStartUp, kLoadingScreen, kMove, kVideo, kDialogue, kSceneSwitch, kElsewhere, kMoments };
    static const char* MomentName(int moment);
    static constexpr unsigned Bit(eMoment moment) { return 1u << moment; }

    // Game time, in frames of 1/60 s, from the click after the focus came back to the frame the
    // game must no longer be paused in, and from which a press must reach it.
    static constexpr long kSettleFrames = 180;
    // A loss of the focus this soon after a move's, a video's, a dialogue line's or a scene
    // switch's start meets it.
    static constexpr long kDuringFrames = 120;

    // A puzzle move, a video's or a dialogue line's start, a scene switch's start.
    void Heard(eMoment moment, long frame);
    // The window lost the focus. underWay: the Bits of what the game shows or plays then (the
    // start-up, the loading screen, a dialogue); the moments heard lately are added.
    void FocusLost(long frame, unsigned underWay);
    void FocusBack(long frame);
    // The left button goes down in the messages after frame; the window hears it before the
    // next frame ends.
    void PressMade(long frame);
    // The game heard the left button go down or up.
    void PressTaken(long frame);
    // After every frame: a finding, or empty.
    std::string AfterFrame(long frame, bool paused);

    int GetLosses() const { return m_losses; }
    // Losses of the focus that met each moment (one loss may meet several).
    const std::array<int, kMoments>& GetReached() const { return m_reached; }
    // "N (start-up A, loading screen B, ...)".
    std::string Summary() const;

private:
    std::string Since() const;

    std::array<long, kMoments> m_heardAt{};
    std::array<bool, kMoments> m_heard{};
    std::array<int, kMoments> m_reached{};
    int m_losses = 0;
    bool m_away = false;
    long m_backAt = -1;
    // Set at the first press after the focus came back; -1 while nothing is watched.
    long m_clickAt = -1;
    bool m_waitingForClick = false;
    // A press made once the game has settled, not yet heard (-1: none).
    long m_pressAt = -1;
    long m_takenAt = -1;
};
