#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gui/cBezierCurve.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cLayerShake.h"
#include "game/scenekit/cOrbitJitter.h"

#include <array>
#include <optional>

class cLibtheoraPlayer;
class cSceneBuilder;

// The gnome's cave: a lava stream, glowing mushrooms, candles and three pulsing shafts of
// light. The gnome talks and hands over the sweet syrup, a recipe page flies to the floor, a
// bomb put together in the barrel niche blows away the boulders before the way to scene 20,
// the gargoyle gives up a golden heart and a golden sign once its scepter is whole, and a
// magnet pulls a rivet part out of the well. The back button leads to scene 18; the
// four-seasons puzzle (scene 66) opens from the right.
class cScene19 : public cHandBuiltScene {
public:
    // Views: the location and its three close-ups.
    static constexpr int kLocation = 0;
    static constexpr int kWell = 1;
    static constexpr int kNiche = 2;
    static constexpr int kGargoyle = 3;

    // Private steps (ScenePrivateEvent(19, k)).
    enum : int {
        kBack = 0,
        kFirstTalkDone = 1,
        kTalkDone = 2,
        kPulseUp = 3,
        kPulseDown = 4,
        kPulseToFull = 5,
        kPulseToLow = 6,
        kWellClick = 7,
        kNicheClick = 8,
        kGargoyleClick = 9,
        kScepterUse = 10,
        kEyesOut = 11,
        kWingsTurn = 12,
        kArmShakeOn = 13,
        kArmShakeOff = 14,
        kLeftTrembleOn = 15,
        kLeftTrembleOff = 16,
        kRightTrembleOn = 17,
        kRightTrembleOff = 18,
        kArmDown = 19,
        kSignTaken = 20,
        kHeartTaken = 21,
        kNicheUse = 22,
        kCameraIn = 23,
        kCameraInTick = 24,
        kTrembleStart = 25,
        kArmDone = 26,
        kGnomeFade = 27,
        kBlast = 28,
        kCameraOut = 29,
        kCameraOutTick = 30,
        kExitOpen = 31,
        kRopeUse = 32,
        kPartTilt = 33,
        kPartJump = 34,
        kRideUp = 35,
        kPartTaken = 36,
        kBodyTremble = 37,
        kSecondTalk = 38,
        kRecipeTaken = 39,
        kStarterPress = 40,
        kStarterGlow = 41,
        kStarterReady = 42,
        kChargeVideo = 43,
        kRecipeFlight = 44,
        kRecipeRest = 45,
        kGnomeClick = 46,
        kRecipeGlow = 47,
        kFigure1 = 48,
        kFigure2 = 49,
        kFigure3 = 50,
        kBlink = 51,
        kBarrelStands = 52,
        kWireLaid = 53,
    };

    // Inventory objects.
    static constexpr int kMagnet = 500043;
    static constexpr int kSunSymbol = 500049;
    static constexpr int kWire = 500051;
    static constexpr int kSyrup = 500058;
    static constexpr int kMazeStone = 500059;
    static constexpr int kHandle = 500061;
    static constexpr int kBall = 500062;
    static constexpr int kHeart = 500063;
    static constexpr int kDetonator = 500065;
    static constexpr int kBarrel = 500067;
    static constexpr int kRivet = 500068;
    static constexpr int kSign = 500079;

    // Bits of the scene record.
    static constexpr int kBitSecondTalk = 0;
    static constexpr int kBitVisited = 1;
    static constexpr int kBitHandle = 2;
    static constexpr int kBitBall = 3;
    static constexpr int kBitHeart = 4;
    static constexpr int kBitSign = 5;
    static constexpr int kBitDetonator = 6;
    static constexpr int kBitWire = 7;
    static constexpr int kBitBarrel = 8;
    static constexpr int kBitBlown = 9;
    static constexpr int kBitMagnet = 10;
    static constexpr int kBitRivet = 11;
    static constexpr int kBitRecipeTaken = 12;
    static constexpr int kBitRecipePlaced = 13;
    static constexpr int kBitFigure2 = 14;

    // Map interests of the record.
    static constexpr int kInterestGargoyle = 1;
    static constexpr int kInterestNiche = 2;
    static constexpr int kInterestWell = 3;

    // Dialogues (and their video windows).
    static constexpr int kFirstTalk = 3047;
    static constexpr int kSecondTalkDialogue = 3048;
    static constexpr int kIdle = 3049;
    static constexpr int kCharge1 = 3050;
    static constexpr int kCharge2 = 3059;
    static constexpr int kCharge3 = 3060;

    static constexpr int kMelody = 19000;
    // The layers the blast's camera moves and the layer the gargoyle's arm shivers on.
    static constexpr int kCaveLayer = 11000;
    static constexpr int kArmLayer = 1;
    // The sequence time of the gargoyle's arm.
    static constexpr float kSequenceSeconds = 2.5f;

    cScene19();
    ~cScene19() override;

    void Init() override;
    void Start() override;
    void Update() override;

    const cLayerShake& GetShake() const { return m_shake; }
    bool IsArmShaking() const { return m_armShaking; }
    bool IsLeftWingTrembling() const { return m_leftTrembling; }
    bool IsRightWingTrembling() const { return m_rightTrembling; }
    bool IsSyrupPending() const { return m_syrupPending; }
    bool IsWellOpen() const { return m_wellOpen; }
    bool IsCameraRunning() const { return m_camera.IsRunning(); }
    bool IsTrembleRunning() const { return m_tremble.IsRunning(); }
    // The flicker's light level at the clock's seconds, capped at 1.
    static float FlickerLevel(float t);

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void SetHintRows();
    // Building (Init).
    void BuildLocation();
    void BuildSporeSparkles(cSceneBuilder* b);
    void BuildGnome(cSceneBuilder* b);
    void BuildWell();
    void BuildNiche();
    void BuildGargoyle();
    cLibtheoraPlayer* AddSceneVideo(cSceneBuilder* b, int id, const wchar_t* sound, const wchar_t* clip,
                                    const wchar_t* texture, Vec2 at, bool alpha);

    // Start.
    void RestoreCloseUps();
    void StartGnome();

    // Update.
    void Flicker();
    void UpdateGargoyle();

    // The location.
    void Pulse(int k, int p);
    void FadeWindow(int k, int id, float from, float to, float seconds, int easing);
    void RecipeFlight(int p);
    void RecipeRest(int p);
    void PressStarter();
    void CameraStep(float from, float to);
    void Blast();
    void PlayCharge(int window);
    void GnomeFade(int param);
    void Blink();

    // The close-ups.
    void UseRope();
    void RideUp();
    void UseNiche();
    // The sparkle's window and point moved, the spot enabled, the window pulsed and sparkled.
    void MoveSparkle(cSparkleInfo& sparkle, const Vec2& point, int view, int spot);
    void MoveNicheSparkle(const Vec2& point);
    void UseScepter();
    void ApplyHandleState();
    void StartBallSequence();
    void ArmDown();
    void TurnWings();
    void RestoreBallState();
    void TakeFromGargoyle(int bit, int otherBit, void* data, int param);
    void BodyTremble();

    void Sparkle(cSparkleInfo& record, int k, int id, float x, float y);
    void PostSparkle(cSparkleInfo& record);
    void TurnArm(float from, float to, float seconds, int easing);
    bool Found(int item) const { return IsItemFound(item); }
    bool Used(int item) const { return IsItemUsed(item); }
    bool InBag(int item) const { return Found(item) && !Used(item); }

    std::array<cSceneBuilder*, 4> m_builders{};
    cMeshRipple m_lava;
    cTimer m_flicker;
    cEventTimer m_tremble;
    cEventTimer m_camera;
    cBezierCurve m_recipePath;
    cLayerShake m_shake;
    std::optional<cOrbitJitter> m_rightJitter;
    std::optional<cOrbitJitter> m_leftJitter;
    std::optional<cOrbitJitter> m_bodyJitter;

    cSparkleInfo m_starterSparkle{};
    cSparkleInfo m_recipeSparkle{};
    cSparkleInfo m_wellSparkle{};
    cSparkleInfo m_nicheSparkle{};
    cSparkleInfo m_gargoyleSparkle{};
    cSparkleInfo m_puzzleSparkle{};
    cSparkleInfo m_rivetSparkle{};
    cSparkleInfo m_ropeSparkle{};
    cSparkleInfo m_nicheSpotSparkle{};
    cSparkleInfo m_heartSparkle{};
    cSparkleInfo m_signSparkle{};
    cSparkleInfo m_scepterSparkle{};

    iGUIComponent* m_recipe = nullptr;
    Vec2 m_magnetRest{};
    Vec2 m_eyesOffset{};
    Vec2 m_eyesLightOffset{};
    bool m_syrupPending = false;
    bool m_wellOpen = false;
    bool m_armShaking = false;
    bool m_leftTrembling = false;
    bool m_rightTrembling = false;
};
