#pragma once
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenes/scene21/cScene21Bug.h"

#include <array>

class cSceneBuilder;
class cVFXFloatingParticle;
class cWindow;

// The mill village: a river with a mill wheel, a bridge whose door is locked, a cart with a
// locked compartment, a magic barrier over the path to scene 27, swaying plants, dust, river
// glints, three wandering beetles and three hidden figures. The human figurine opens the
// bridge door and so the way to scene 22; the horse figurine opens the cart's compartment,
// which holds the wagon key beside a rune pebble. The back button leads to scene 20.
class cScene21 : public cHandBuiltScene {
public:
    using Bug = cScene21Bug;

    // Views: the location, the bridge door and the cart compartment.
    static constexpr int kLocation = 0;
    static constexpr int kDoor = 1;
    static constexpr int kCart = 2;

    // Private steps (ScenePrivateEvent(21, k)).
    enum : int {
        kBack = 0,
        kDoorClick = 1,
        kCartClick = 2,
        kLockClick = 3,
        kDoorUnlocked = 4,
        kEmblemTurn = 5,
        kDoorSwing = 6,
        kDoorWay = 7,
        kDoorOpen = 8,
        kLightUp = 9,
        kLightDown = 10,
        kSocketClick = 11,
        kKeyTaken = 12,
        kFigureInPlace = 13,
        kFigureClick = 14,
        kFigureTurn = 15,
        kFigureTurned = 16,
        kCompartmentOpen = 17,
        kCompartmentShown = 18,
        kBeetleEmerges = 19,
        kBeetleFlees = 20,
        kBeetleCrawled = 21,
        kBeetleFades = 22,
        kPebbleTaken = 23,
        kMillWheel = 24,
        kBarrierDust = 25,
        kFirstLightning = 26, // to 30
        kSunLight = 31,
        kVillageClick = 32,
        kLockRattle = 33,
        kFirstFigure = 34, // to 36
        kWidenExits = 37,
    };
    // The village's recurring sound (not of the private block).
    static constexpr int kAmbientEvent = 108079;

    // Inventory objects.
    static constexpr int kHumanFigurine = 500093;
    static constexpr int kHorseFigurine = 500094;
    static constexpr int kWagonKey = 500095;
    static constexpr int kRunePebble = 500171;

    // Bits of the scene record.
    static constexpr int kBitDoorOpen = 0;
    static constexpr int kBitHorsePlaced = 1;
    static constexpr int kBitCompartmentOpen = 2;
    static constexpr int kBitKeyTaken = 3;
    static constexpr int kBitPebbleTaken = 4;
    static constexpr int kBitFigure1 = 5;

    // Map interests.
    static constexpr int kInterestDoor = 0;
    static constexpr int kInterestCart = 1;

    // Components named by the tests and the play-through.
    static constexpr int kDoorSpot = 803;
    static constexpr int kCartSpot = 804;
    static constexpr int kLockSpot = 805;
    static constexpr int kSocketSpot = 806;
    static constexpr int kFigureSpot = 807;
    static constexpr int kVillageSpot = 808;
    static constexpr int kBeetle = 408;
    static constexpr int kGlintCount = 45;
    static constexpr int kFirstGlintCarrier = 141;
    static constexpr int kFirstGlint = 1142;
    static constexpr int kBugCount = 3;

    // The cart beetle: it crawls out on the first opening of the compartment and flees from
    // the pointer once. Kept for the run, never saved, whatever profile plays.
    struct sCartBeetle {
        bool emerged = false;
        bool fled = false;
    };

    // How a river glint looks at a time: bob (world units up), alpha and square size.
    struct sGlint {
        float bob = 0.0f;
        float alpha = 0.0f;
        float size = 0.0f;
    };
    static sGlint GlintAt(int index, float t);
    // The glint amplitude: 1.5 logical pixels in world units.
    static float GlintAmplitude();

    cScene21();
    ~cScene21() override;

    void Init() override;
    void Start() override;
    void Update() override;

    static sCartBeetle& CartBeetle();
    // The cart beetle as a new run finds it.
    static void ForgetCartBeetle() { CartBeetle() = {}; }

    bool IsLockRattling() const { return m_lockRattle; }
    bool AreLampsLit() const { return m_lampsLit; }
    bool IsBeetleBusy() const { return m_beetleBusy; }
    Bug* GetBug(int i) const { return i >= 0 && i < kBugCount ? m_bugs[static_cast<size_t>(i)] : nullptr; }
    cVFXFloatingParticle* GetGlintCarrier(int i) const
    {
        return i >= 0 && i < kGlintCount ? m_glintCarriers[static_cast<size_t>(i)] : nullptr;
    }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void SetHintRows();
    // Building (Init).
    void BuildLocation();
    void BuildGlints(cSceneBuilder* b);
    void BuildBugs();
    void BuildDoor();
    void BuildDoorEmitter(int id, const Vec2& startSize, const Vec2& endSize, const Vec2& velocityMin,
                          const Vec2& velocityMax, int rate, int burst, float alpha);
    void BuildCart();
    void BuildDust();
    // The hit quads of the exits to scene 22 by bit 5.
    void ShapeExits();

    // Start.
    void StartSways();

    // The bridge door.
    void OpenDoorCloseUp();
    void RattleLock();
    void LockRattleStep(int step);
    void TurnEmblem();
    void SwingDoor();
    void OpenDoorWay();
    void ShowDoorOpen();
    void PulseLight(float to, int next);

    // The cart.
    void OpenCart();
    void ShowFigureInPlace();
    void TurnFigure();
    void SlideLock();
    void FadeClosedLid();
    void ShowCompartment();
    void ShowCompartmentOpen();
    void TakeFromCompartment(int bit, int otherBit, int item, void* data, int param);
    void BeetleEmerges();
    void BeetleFlees();
    void StopBeetleLoop();
    void TestBeetleHover();

    // Ambience.
    void PlayAmbientSound();
    void TurnMillWheel();
    void TurnBarrierDust();
    void FlashLightning(int index);
    void StepSunLight(int param);
    void UpdateGlints(float t);
    void FlickerLamp(float t);

    void Sparkle(cSparkleInfo& record, int k, int id, float x, float y);
    void PostSparkle(cSparkleInfo& record);
    void Fade(int k, int id, float to, float seconds, int easing = 0, int doneStep = -1);
    void ShowFadingIn(int k, int id, float seconds);

    std::array<cSceneBuilder*, 3> m_builders{};
    cMeshRipple* m_ripple = nullptr;
    std::array<Bug*, kBugCount> m_bugs{};
    std::array<cVFXFloatingParticle*, kGlintCount> m_glintCarriers{};
    std::array<cWindow*, kGlintCount> m_glints{};
    iGUIComponent* m_flicker = nullptr;

    cSparkleInfo m_figureSparkle{};
    cSparkleInfo m_keySparkle{};
    cSparkleInfo m_lockSparkle{};
    cSparkleInfo m_socketSparkle{};
    cSparkleInfo m_doorSparkle{};
    cSparkleInfo m_cartSparkle{};
    cSparkleInfo m_pebbleSparkle{};

    bool m_lockRattle = false;
    bool m_lampsLit = false;
    bool m_beetleBusy = false;
};
