#pragma once
#include "game/scenekit/CollectiblePieces.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneUtils.h"

// Scene 87: the snowfield crossing between scene 85 (behind it) and scenes 88 and 89, drawn
// from its "scene.mis" and "animations.anim". The bird figurine lies here; the finished
// snowshoes, used on the snowshoe spot, open the way to scene 89; the way to scene 88 is always
// open. Dust drifts behind the figurine, the hidden figure and the rock, snowflakes fall in
// front of everything.
//
// Everything shown is derived from the bag, the record and the running action 102 by
// RefreshLocation, so a refresh again changes nothing that is right.
class cScene87 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 207900;

    // Record bits.
    static constexpr int kBitSnowshoesUsed = 1;
    static constexpr int kBitWayTo89Taken = 2;
    static constexpr int kBitHiddenFigure = 13;
    // Map-discovery interests of the record.
    static constexpr int kInterestFigurine = 0;
    static constexpr int kInterestSnowshoes = 1;

    // Items.
    static constexpr int kBirdFigurine = 500180;
    static constexpr int kSnowshoes = 500195;
    static constexpr int kSnowshoeFrames = 500189;

    // Components of the group.
    static constexpr int kSnowfield = 102;
    static constexpr int kTracks = 109;
    static constexpr int kFrontDrift = 110;
    static constexpr int kFigurinePicture = 111;
    static constexpr int kExitTo88 = 114;
    static constexpr int kSnowshoeSpot = 116;
    static constexpr int kFigurineSpot = 117;
    static constexpr int kExitTo89 = 119;
    static constexpr int kHiddenFigure = 225;

    // Object events of the scene's files.
    static constexpr int kRefresh = 16001;
    static constexpr int kTakeFigurine = 16002;
    static constexpr int kSnowshoeSpotClick = 16003;
    static constexpr int kComment = 16004;
    static constexpr int kWayTo89 = 16005;
    static constexpr int kDialogueLine = 16006;

    // Actions of "animations.anim".
    static constexpr int kActionCrossing = 102;
    static constexpr int kActionSinking = 2024;

    // The snowfall's windows, from this id on.
    static constexpr int kFirstFlake = 40960;

    cScene87();

    void Init() override;
    void Start() override;
    void Update() override;

    void RefreshLocation();

    FloatingParticleSets& Snowfall() { return m_snowfall; }

protected:
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void InitFloatingParticles(int firstId);
    void LaunchFloatingParticles();
    void ClickSnowshoeSpot();

    FloatingParticleSets m_snowfall;
    CollectiblePieces m_pieces;
};
