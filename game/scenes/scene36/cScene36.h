#pragma once
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"

// Scene 36: the compass location, drawn from its "scene.mis" and "animations.anim". The compass
// lies in a close-up (group 170000) opened from spot 147; the umbrella from scene 30 used on it
// plays action 102, whose end has the scene files send 16004 (or 16002), and the compass flies
// to the bag. A comment spot, a collectible piece, a hidden figure and the exit to scene 51
// complete it; the back button leads to scene 35. The first visit plays melody28 (sound 36000)
// with the soundtrack held until the melody stops.
//
// Everything shown is derived from record 36 and the bag by the refresh routines, so running
// them again changes nothing that is right.
class cScene36 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 156900;
    static constexpr int kCompassGroup = 170000;
    static constexpr int kMelody = 36000;
    static constexpr int kUseSound = 440;
    static constexpr int kCommentSound = 441;

    // Scene-record bits.
    enum : int {
        kBitCompassTaken = 0,
        kBitUmbrellaUsed = 1,
        kBitFigureFound = 3,
        kBitPieceFound = 13,
        kBitMelodyPlayed = 20,
    };

    // Object events of the spots and of the scene files.
    enum : int {
        kEvtOpenCompass = 16001,
        kEvtTakeCompass = 16002,
        kEvtUseOnCompass = 16003,
        kEvtCompassFreed = 16004,
        kEvtExit = 16005,
        kEvtComment = 16006,
        kEvtHiddenFigure = 16007,
        kEvtPieceClick = 172300,
    };

    // Components of the location and of the close-up.
    enum : int {
        kExitTo51 = 131,
        kBehindDust3 = 132,
        kBehindDust2 = 136,
        kCompassSpot = 147,
        kCommentSpot = 148,
        kPiece = 152,
        kCompassPicture = 142,
        kCompassTarget = 146,
    };

    static constexpr int kUmbrella = 500125;
    static constexpr int kCompass = 500126;

    // Actions of "animations.anim".
    static constexpr int kUmbrellaAction = 102;
    static constexpr int kFigureAction = 200;

    // The compass close-up: it opens from spot 147, takes the umbrella on 146 and hands the
    // compass over when the scene files say the umbrella's animation has freed it.
    class Compass : public cSceneCloseUp<cScene36> {
    public:
        Compass() : cSceneCloseUp(kCompassGroup) {}
        void Refresh() override;
        // A sparkle on the component at the scene pixel, its window made once per visit.
        void AddSparkle(int x, int y, int componentId);

    protected:
        // Never consumes: the other objects see every event too.
        bool OnCloseUpEvent(int eventId, void* data, int param) override;
        void OnBack() override;

    private:
        void TakeCompass();
        void UseHeldItem();
    };

    cScene36();

    void Init() override;
    void Start() override;
    // Spots 147, 131 and 148 and map interest 0 from the record.
    void RefreshScene();
    // The collectible piece becomes clickable until it is found.
    void ShowCollectible();
    void OnCollectibleClick(int eventId, void* data);

    Compass* GetCompass() const { return m_compass; }

protected:
    void CreateObjects() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void SetHintRows();

    Compass* m_compass = nullptr;
};
