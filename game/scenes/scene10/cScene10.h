#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/video/cVideo.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenes/scene10/cScene10Bug.h"

class cHotlink;
class cWindow;

// The flower garden: a huge flower whose closed bud grows into a blossom when it is watered,
// the fountain that fills the pitcher, a tree with a lump of tree sap (close-up), an amethyst,
// two hidden figures, swaying plants, drifting motes and mist, and a frog beside the way north
// that lets nobody pass until it has eaten the bug and fallen asleep. The back area leads to
// scene 8, the way north to scene 11.
class cScene10 : public cHandBuiltScene {
public:
    using Bug = cScene10Bug;

    static constexpr int kGarden = 0;
    static constexpr int kSapView = 1;

    // Private steps (ScenePrivateEvent(10, k)).
    enum : int {
        kIntro = 0,
        kIntroEnded = 1,
        kIntroPicture = 2,
        kWingFlicker = 3,
        kBlinkOpen = 4,
        kBlinkClose = 5,
        kJawOpen = 7,
        kChew = 8,
        kTongue = 9,
        kJawClosed = 10,
        kFrogGetsReady = 11,
        kStrikeBlossom = 12,
        kFrogClick = 13,
        kSleepBreath = 14,
        kBellyGlow = 15,
        kBugFlees = 16,
        kTongueAtBlossom = 17,
        kBugFades = 18,
        kFlowerClick = 19,
        kBudClick = 20,
        kBudGrows = 21,
        kBlossomSettles = 22,
        kWayNorth = 23,
        kFountainClick = 24,
        kAmethyst = 25,
        kTreeClick = 26,
        kSapClick = 27,
        kStuckBug = 28,
        kStuckBugFree = 29,
        kBackCheck = 30,
        kFigure9 = 31,
        kFigure10 = 32,
        kFrogOutline = 33,
        kCameraPath = 34,
        kCameraNext = 35,
        kCameraEnded = 36,
        kStepCount = 37
    };

    // Frog states.
    static constexpr int kFrogBusy = 0;
    static constexpr int kFrogReady = 1;
    static constexpr int kFrogStriking = 2;

    // Inventory objects.
    static constexpr int kAmethystItem = 500003;
    static constexpr int kPitcher = 500006;
    static constexpr int kGrowingWater = 500007;
    static constexpr int kKnife = 500008;
    static constexpr int kTreeSap = 500017;
    static constexpr int kMushroom = 500038;

    static constexpr int kDialogue = 5039;
    static constexpr int kMelody = 10000;

    // Bits of the scene record.
    static constexpr int kBitGrown = 0;
    static constexpr int kBitAsleep = 1;
    static constexpr int kBitSapCut = 2;
    static constexpr int kBitBugFreed = 3;
    static constexpr int kBitIntro = 4;

    cScene10();
    ~cScene10() override;

    void Init() override;
    void Start() override;
    void Update() override;

    Bug& GetBug() { return m_bug; }
    int GetFrogState() const { return m_frogState; }
    int GetMissedStrikes() const { return m_missedStrikes; }
    bool IsFlowerGrown() const { return GetBit(kBitGrown); }
    float GetSceneTime() const { return m_clock.GetElapsed(); }

    // The frog strikes when it is ready; from a click it plays its own sound and the bug does
    // not flee.
    void FrogStrike(bool fromClick);

    // The bug stays on its first landing place while the intro runs.
    bool IsBugHeld() const { return m_bugHeld; }
    void HoldBug(bool on) { m_bugHeld = on; }
    // The strike zone (world units): the frog strikes at a bug whose centre lies inside.
    static bool InStrikeZone(const Vec2& point);

    // A keyframe of the intro camera: the wait before moving to it, its value (pixel offset
    // x, y and zoom; null ends the path) and how long the move to it takes.
    struct sKey {
        float hold;
        const float* value;
        float transition;
    };

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void Fade(int k, int id, float from, float to, float seconds, int doneStep = -1, int easing = 0);
    void TurnJaw(float degrees, float seconds, int doneStep);
    cWindow* Picture(int k, int id, const wchar_t* file, float px, float py, bool linear = true);
    cWindow* FlowingWater(int id, const wchar_t* file, int px, int py, int w, int h);
    void SparkleAt(iGUIComponent* c, float px, float py, int layer);

    void BuildGarden();
    void BuildEmitters();
    void BuildSapView();
    void BuildHotlinks();
    void BuildIntroVideo();

    void PostIgnoreBox(const float* points, int count);
    void SetFrogOutline();
    void UseFountain();
    void UseBud();
    void GrowBud();
    void UseSap();
    void FreeStuckBug();
    void JawClosed();
    void TongueAtBlossom();
    void StrikeAtBlossom();
    void EndIntro();

    void CameraPath(void* data);
    void CameraNext();
    void CameraEnded();
    void UpdateCamera();

    int Step(int k) const { return GetPrivateEvent(k); }

    // The intro camera's path: where it is, where it goes next and where it stood last.
    struct sCamera {
        const sKey* current = nullptr;
        const sKey* next = nullptr;
        float last[3] = {-1.0f, -1.0f, -1.0f};
        float returnStart[3] = {0.0f, 0.0f, 1.0f};
        sKey returnPath[3] = {};
    };

    cTimer m_clock;
    cMeshRipple* m_ripple = nullptr;
    cSceneDust* m_motes = nullptr;
    cVideo m_video;
    Bug m_bug;
    int m_frogState = kFrogBusy;
    int m_missedStrikes = 0;
    bool m_bugHeld = false;
    sCamera m_camera;
    cEventTimer m_cameraTimer;
};
