#pragma once
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"

#include <array>

class cSceneBuilder;

// The crossbow glade: a great tree with a glowing energy ball, swaying branches and plants,
// pulsing light shafts and drifting motes, and a crescent hanging out of reach. The crossbow
// (scene 37) is mounted in front of the tree; with the arrow found in the glade it is raised,
// the arrow laid on it and the crescent shot down into the bag. Without the arrow every try
// ends in a dry shot. Three hidden figures wait here. The back button leads to scene 36, the
// way north to scene 37.
class cScene51 : public cHandBuiltScene {
public:
    static constexpr int kLocation = 0;

    // Private steps (ScenePrivateEvent(51, k)): clicks and the crossbow's timed chains.
    enum : int {
        kBack = 0,
        kCrossbowAppear = 1,
        kCrescentClick = 2,
        kRaise = 3,
        kArrowFlight = 4,
        kArrowVanish = 5,
        kCrescentHit = 6,
        kCrescentFall = 7,
        kCrescentFade = 8,
        kCrescentGrow = 9,
        kCrossbowFade = 10,
        kCrescentCollect = 11,
        kStringRelease = 12,
        kReleasedStringIn = 13,
        kHolderRecoil = 14,
        kSlideUp = 15,
        kReleasedStringOut = 16,
        kDrawnStringIn = 17,
        kShot = 18,
        kArrowPickUpClick = 19,
        kBallTurn = 20,
        kLightCycleA = 21,
        kLightCycleB = 22,
        kDryShot = 23,
        kDryDraw = 24,
        kDryDrawn = 25,
        kDryBlink = 26,
        kDrySlideAway = 27,
        kDryArrived = 28,
        kArrowSlotClick = 29,
        kRaised = 30,
        kDryShotDone = 31,
        kGladeClick = 32,
        kFigure1 = 33,
        kFigure2 = 34,
        kFigure3 = 35,
    };

    // Inventory objects.
    static constexpr int kCrossbow = 500076;
    static constexpr int kArrow = 500066;
    static constexpr int kCrescent = 500137;

    // Bits of the scene record.
    static constexpr int kBitMounted = 0;
    static constexpr int kBitShot = 1;
    static constexpr int kBitArrowTaken = 2;
    static constexpr int kBitRaised = 3; // cleared by every Start
    static constexpr int kBitFigure2 = 4;

    // Hotlinks (the arrow pick-up and the crescent's flying window bear the objects' ids).
    static constexpr int kCrescentSpot = 4800;
    static constexpr int kExit = 4801;
    static constexpr int kArrowSlot = 4802;
    static constexpr int kGlade = 4803;

    // Windows, built with consecutive ids from 100.
    static constexpr int kFirstWindow = 100;
    static constexpr int kEnergyBall = 102;
    static constexpr int kFirstLeftLight = 113;
    static constexpr int kFirstRightLight = 116;
    static constexpr int kArrowLying = 127;
    static constexpr int kFigure1Window = 128;
    static constexpr int kFigure2Drawn = 129;
    static constexpr int kFigure2Area = 130;
    static constexpr int kFigure3Window = 131;
    static constexpr int kCrossbowMask1 = 132;
    static constexpr int kCrossbowA = 133;
    static constexpr int kCrossbowB = 134;
    static constexpr int kArrowOnCrossbow = 135;
    static constexpr int kHolder = 136;
    static constexpr int kCrossbowMask2 = 137;
    static constexpr int kDrawnStringA = 138;
    static constexpr int kDrawnStringB = 139;
    static constexpr int kReleasedString = 140;
    static constexpr int kBranchMask = 141;
    static constexpr int kCrescentWindow = 142;
    static constexpr int kLastWindow = 143;
    static constexpr int kFirstEmitter = 11500;
    static constexpr int kEmitterCount = 6;

    // The crossbow's windows, in the order its moves and fades take them.
    static constexpr std::array<int, 9> kCrossbowWindows = {kCrossbowA,    kCrossbowB,     kArrowOnCrossbow,
                                                            kHolder,       kCrossbowMask2, kCrossbowMask1,
                                                            kDrawnStringA, kDrawnStringB,  kReleasedString};
    static constexpr int kFlightPoints = 8;

    // Sounds.
    static constexpr int kSoundUp = 492;
    static constexpr int kSoundDown = 493;
    static constexpr int kSoundDryShot = 494;
    static constexpr int kSoundArrowLaid = 495;

    cScene51();

    void Init() override;
    void Start() override;
    void Update() override;

    bool IsBusy() const { return m_busy; }
    bool RemembersArrowPickUp() const { return m_arrowPickUpWasOn; }
    // World units, taken at Start.
    const Vec2& GetHome(int index) const { return m_home[static_cast<size_t>(index)]; }
    const Vec2& GetSlidAway(int index) const { return m_slidAway[static_cast<size_t>(index)]; }
    const Vec2& GetFlightPoint(int index) const { return m_flight[static_cast<size_t>(index)]; }

protected:
    void OnStep(int k, void* data, int param) override;

private:
    void BuildWindows(cSceneBuilder& b);
    void BuildHotlinks(cSceneBuilder& b);
    void BuildEmitters();

    void StartSways();
    void TakeCrossbowPlaces();

    void ClickCrescent(void* data, int param);
    void CrossbowAppears(int param);
    void SlideUp();
    void LayArrow();
    void FlyArrow();
    void DryShot();
    void DryBlink(void* data, int param);
    void SlideCrossbow(bool away, bool strings);
    void DryShotDone();
    void LightCycleA(int c);
    void LightCycleB(int c);
    void FoundFigure(int k, void* data);

    void Fade(int id, float from, float to, float seconds, int easing = 0);
    void Sparkle(cSparkleInfo& record);

    bool m_busy = false;
    // The arrow pick-up was enabled when a dry shot began; kept for the visit.
    bool m_arrowPickUpWasOn = false;
    int m_followingA = kFirstLeftLight;
    std::array<Vec2, 9> m_home{};
    std::array<Vec2, 9> m_slidAway{};
    std::array<Vec2, kFlightPoints> m_flight{};
    cMeshRipple m_ballRipple;
    cSparkleInfo m_crescentSparkle;
    cSparkleInfo m_arrowSparkle;
    cSparkleInfo m_slotSparkle;
};
