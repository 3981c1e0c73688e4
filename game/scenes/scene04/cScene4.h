#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/video/cVideo.h"
#include "game/scenekit/cDialogueIntro.h"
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
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    Jellyfish& GetJellyfish(int i) { return m_jellyfish[i]; }
    bool IsRinging(int bell) const { return m_ringing[bell + 1]; }
    bool IsRingInProgress() const { return m_ringInProgress; }
    const cTimer& GetLeafTimer() const { return m_leafTimer; }
    // The seconds of the clock that drives the swings, glows and jellyfish (run-wide).
    static float EffectsTime();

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
    cWindow* Picture(int k, int id, const wchar_t* file, float px, float py, unsigned flags = 0);
    void SetInputBlocked(bool blocked);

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
    void TakeDenBell(void* data, int param);
    void Blink(int window);
    void RayStep(int window, bool toBright);
    void TakeTopaz(void* data, int param);
    void CutMushroom(void* data, int param);
    void EarsUp(bool slow);
    void EarsDown(bool slow);
    void TurnEar(int k);
    void AnswerHintRequest();

    void SwingBells(float t);
    void ShakeLeaves(float t);

    cVideo m_fog[4];
    cVideo m_dialogue;
    Jellyfish m_jellyfish[kJellyfishCount];
    cDialogueIntro m_intro;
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
    // This scene holds the mouse off (first-visit line, a ring) and owes it back.
    bool m_inputBlocked = false;
};
