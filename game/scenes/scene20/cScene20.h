#pragma once
#include "Engine/dev/gui/cGridFalloff.h"
#include "Engine/dev/gui/cMeshGrid16.h"
#include "Engine/dev/video/cVideo.h"
#include "Engine/dev/vfx/cFloatingParticleArray.h"
#include "game/scenekit/Ragdoll.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>
#include <cstdint>

class cMeshRipple;

// The gryphon nest: a tree hung with ribbons behind an energy shield, a cabin leading to the
// cable car (scene 70) and a nest whose egg hatches under a wool scarf. The baby eats the worms,
// grows and flies away; the key lies in the nest. Back to scene 19, on to scene 21.
// Components of the main group come through the kit's cache, GetSceneComponent (cScene20Map).
class cScene20 : public cHandBuiltScene {
public:
    static constexpr int kLocation = 0;
    static constexpr int kCloseUp = 1;

    // Private steps (ScenePrivateEvent(20, k)).
    enum : int {
        kIntro = 0,
        kSay = 1,
        kOpenNest = 2,
        kEggClick = 3,
        kCracks = 4,
        kCrack = 5,
        kHatch = 6,
        kBabyClick = 7,
        kWormFades = 8,
        kCloseWhenDone = 9,
        kIdle = 10,
        kBeakOpen = 11,
        kEyesOpen = 12,
        kBeakClose = 13,
        kTilt = 14,
        kUntilt = 15,
        kChew = 16,
        kWingTwitch = 17,
        kSettle = 18,
        kBlink = 19,
        kBlinkEnd = 20,
        kDepart = 21,
        kFlyAway = 22,
        kFlown = 23,
        kLightning = 24,
        kFlash = 25,
        kFlashEnd = 26,
        kFigure10 = 27,
        kFigure11 = 28,
        kFigure1 = 29,
        kKeyClick = 30,
    };

    // Inventory objects.
    static constexpr int kKey = 500104;
    static constexpr int kScarf = 500135;
    static constexpr int kWorms = 500086;
    static constexpr int kGearPartA = 500159;
    static constexpr int kGearPartB = 500161;
    static constexpr int kGearPartC = 500162;

    static constexpr int kIntroDialogue = 5031;
    static constexpr int kGrownDialogue = 5032;
    static constexpr int kEggDialogue = 5033;

    // Bits of the scene record.
    static constexpr int kBitIntro = 0;
    static constexpr int kBitGrownSaid = 1;
    static constexpr int kBitEggSaid = 2;
    static constexpr int kBitFed = 4;
    static constexpr int kBitFlown = 5;

    // The griffon was fed from the can of worms: it may fly on to the rock garden.
    static bool WasGriffonFed() { return SceneRecordBit(20, kBitFed); }
    // The griffon has left the nest.
    static bool HasGriffonFlown() { return SceneRecordBit(20, kBitFlown); }

    // The baby's hit rectangle in the close-up, logical pixels (cScene20Rect).
    static constexpr std::array<int, 4> kBabyRect = {136, 114, 889, 613};

    // The tree: ten segments of trunk, branches and ribbons that sway together.
    class Tree : public Ragdoll {
    public:
        // The pose at the scene time t (seconds).
        void Animate(float t);
        void Update(float seconds) override { Animate(seconds); }
        // The tree never swings to a pose, so no callback of its own comes.
        void OnCallback(int) override {}
        float GetAngle(int segment) const { return m_angles[static_cast<size_t>(segment)]; }

    private:
        std::array<float, 10> m_angles{};
    };

    // A float carried in an event's param, as its bit pattern.
    static int FloatToParam(float value);
    static float ParamToFloat(int param);

    cScene20();
    ~cScene20() override;

    void Init() override;
    void Start() override;
    void Update() override;

    Tree& GetTree() { return m_tree; }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void SetHintRows();
    void SetUpDust();
    void BuildLocation();
    void BuildCloseUp();
    void BuildHotlinks();
    void BuildDialogues();

    void Say(const wchar_t* avatar, int dialogueId);
    void OpenNest();
    void LayScarf();
    void EggWithoutScarf();
    void Hatch();
    void ShowHatched();
    void Feed();
    void Settle();
    void Idle();
    void CloseUpClosed();
    void Depart(float fadeSeconds);
    void FlyAway();
    void Lightning(int i);
    void Flash(int i);

    void Fade(int k, int id, float from, float to, float seconds, int easing = 0);
    // From the current alpha.
    void FadeTo(int k, int id, float to, float seconds);
    void Rotate(int k, int id, float fromDegrees, float toDegrees, float seconds, int px, int py, int easing);
    void ShowList(const int* ids, int count, bool on);

    void UpdateScarfWave(float t);
    void UpdateAura(float t);

    Tree m_tree;
    std::array<cMeshRipple*, 4> m_ripples{};
    cVideo m_videos[3];
    // The first set stays empty; the other two drift from the right.
    sFloatingParticleIds m_dustIds;
    cFloatingParticleArray m_dust[3];
    cMeshGrid16 m_scarfGrid;
    cGridFalloff m_scarfFalloff{10.0f};
    Vec2 m_auraBase{};
    bool m_departing = false;
};
