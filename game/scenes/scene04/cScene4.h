#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/video/cVideo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenes/scene04/cScene4Jellyfish.h"

class cHotlink;
class cWindow;

// The foggy forest: four bell poles whose hooks take the bells one after another, each hung
// bell clearing its part of the fog bank and ringing to thin the rest for a moment; the
// foreground bell that rings from the start; the ferret's den (close-up) where the ferret
// fetches a bell from behind the leaves; the topaz, the glowing mushroom cut with the knife,
// three hidden figures, four drifting jellyfish and the flickering light rays. When the fourth
// bell hangs the fog is gone and the ways to scenes 5 and 6 open.
class cScene4 : public cHandBuiltScene {
public:
    using Jellyfish = cScene4Jellyfish;

    static constexpr int kMain = 0;
    static constexpr int kDen = 1;

    // Private steps, 124000 + k.
    enum : int {
        kOpening = 0,
        kOpenDen = 1,
        kBlink = 2,
        kBlinkShow = 3,
        kBlinkHide = 4,
        kEarTurn = 5,
        kFerretUse = 6,
        kFerretDive = 7,
        kFerretBack = 8,
        kDenBellEnable = 9,
        kDenBellFade = 10,
        kDenBellTake = 11,
        kDenClose = 12,
        kGlintIn = 13,
        kGlintOut = 14,
        kHookHover = 15,
        kHookClick = 16,
        kRingable = 17,
        kBellHover = 18,
        kBellRing = 19,
        kRingGlintOut = 20,
        kRingWaveEnd = 21,
        kFogThin = 22,
        kFogBack = 23,
        kTopazTake = 24,
        kMushroomCut = 25,
        kRayStart = 26,
        kRayBright = 27,
        kRayDark = 28,
        kFogHover = 29,
        kFogClick = 30,
        kSoundSet = 31,
        kShowText = 32,
        kEnableComponent = 33,
        kClearClicked = 34,
        kClearHovered = 35,
        kFigureRight = 36,
        kFigureLeft = 37,
        kFigureMiddle = 38,
    };

    // Bits of the scene record; bit kBitFirstHook + k is set while a bell hangs on hook k.
    static constexpr int kBitOpeningHeard = 0;
    static constexpr int kBitEarsUp = 1;
    static constexpr int kBitRungOnce = 2;
    static constexpr int kBitFerretSent = 3;
    static constexpr int kBitDenBellTaken = 4;
    static constexpr int kBitFirstHook = 5;
    static constexpr int kBitSecondHook = 6;
    static constexpr int kBitLastHook = 8;

    static constexpr int kFirstBell = 500011; // bells 500011-500014
    static constexpr int kDenBell = 500012;
    static constexpr int kFerret = 500016;
    static constexpr int kTopaz = 500005;
    static constexpr int kMushroom = 500038;
    static constexpr int kKnife = 500008;
    static constexpr int kTreeSap = 500017;
    static constexpr int kJellyfishCount = 4;

    cScene4();
    ~cScene4() override;

    void Init() override;
    void Start() override;
    void Update() override;

    Jellyfish& GetJellyfish(int i) { return *m_jellyfish[i]; }
    bool IsRinging(int bell) const { return m_ringing[bell + 1]; }
    bool IsRingInProgress() const { return m_ringInProgress; }
    const cTimer& GetLeafTimer() const { return m_leafTimer; }
    // The seconds of the clock that drives the swings, glows and jellyfish (run-wide).
    float EffectsTime() const { return m_effectsClock.GetElapsed(); }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    // One ear of the two cubs: its window in the den, the pivot it turns about, where it stands
    // and where the next turn takes it.
    struct sEar {
        int window;
        Vec2 pivot;
        float angle;
        float target;
        float duration;
    };

    iGUIComponent* W(int id) const { return FindComponent(0, id); }
    iGUIComponent* D(int id) const { return FindComponent(1, id); }

    struct sBell;
    static const sBell kBells[4];

    void AddBell(const sBell& bell);
    void BuildLocation();
    void BuildFogVideo(int n, int px, int py);
    void BuildBells();
    void BuildHotspots();
    void BuildDen();
    void BuildExits();
    void BuildDialogue();

    void RestoreHooks();
    void OpenWays();
    int FirstFreeHook() const;

    void HangBell(void* data);
    void MakeRingable(int k);
    void Ring(void* data);
    // firstRing: the ring that asks is the first of the game.
    void FogAnswersRing(bool firstRing);
    void FogReturns(int window);
    void Glint(int bell, bool in);
    void ClickFog();
    void OpenDen();
    void SendFerret();
    void FerretDives();
    void FerretReturns();
    void TakeDenBell(int param);
    void Blink(int window);
    void RayStep(int window, bool toBright);
    void CutMushroom();
    void EarsUp(bool slow);
    void EarsDown(bool slow);
    void TurnEar(int k);
    void SetHintTable();

    void SwingBells(float t);
    void ShakeLeaves(float t);

    cVideo m_fog[4];
    cVideo m_dialogue;
    // Made for every visit.
    Jellyfish* m_jellyfish[kJellyfishCount] = {};
    // Started by the first Update and kept for the run.
    cTimer m_effectsClock;
    cTimer m_leafTimer;
    Vec2 m_ferretCentre;
    bool m_earsUp = false;
    // Index bell + 1: the foreground bell (-1) first, then hooks 0-3.
    bool m_ringing[5] = {};
    Vec2 m_domeSize[5] = {};
    sEar m_ears[4] = {};
    bool m_ringInProgress = false;
    int m_fogText = 0;
    bool m_bellClicked = false;
    bool m_bellHovered = false;
};
