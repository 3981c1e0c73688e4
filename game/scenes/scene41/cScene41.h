#pragma once
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>
#include <memory>

class cLibtheoraPlayer;
class cSceneBuilder;
class cSequencePlayer;

// The prison: five gnomes sit behind its front, and before them the mermaid, evil until the
// player heals her, then good; her cries and the gnomes' keep the player company. Healed, two
// areas open the prison's close-up with the safe handle. The back button leads to scene 25.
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
        kGlowPulse = 23,
        kFirstSpeech = 24,
        kGnomeCry = 25,
        kTiaraClick = 31,
        kHintSpeech = 36,
    };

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
    static constexpr int kFirstEyelid = 111;
    static constexpr int kGoodTorso = 131;
    static constexpr int kEvilTorso = 144;
    static constexpr int kFirstGhost = 150;
    static constexpr int kLastGhost = 161;
    static constexpr int kFirstFlower = 166;
    static constexpr int kLastFlower = 169;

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
    void Release() override;

    int GetVoiceIndex() const { return m_voiceIndex; }
    float GetBreathingFactor() const { return m_breathing; }
    cSequencePlayer* GetPlayer(Player p) const { return m_players[static_cast<size_t>(p)].get(); }
    cLibtheoraPlayer* GetVideo(int dialogueId) const;

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;

private:
    // Init.
    void BuildLocation(cSceneBuilder* b);
    void BuildVideos(cSceneBuilder* b, int from, int to);
    void BuildCloseUp();
    void MakeFlash();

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
    float m_breathing = kEvilBreath;

    std::array<cLibtheoraPlayer*, 7> m_videos{};
    std::array<cSparkleInfo, 4> m_sparkles{};
    // Good hair 1 and 2, sphere, tail, evil hair 1 and 2, flowers 3 and 4.
    std::array<cMeshRipple, 8> m_ripples;
    std::array<std::unique_ptr<cSequencePlayer>, kPlayerCount> m_players;
    cSceneBuilder* m_mainBuilder = nullptr;
    cSceneBuilder* m_closeUpBuilder = nullptr;
};
