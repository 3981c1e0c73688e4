#pragma once

struct sHudState;

// The hint button in the bar's corner: its countdown, the ready announcement and the click
// that asks the active scene for a hint.
class cHintButton {
public:
    static constexpr int kButton = 30;
    static constexpr int kFill = 1021;
    static constexpr int kReadySound = 44;
    static constexpr int kRechargeDoneParam = 1500;
    static constexpr int kRecharged = 107382;
    static constexpr int kPuzzleLayout = 107064;
    static constexpr int kUnavailablePicture = 15000;

    explicit cHintButton(sHudState& state) : m_state(state) {}

    // Once per frame, after the skip's countdown.
    void Update();
    // False for events that are not the button's.
    bool OnEvent(int eventId, void* data, int param);
    // The normal layout's hit area: the outline of the button's picture, no pixel test.
    static void SetHitPolygon();
    // The puzzle layout's: the picture's own pixels.
    static void SetPixelHit();

private:
    void OnReady();
    void NormalLayout();
    void PuzzleLayout();

    sHudState& m_state;
};
