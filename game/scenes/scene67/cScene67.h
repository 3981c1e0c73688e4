#pragma once
#include "Engine/dev/video/cVideo.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cHandBuiltScene.h"

#include <array>

// The golem location: a forest clearing under a drifting sky where a stone golem stands with a
// hole in its chest. The stone slab from scene 1 goes into the hole in the golem's close-up;
// the golem wakes (runes, shaking ground, falling dust, its voice, a cracking chest) and shows
// the ruby, which the player takes from the close-up. Exits lead to scenes 2 and 3, back to
// scene 1; two figures hide in the picture. The first arrival plays the smoke video and the
// theme and, in the tutorial mode, shows the travel map's tutorial step.
class cScene67 : public cHandBuiltScene {
public:
    // Views: the location and the golem's close-up.
    static constexpr int kLocation = 0;
    static constexpr int kCloseUp = 1;

    // Private steps (ScenePrivateEvent(67, k)).
    enum : int {
        kGolemClick = 1,
        kRaiseTree = 2,
        kArmFigures = 3,
        kInputBack = 4,
        kSocketClick = 5,
        kRubyClick = 6,
        kSlabGlow = 7,
        kRevealRuby = 8,
        kAwaken = 9,
        kShakeOn = 10,
        kShakeOff = 11,
        kShakeEnd = 12,
        kFigure3 = 13,
        kFigure17 = 14,
        kWritingIn = 15,
        kWritingDim = 16,
        kFlickerBurst = 17,
        kWritingShown = 18,
        kClosing = 19,
        kCloseUpRunesShown = 20,
        kCloseUpRunesOut = 21,
        kSmokeOn = 22,
        kSmokeOut = 23,
        kSmokeOff = 24,
        kGridIn = 25,
        kGridOut = 26,
        kEyeIn = 27,
        kEyeOut = 28,
        kFlickerTable = 29,
        kRunesShown = 30,
        kDustStreak = 31,
        kEyeTurn = 32,
        kGolemSpeaks = 33,
        kJawTable = 34,
        kJawOpen = 35,
        kJawClose = 36,
        kCrack = 37,
        kDebris = 38,
        kSparkBurst = 39,
        kSpark = 40,
        kGolemBack = 41,
    };
    static constexpr int kLastStep = kGolemBack;

    // Inventory objects.
    static constexpr int kSlab = 500028;
    static constexpr int kRuby = 500004;

    // Bits of the scene record and its map-interest bits.
    static constexpr int kBitIntroPlayed = 0;
    static constexpr int kBitAwake = 1;
    static constexpr int kInterestSlab = 0;
    static constexpr int kInterestRuby = 1;

    // Tutorial step 7 (the travel map): its done bit in tutbits and its show event.
    static constexpr int kTutorialDoneBit = 9;
    static constexpr int kTutorialShow = 108062;
    static constexpr float kTutorialCheckDelay = 3.0f;

    // Sounds, the golem's voice (a dialogue) and the theme.
    static constexpr int kSoundArrival = 190;
    static constexpr int kSoundSlab = 191;
    static constexpr int kSoundFlicker = 192;
    static constexpr int kSoundClosing = 193;
    static constexpr int kSoundAwake = 194;
    static constexpr int kVoice = 5005;
    static constexpr int kTheme = 67000;
    static constexpr int kAmbience = 105021;

    // Go-to events of the exits and the back target.
    static constexpr int kToScene1 = 110062;
    static constexpr int kToScene2 = 110064;
    static constexpr int kToScene3 = 110066;

    // Components of the location.
    static constexpr int kGolem = 0;
    static constexpr int kExitScene2 = 1;
    static constexpr int kExitScene3 = 2;
    static constexpr int kFigureWindow3 = 16;
    static constexpr int kFigureWindow17 = 18;
    static constexpr int kFist = 19;
    static constexpr int kJaw = 21;
    static constexpr int kEye = 54;
    static constexpr int kGrid = 55;
    static constexpr int kWriting = 56;
    static constexpr int kFirstMote = 57;
    static constexpr int kPlacedSlab = 1058;
    static constexpr int kCrackedSlab = 1059;
    static constexpr int kFirstDebris = 1060;
    static constexpr int kShakeCarrier = 1063;
    static constexpr int kFirstStreak = 1064;
    static constexpr int kFirstSpark = 1176;
    static constexpr int kSmokeVideo = 1277;
    static constexpr int kStreakCount = 9;
    static constexpr int kDebrisCount = 3;
    static constexpr int kSparkCount = 4;

    // Components of the close-up.
    static constexpr int kSocket = 1278;
    static constexpr int kCloseUpRuby = 1284;
    static constexpr int kRubyGlow = 1283;
    static constexpr int kCloseUpCracked = 1285;
    static constexpr int kCloseUpWhole = 1286;
    static constexpr int kCloseUpSlab = 1287;
    static constexpr int kCloseUpSlabGlow = 1288;
    static constexpr int kCloseUpRunes = 1289;
    static constexpr int kCloseUpSmoke = 1290;

    static constexpr float kShakeReach = 0.003f;

    // One timed post of a table: seconds after the table starts, the step and its param.
    struct sTimedStep {
        float delay;
        int step;
        int param;
    };
    // The awakening's 24 steps as delays after kAwaken (the running sums of its increments).
    static std::array<sTimedStep, 24> AwakeningTimeline();
    // The rune flicker's 92 rows (kRunesShown with 1 shown, 0 hidden) and the closing's 33
    // (kCloseUpRunesShown); each as delays after the first.
    static std::array<sTimedStep, 92> FlickerTable();
    static std::array<sTimedStep, 33> ClosingFlicker();
    // The closing flicker's whole length (0.79 s).
    static float ClosingSeconds();
    // The jaw's 13 moves: kJawOpen or kJawClose with the duration as a float param.
    static std::array<sTimedStep, 13> JawTable();

    cScene67();

    void Init() override;
    void Start() override;
    void Update() override;

    bool AreFiguresArmed() const { return m_figuresArmed; }
    bool IsShaking() const { return m_shaking; }
    const TutorialStepParams& GetTutorialRecord() const { return m_tutorialSteps[0]; }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    // Building (cScene67Build.cpp).
    void BuildLocation();
    void BuildStreaksAndRunes();
    void BuildSparks();
    void BuildCloseUp();
    void BuildSmokeVideo();
    void BuildExits();
    void FillTutorialStep();

    // The location (cScene67.cpp).
    void StartFirstArrival();
    void RestoreGolem();
    void RaiseTreeAboveVideo();
    void FigureClicked(void* data, int figure);
    void Sway(float t);
    void ShakeStep();

    // The close-up and the awakening (cScene67Awakening.cpp).
    void OpenGolem();
    void PlaceSlab();
    void RevealRuby(bool sparkle);
    void TakeRuby(void* data, int param);
    void StartAwakening();
    void ShakeOn();
    void ShakeOff();
    void ShakeEnd();
    void FlickerBurst();
    void ClosingSequence();
    void DustStreak(int i);
    void EyeTurn(int degrees);
    void GolemSpeaks();
    void MoveJaw(bool open, int param);
    void Debris(int i);
    void SparkBurst(void* data, int count);
    void Spark(void* data, int path);
    float CloseUpVolume() const;
    static void SetVolumeIfPlaying(int soundId, float volume);
    static void RestartAt(int soundId, float volume);
    void PostTable(const sTimedStep* steps, int count, float offset = 0.0f, void* data = nullptr);

    iGUIComponent* L(int id) { return Component(kLocation, id); }
    iGUIComponent* C(int id) { return Component(kCloseUp, id); }

    std::array<TutorialStepParams, 5> m_tutorialSteps{};
    cVideo m_smoke;
    bool m_shaking = false;
    bool m_figuresArmed = true;
    // The swaying parts, looked up at Start (null when missing).
    std::array<iGUIComponent*, 26> m_swaying{};
};
