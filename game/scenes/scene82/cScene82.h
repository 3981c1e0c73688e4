#pragma once
#include "Engine/dev/gui/cMeshGrid16.h"
#include "Engine/dev/video/cVideo.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenes/scene83/cScene83.h"

#include <array>

class cMeshRipple;

// The gnome village gate: once the gnome has come (scene 81) he talks and opens the gate to
// scene 83. A blanket lies in the snow; the lamp close-up gives the shovel and, for the bird
// figurine, the lever; the wheel close-up lets the rope ladder down, the way to scene 85.
class cScene82 : public cHandBuiltScene {
public:
    static constexpr int kLocation = 0;
    static constexpr int kLamp = 1;
    static constexpr int kWheel = 2;

    enum : int {
        kTalkStarts = 0,
        kGateOpens = 1,
        kFigure1Click = 3,
        kFigure2Click = 4,
        kFigure3Click = 5,
        kBlanketClick = 6,
        kLampZoomClick = 7,
        kWheelZoomClick = 8,
        kBirdIdle = 9,
        kBirdHop = 10,
        kBirdTurn = 11,
        kBirdBack = 12,
        kShovelEnter = 13,
        kShovelLeave = 14,
        kShovelClick = 15,
        kSlotClick = 16,
        kRodsFlash = 17,
        kRodsSink = 18,
        kLidOpens = 19,
        kLeverClick = 20,
        kCloseCheck = 21,
        kLadderSpotClick = 22,
        kWheelClick = 23,
        kWheelTurn = 24,
        kLadderFades = 25,
        kWayTo85Open = 26,
        kGateClick = 27,
        kGnomeClick = 28,
    };

    static constexpr int kBlanket = 500202;
    static constexpr int kShovel = 500200;
    static constexpr int kBirdFigurine = 500180;
    static constexpr int kLever = 500199;
    static constexpr int kRopeLadder = 500193;

    static constexpr int kBitTalked = 0;      // the first talk has begun; the gate is open
    static constexpr int kBitLadderDown = 1;  // read by scene 81

    static constexpr int kIdleDialogue = 5104;
    static constexpr int kTalkDialogue = 5105;
    static constexpr int kTheme = 82000;

    static constexpr int kGotoScene83 = 107691;
    static constexpr int kGotoScene85 = 107697;
    static constexpr int kGotoScene81 = 107685;

    // Location components the logic uses.
    static constexpr int kGateClosed = 11;
    static constexpr int kGateOpenL = 13;
    static constexpr int kGateOpenR = 14;
    static constexpr int kChestOpen = 29;
    static constexpr int kGnomeBody = 38;
    static constexpr int kBlanketPicture = 47;
    static constexpr int kLampSpot = 0;
    static constexpr int kWheelSpot = 1;
    static constexpr int kGateSpot = 2;
    static constexpr int kExit85Spot = 3;
    static constexpr int kGnomeSpot = 4;

    // Lamp close-up.
    static constexpr int kRods = 1068;
    static constexpr int kRodsFlashPicture = 1069;
    static constexpr int kFigurineIn = 1066;
    static constexpr int kLidClosed = 1070;
    static constexpr int kLidOpen = 1067;
    static constexpr int kLeverPicture = 1065;
    static constexpr int kLeverGlow = 1064;
    static constexpr int kShovelPicture = 1075;
    static constexpr int kSlot = 1049;

    // Wheel close-up.
    static constexpr int kWheelAnim = 1092;
    static constexpr int kLadderAnim = 1093;
    static constexpr int kLadderIn = 1096;
    static constexpr int kLadderSpot = 1076;
    static constexpr int kWheelHotspot = 1077;
    static constexpr int kWayTo85 = 1078;
    static constexpr int kWheelBack = 1079;
    static constexpr int kVinesLeft = 1080;
    static constexpr int kVinesRight = 1081;

    // Emitters: the lamp's sparkles and motes, the wheel's motes.
    static constexpr int kLampSparkles = 1053;
    static constexpr int kLampMotes = 1054;
    static constexpr int kWheelMotes = 1097;

    // The first talk's theme is registered only before the first visit to scene 83.
    bool ThemeRegistered() const { return !cScene83::WasRemarkMade(); }

    // Read by scene 81: the rope ladder hangs down.
    static bool IsLadderDown();

    cScene82();

    void Init() override;
    void Start() override;
    void Update() override;

    int GetHoveredPickUp() const;
    using cHandBuiltScene::IsInputLocked;

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnHintRequest() override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void BuildLocation();
    void BuildLampCloseUp();
    void BuildWheelCloseUp();
    void BuildLocationSpots();
    void BuildVideos();
    void RestoreLamp();
    void RestoreWheel();
    void OpenGate(bool now);
    void SetHintRows();
    void DropHeldItemDrop();
    void BirdStep(int k, int bird);
    void WaveVines(float t);

    FloatingParticleSets m_snow;
    // The pick-up under the pointer (-1: none).
    int m_hoveredPickUp = -1;
    cMeshRipple* m_canopy = nullptr;
    cMeshRipple* m_ropes[2] = {nullptr, nullptr};
    std::array<cMeshGrid16, 2> m_vines; // rest shapes of 1080 and 1081
    cVideo m_idleVideo;
    cVideo m_talkVideo;
};
