#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene41/cShakeEffect.h"

#include <array>
#include <memory>
#include <vector>

class cLibtheoraPlayer;
class cSceneBuilder;
class cSequencePlayer;

// Where the camera looks: an offset of layers 10-11 in logical pixels and their zoom (1: at rest).
struct cCameraPose {
    int x;
    int y;
    float zoom;
};

// One key of a camera move: the wait before its segment, the pose it reaches (null ends the
// list) and the segment's seconds. A list's first key only gives the starting pose.
struct cCameraKey {
    float wait;
    const cCameraPose* pose;
    float duration;
};

// The prison: five gnomes sit behind its front, and before them the mermaid, evil until the
// player heals her, then good; her cries and the gnomes' keep the player company. The healing
// bursts her evil form into ghosts, frees the gnomes in a flash and lets flowers grow; healed,
// two areas open the prison's close-up with the safe handle, and given the sphere object she
// lights an energy sphere and hands over the ball. The back button leads to scene 25.
class cScene41 : public cHandBuiltScene {
public:
    // Views: the location and the prison close-up.
    static constexpr int kLocation = 0;
    static constexpr int kCloseUp = 1;

    // Private steps (ScenePrivateEvent(41, k)).
    enum : int {
        kBack = 0,
        kHealedIdle = 1,
        kBallHandOver = 2,
        kCameraRest = 3,
        kGoodIdle = 4,
        kOpenCloseUp = 5,
        kHandleClick = 6,
        kMermaidClick = 7,
        kEvilGone = 8,
        kCloseUpAreasOn = 9,
        kSphereSpeech = 10,
        kEvilHairStill = 11,
        kBreath = 12,
        kSphereShown = 13,
        kSphereGrow = 14,
        kSphereTurn = 15,
        kLightsTurn = 16,
        kLightFlicker = 17,
        kSphereHand = 18,
        kGhosts = 19,
        kHealingHandOver = 20,
        kGnomesFreed = 21,
        kGlowPulse = 23,
        kFirstSpeech = 24,
        kGnomeCry = 25,
        kCameraStart = 26,
        kCameraSegment = 27,
        kCameraSegmentEnd = 28,
        kBurst = 29,
        kFlowersGrow = 30,
        kTiaraClick = 31,
        kSpeechFadeIn = 35,
        kHintSpeech = 36,
        kSparklesOn = 38,
        kSparklesOff = 39,
    };

    // The flash of the healing: in, out, and input back.
    static constexpr int kFlashIn = 108089;
    static constexpr int kFlashOut = 108090;
    static constexpr int kFlashDone = 108091;

    // Inventory objects.
    static constexpr int kHealingItem = 500069;
    static constexpr int kSphereItem = 500083;
    static constexpr int kSafeHandle = 500084;
    static constexpr int kEnergyBall = 500085;

    // Bits of the scene record.
    static constexpr int kBitHandleTaken = 0;
    static constexpr int kBitHealed = 1;
    static constexpr int kBitSphereGiven = 2;
    static constexpr int kBitFirstSpeech = 3;
    static constexpr int kBitFlashPlayed = 4;
    // Map interest: something is left to do here.
    static constexpr int kInterestPrison = 5;

    // Dialogues, each with its video window of the same id.
    static constexpr int kHealedSpeech = 3052;
    static constexpr int kSphereSpeechDialogue = 3053;
    static constexpr int kGoodIdleLoop = 3056;
    static constexpr int kEvilIdleLoop = 3057;
    static constexpr int kTiaraIdleLoop = 3058;
    static constexpr int kEvilSpeech = 3061;
    static constexpr int kHintSpeechDialogue = 3063;

    // Hotlinks.
    static constexpr int kCloseUpLeft = 3200;
    static constexpr int kCloseUpRight = 3201;
    static constexpr int kMermaidSpot = 3202;
    static constexpr int kGnomesLeft = 3204;
    static constexpr int kGnomesRight = 3205;
    static constexpr int kTiaraSpot = 3206;
    static constexpr int kFlash = 9999;

    // Windows.
    static constexpr int kGlow = 102;
    static constexpr int kGnome4Hand = 107;
    static constexpr int kHandSphere = 129;
    static constexpr int kHandBack = 130;
    static constexpr int kSphereGlow = 132;
    static constexpr int kSphereMesh = 133;
    static constexpr int kFirstLight = 134;
    static constexpr int kLastLight = 140;
    static constexpr int kEvilBody = 143;
    static constexpr int kFirstEyelid = 111;
    static constexpr int kGoodTorso = 131;
    static constexpr int kEvilTorso = 144;
    static constexpr int kFirstGhost = 150;
    static constexpr int kLastGhost = 161;
    static constexpr int kReflection = 162;
    static constexpr int kFirstFlower = 166;
    static constexpr int kLastFlower = 169;
    static constexpr int kFirstEmitter = 13500;

    // Camera moves over layers 10-11.
    static constexpr int kCameraFirstLayer = 10;
    static constexpr int kCameraLastLayer = 11;
    static const cCameraPose kRest;
    static const cCameraPose kMermaidNear;
    static const cCameraPose kMermaidHalf;
    static const cCameraPose kSphereNear;
    static const cCameraKey kHealingMove[];
    static const cCameraKey kSphereMove[];
    static constexpr float kShakeSeconds = 3.2f;
    static constexpr float kShakeAmplitude = 0.003f;

    // Sounds.
    static constexpr int kEvilClickSound = 499;
    static constexpr int kHealSound = 501;
    static constexpr int kGiveSound = 502;
    static constexpr int kSphereSound = 503;
    static constexpr int kFirstCry = 500000;
    static constexpr int kSpeechMelody = 41000;
    static constexpr int kHealingMelody = 41001;

    // Breathing: growth of a torso per breath.
    static constexpr float kEvilBreath = 1.022f;
    static constexpr float kGoodBreath = 1.015f;
    static constexpr float kGnome4WaveStep = 0.8048f;
    static constexpr float kGnome5WaveStep = 0.89448f;

    // The gestures and blinks, one player each.
    enum Player : int {
        kBlink1,
        kBlink2,
        kBlink3,
        kBlink4,
        kBlink5,
        kHand4,
        kWave4,
        kRight3,
        kLeft3,
        kHands5,
        kWave5,
        kPlayerCount
    };

    cScene41();
    ~cScene41() override;

    void Init() override;
    void Start() override;
    void Update() override;

    int GetVoiceIndex() const { return m_voiceIndex; }
    float GetBreathingFactor() const { return m_breathing; }
    cSequencePlayer* GetPlayer(Player p) const { return m_players[static_cast<size_t>(p)].get(); }
    cLibtheoraPlayer* GetVideo(int dialogueId) const;
    bool IsCameraMoving() const { return m_cameraMoving; }
    // The camera's present offset (world units) and zoom.
    Vec2 GetCameraOffset() const { return m_cameraOffset; }
    float GetCameraZoom() const { return m_cameraZoom; }
    bool IsSphereShown() const { return m_sphereShown; }
    const std::vector<cShakeEffect>& GetShakes() const { return m_shakes; }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    // Init.
    void BuildLocation(cSceneBuilder* b);
    void BuildVideos(cSceneBuilder* b, int from, int to);
    void BuildCloseUp();
    void MakeFlash();
    void MakeEmitters(int first, int last);

    // Start.
    void StartSways();
    void StartEvilLife();
    void StartHealed();
    void MakePlayers();
    void HideGnomes();

    // Clicks.
    void ClickMermaid();
    void GnomeCry();
    void TakeHandle(void* data, int param);
    void HandOverBall();
    void FirstSpeech();
    void PlayDialogue(int id);
    void StopDialogue(int id);

    // The healing.
    void Heal();
    void HandHealingOver();
    void GatherGhosts();
    void BurstGhosts();
    void Burst(void* data, int param);
    void SpeakHealed();
    void FreeGnomes();
    void GrowFlowers();
    void BecomeIdleHealed();
    void Flash(int eventId);
    void RunSparkles(bool on);

    // The energy sphere.
    void ShowSphereHand();
    void ShowSphere();
    void GrowSphere();
    void TurnSphere();
    void TurnLights();
    void FlickerLight(void* data, int param);
    void PutSphereOut();

    // Camera moves.
    void StartCameraMove(const cCameraKey* keys);
    void OnCameraStart(void* data);
    void StartCameraSegment();
    void EndCameraSegment();
    void ReturnCamera();
    void UpdateCameraMove();

    // Idle life.
    void Breathe(void* data);
    void PulseGlow(int param);
    float BlinkStep(int signedWindow);
    float Rotate(int id, const Vec2& pivot, float from, float to, float seconds);
    float StartWave(Player wave, float step);

    int m_voiceIndex = 0;
    bool m_hintToggle = false;
    bool m_flowersRipple = false;
    bool m_evilHairRipple = false;
    bool m_goodHairRipple = false;
    bool m_blinkSuppressed = false;
    bool m_sphereShown = false;
    float m_breathing = kEvilBreath;

    cEventTimer m_cameraTimer;
    const cCameraKey* m_cameraKey = nullptr;
    const cCameraKey* m_nextCameraKey = nullptr;
    bool m_cameraMoving = false;
    Vec2 m_cameraOffset;
    float m_cameraZoom = 1.0f;
    // Written when the camera goes back to rest from wherever it is.
    cCameraPose m_returnPose{0, 0, 1.0f};
    cCameraKey m_returnMove[3];
    // One per ghost window, made by Start, freed by Release.
    std::vector<cShakeEffect> m_shakes;

    std::array<cLibtheoraPlayer*, 7> m_videos{};
    std::array<cSparkleInfo, 4> m_sparkles{};
    // Good hair 1 and 2, sphere, tail, evil hair 1 and 2, flowers 3 and 4.
    std::array<cMeshRipple, 8> m_ripples;
    std::array<std::unique_ptr<cSequencePlayer>, kPlayerCount> m_players;
    cSceneBuilder* m_mainBuilder = nullptr;
    cSceneBuilder* m_closeUpBuilder = nullptr;
};
