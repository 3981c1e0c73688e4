#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "Engine/dev/vfx/cVFXBubble.h"
#include "game/scenekit/cHandBuiltScene.h"

#include <vector>

class cEmitterP;
class cLibtheoraPlayer;
class cMeshRipple;
class cSceneBuilder;
class cSceneDust;
class cSequencePlayer;

// Scene 7, the forest pool: steam that the mushroom spores clear, a bag close-up with the
// hook, a pool close-up where the pitcher takes shrink water, the magnet, a maze-stone part,
// two chess crystals and two collectible figures; blinking eyes, pulsing glows, swaying
// leaves, drifting fog and dust, and bubbles that boil while the steam lies on the pool.
class cScene7 : public cHandBuiltScene {
public:
    cScene7();
    ~cScene7() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // Record bits.
    enum : int {
        kBitSteamCleared = 0,
        kBitBagOpen = 1,
        kBitHookTaken = 2,
        kBitShrinkWater = 3,
        kBitMagnetCaught = 4,
        kBitMagnetTaken = 5, // set together with kBitMagnetCaught
        kBitSnailCrawled = 6, // the pool close-up was opened
        kBitBigCrystal = 7,
        kBitLittleCrystal = 8,
        kBitThemeHeard = 9,
        kBitFirstFigure = 10,
        kBitSecondFigure = 11,
    };

    static constexpr int kTheme = 7000;
    static constexpr int kAmbientEvent = 108075;
    static constexpr int kShadowDialogue = 3029;
    static constexpr int kLittleStoneDialogue = 3034;
    static constexpr int kBigStoneDialogue = 3035;
    static constexpr int kBubbles = 9;
    static constexpr int kPuffs = 20;
    static constexpr int kGlows = 57;

    enum eStep {
        kEyeOpen = 0,
        kEyeClose = 1,
        kBubbleGrow = 2,
        kBubbleTick = 3,
        kBubbleHide = 4,
        kOpenBag = 5,
        kBubbleBurst = 7,
        kBurstTick = 8,
        kBurstFade = 9,
        kBurstHide = 10,
        kBubbleFade = 11,
        kSteamClick = 12,
        kSteamClears = 13,
        kBagClick = 14,
        kHookTakeable = 15,
        kHookClick = 16,
        kPoolClick = 17,
        kMagnetClick = 18,
        kGlowDown = 20,
        kGlowUp = 21,
        kGlowFall = 22,
        kGlowRise = 23,
        kPuffBack = 25,
        kOpenPool = 26,
        kSweepEnd = 27,
        kSteamStops = 28,
        kCascadeStart = 31,
        kCascadeTick = 32,
        kShadow = 33,
        kTakeBigCrystal = 34,
        kTakeLittleCrystal = 35,
        kSignClick = 36,
        kForestClick = 37,
        kFigure1 = 38,
        kFigure2 = 39,
    };

    // Test hooks: the puffs free to be thrown, the shadow clip's length read by Start.
    int FreePuffCount() const { return static_cast<int>(m_freePuffs.size()); }
    float GetShadowDuration() const { return m_shadowDuration; }
    cLibtheoraPlayer* GetShadowPlayer() const { return m_shadow; }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    struct sPuff {
        cVFXBubble bubble;
        cVFXBubble fresh; // as made, active: a puff back from its last rise starts again from this
    };

    void BuildLocation();
    void BuildGlows();
    void BuildBubbles();
    // The location's steam and spore emitters, or the pool close-up's mist.
    void BuildEmitters(bool pool);
    void BuildBagCloseUp();
    void BuildPoolCloseUp();
    void AddLocationHotlinks();
    void CreatePuffs();
    void StartIdleAnimations();
    void StartSteam();
    void StartPoolPlayers();
    void SetUpHints();

    void ApplySteamCleared();
    void ShowOpenedBag(bool immediately);
    void ApplyHookTaken();
    void TakeShrinkWater();
    void ShowSparkle(cSparkleInfo& record);
    void SetEnabled(int k, int id, bool on);
    void SetVisible(int k, int id, bool on);
    cEmitterP* Emitter(int id);

    // The atmosphere's steps (param: the eye, glow or bubble number).
    void OnEye(bool open, int k);
    void OnGlow(int step, int k);
    void OnBubbleTick(int k);
    void OnBubbleBurst(int k);
    void OnBurstTick(int k);
    void OnPuffBack(void* data);
    void OnCascadeTick();

    float WaveGrow(int windowId);
    float WaveFade(int windowId);
    float ShineUp();
    float ShineDown();
    float SnailStretch();
    float SnailContract();

    cLibtheoraPlayer* m_littleStone = nullptr;
    cLibtheoraPlayer* m_bigStone = nullptr;
    cLibtheoraPlayer* m_shadow = nullptr;
    float m_shadowDuration = 0.0f;
    cSequencePlayer* m_shine = nullptr;
    cSequencePlayer* m_waveA = nullptr;
    cSequencePlayer* m_waveB = nullptr;
    cSequencePlayer* m_snail = nullptr;
    cMeshRipple* m_poolBottom = nullptr;
    cMeshRipple* m_poolSurface = nullptr;
    bool m_textToggle = false;
    std::vector<cVFXBubble*> m_freePuffs;
    std::vector<sPuff*> m_puffs;
    cSceneDust* m_dust = nullptr;
    cMeshRipple* m_waterBubbles = nullptr;
    cMeshRipple* m_reflection = nullptr;
    cEventTimer m_cascadeTimer;
    cEventTimer m_growth[kBubbles];
    cEventTimer m_burst[kBubbles];
    // A bubble's pop (fade, hide, burst) is on its way: its growth ticks post it only once.
    bool m_popPending[kBubbles] = {};

    cSceneBuilder* m_location = nullptr;
    cSceneBuilder* m_bag = nullptr;
    cSceneBuilder* m_pool = nullptr;

    cSparkleInfo m_poolSparkle;
    cSparkleInfo m_hookSparkle;
    cSparkleInfo m_magnetSparkle;
    cSparkleInfo m_poolZoomSparkle;
    cSparkleInfo m_bagZoomSparkle;
    cSparkleInfo m_bagSparkle;
    cSparkleInfo m_mazeStoneSparkle;
    cSparkleInfo m_bigCrystalSparkle;
    cSparkleInfo m_littleCrystalSparkle;
};
