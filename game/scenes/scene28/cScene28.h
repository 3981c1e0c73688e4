#pragma once
#include "game/scenekit/cDataDrivenScene.h"

// Scene 28: the small location at the cable car, drawn from its "scene.mis" and
// "animations.anim". Three pick-ups (the diadem handed over after the opening, the wool scarf
// and the book), two comment spots, the spot into scene 46's close-up, two collectible pieces
// and a hidden figure. The first visit plays the opening (action 2004) with the theme
// melody27 (sound 28000), which the end of dialogue 2004 fades out; the data locks the mouse
// while it runs and marks it played with bit 5. The back button leads to scene 20.
//
// Everything shown is derived from records 28 and 46 and the bag by the refresh, so running it
// again changes nothing that is right.
class cScene28 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 148900;
    static constexpr int kTheme = 28000;
    static constexpr int kOpeningDialogue = 2004;

    // Scene-record bits.
    enum : int {
        kBitOpeningPlayed = 5, // set by the scene's data
        kBitPiece1 = 13,
        kBitPiece2 = 14,
    };

    // Object events of the scene files and of the spots the refresh sets.
    enum : int {
        kEvtToScene46 = 16001,
        kEvtDiadem = 16002,
        kEvtScarf = 16003,
        kEvtBook = 16004,
        kEvtHiddenFigure = 16005,
        kEvtComment1 = 16006,
        kEvtComment2 = 16007,
        kEvtInputOn = 16008,
        kEvtInputOff = 16009,
        kEvtThemeStart = 108092,
    };

    // Inventory objects taken here and those only tested.
    static constexpr int kDiadem = 500083;
    static constexpr int kBook = 500113;
    static constexpr int kScarf = 500135;
    static constexpr int kBatteryCharged = 500142;
    static constexpr int kBattery = 500140;
    static constexpr int kEnergyBall = 500085;

    cScene28();

    void Init() override;
    void Start() override;
    // The progress-dependent spots, pictures, sparkles and map interests.
    void RefreshScene();
    // The collectible pieces not yet found become clickable.
    void ShowCollectibles();

protected:
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void OnCollectibleClick(int eventId, void* data);
    void OnThemeEvent(int eventId, void* data, int param);
};
