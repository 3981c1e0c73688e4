#pragma once
#include "Engine/dev/video/cVideo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenes/scene06/cScene6CrystalFirefly.h"
#include "game/scenes/scene06/cScene6MossWave.h"

#include <initializer_list>
#include <vector>

class cHotlink;
class cWindow;

// Scene 6, the dark forest: a black foreground hides everything until the bottle of
// fireflies is opened on it; then the way to scene 7, the cart stuck in the mud (rope, hook,
// pulling it out), its cover with the machete, barrel and net, the bag and the chest that
// leads to the puzzle of scene 55. Moss, branches, crystal glows, light rays and crystal
// fireflies keep it moving.
class cScene6 : public cHandBuiltScene {
public:
    using CrystalFirefly = cScene6CrystalFirefly;

    // Views (group 126900 + k).
    static constexpr int kForest = 0;
    static constexpr int kCartFront = 1;
    static constexpr int kCover = 2;
    static constexpr int kBag = 3;
    static constexpr int kChest = 4;

    // Private steps (126000 + k).
    enum : int {
        kLightUp = 0,
        kFigure0 = 1,
        kFigure1 = 2,
        kWayOn = 3,
        kDarkArea = 4,
        kCart = 5,
        kWheelWobble = 6,
        kPull = 7,
        kCartOut = 8,
        kRopeAttached = 9,
        kHookAttached = 10,
        kForestLit = 11,
        kRayIn = 12,
        kRayOut = 13,
        kOpenCartFront = 14,
        kOpenCover = 15,
        kOpenBag = 16,
        kOpenChest = 17,
        kCartFrontPress = 18,
        kHookOnRope = 19,
        kPullTight = 20,
        kHookMotion = 21,
        kRopeRingReady = 22,
        kEmblem = 23,
        kMachete = 24,
        kBarrel = 25,
        kNet = 26,
        kCoverBack = 27,
        kLatchLeft = 28,
        kLatchRight = 29,
        kCoverOpens = 30,
        kRope = 31,
        kSearchBag = 32,
        kIngot = 33,
        kBagBack = 34,
        kStucco = 35,
        kLidFades = 36,
        kPuzzleReady = 37,
        kPuzzleFades = 38,
        kMazeStoneReady = 39,
        kMazeStone = 40,
        kChestBack = 41,
        kShowText = 42,
        kStepCount = 43
    };

    // Inventory objects.
    static constexpr int kCapturedFireflies = 500097;
    static constexpr int kRopeItem = 500146;
    static constexpr int kHook = 500045;
    static constexpr int kEmblemItem = 500130;
    static constexpr int kStuccoItem = 500131;
    static constexpr int kMacheteItem = 500025;
    static constexpr int kBarrelItem = 500067;
    static constexpr int kNetItem = 500047;
    static constexpr int kGoldenIngot = 500080;
    static constexpr int kMazeStoneItem = 500050;

    // Bits of the scene record.
    static constexpr int kBitVisited = 0;
    static constexpr int kBitRopePulledTight = 1;
    static constexpr int kBitCartOut = 2;
    static constexpr int kBitBagSearchedThrice = 3;
    static constexpr int kBitBagSearchedOnce = 4;
    static constexpr int kBitBagSearchedTwice = 5;
    static constexpr int kBitChestOpened = 6;

    static constexpr int kWayDialogue = 5015;
    static constexpr int kCartDialogue = 5027;
    static constexpr int kMelody = 6000;

    // The bottle's fireflies: 37 in 10 clusters, windows 88-124.
    static constexpr int kBottleFireflyCount = 37;
    static constexpr int kFirstBottleFireflyId = 88;

    cScene6();
    ~cScene6() override;

    void Init() override;
    void Start() override;
    void Update() override;

    CrystalFirefly& GetBottleFirefly(int i) { return m_fireflies->bottle[static_cast<size_t>(i)]; }
    int GetBottleFireflyCount() const { return static_cast<int>(m_fireflies->bottle.size()); }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;

private:
    // The crystal fireflies of a visit: three above, four below and the bottle's.
    struct sFireflies {
        CrystalFirefly upper[3];
        CrystalFirefly lower[4];
        std::vector<CrystalFirefly> bottle;
    };

    void BuildForest();
    void BuildFireflies();
    void BuildCartFront();
    void BuildCover();
    void BuildBag();
    void BuildChest();
    void BuildForestAreas();
    void BuildDialogueVideos();

    // A window of the dark layer: without its picture once the forest is lit.
    cWindow* DarkLayerPicture(int id, const wchar_t* file, float px, float py, bool lit);
    // A close-up's entry in the forest: a click opens it (step), held objects may be dropped on it.
    sHotlinkEvents ZoomInto(int step) const;

    void Fade(int k, int id, float to, float seconds);
    void ScrollMist(int k);
    void OpenView(int k, bool consumeDrop);

    void LightForest();
    void FadeOutDarkness(bool instant);
    void ClickCart();
    void PullCart(int pull);
    void CartOut();
    void RopeAttached();
    void HookAttached();
    void PressCartFront();
    void PullRopeTight();
    void MoveHook(int step);
    void UseEmblem();
    void SearchBag();
    void UseStucco();
    void RefuseOnCart(const wchar_t* textKey);
    bool TieOnHeld(bool ropeUsed);
    void TakeFrom(int k, int item, int param, int mapMark);
    void CloseWhenFound(int k, std::initializer_list<int> items);
    void CheckCoverEmptied(int justTaken = -1);
    void ShowRopeTaken();
    void SetHintTable();

    void ReleaseFireflies();
    void RestoreFireflies();
    void SwayBranches(float t);
    void PulseCrystalGlows(float t);
    void RayFade(bool in, int index);

    cScene6MossWave* m_moss = nullptr;
    sFireflies* m_fireflies = nullptr;
    cVideo m_wayVideo;
    cVideo m_cartVideo;
    // Which of the two "need_firefly_pod" comments comes next.
    int m_podText = 0;
};
