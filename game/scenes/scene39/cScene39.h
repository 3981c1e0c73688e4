#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cHandBuiltScene.h"

class cLibtheoraPlayer;
class cSceneBuilder;
class cSequencePlayer;

// The story scene between the opening room and the forest: the flash that brings the fairy,
// the entry videos with the cut-scene over them, the pendant the fairy raises and the player
// takes, the fifth tutorial step, the pendant used on the heroine, the transition videos and
// the portal whose zoom leads into scene 1. Dialogue n plays the video window n.
class cScene39 : public cHandBuiltScene {
public:
    // Views.
    static constexpr int kLocation = 0;
    static constexpr int kCutSceneLayer = 1;

    // Bits of the scene record.
    static constexpr int kBitPendantUsed = 0;
    static constexpr int kBitTransitionSeen = 1; // only read: the portal's melody and first clip
    static constexpr int kBitFairyCame = 2;
    static constexpr int kBitPendantTaken = 3;
    static constexpr int kBitThroughPortal = 4;
    static constexpr int kBitFlashSeen = 5;

    enum eStep {
        kBackToRoom = 0,
        kTransition1 = 1,
        kTransition2 = 2,
        kPendantVideoDone = 3,
        kPendantVideo = 4,
        kHeroineClicked = 5,
        kPendantReady = 6,
        kPendantClicked = 7,
        kHandsDown = 8,
        kPortalReady = 9,
        kEntryVideos = 10,
        kNewBreath = 11,       // posted by the dialogue data
        kCutSceneEnded = 12,   // posted by the dialogue data
        kHideCutSceneLayer = 13, // posted by the dialogue data
        kZoomTick = 14,
        kIntoPortal = 15,
        kCoverFront = 16,
        kCutSceneFade = 17,
        kCutSceneHidden = 18,
    };
    static constexpr int kFlash = 108089;
    static constexpr int kFlashBack = 108090;
    static constexpr int kFlashDone = 108091;
    static constexpr int kStopPortalMelody = 108044;
    static constexpr int kShowPendantStep = 108058;
    static constexpr int kPendant = 500089;
    static constexpr int kHeroine = 3500;
    static constexpr int kEntryMelody = 39001;
    static constexpr int kPortalMelody = 39002;
    static constexpr int kPendantStepBit = 6;

    cScene39();
    ~cScene39() override;

    void Init() override;
    void Start() override;
    void Update() override;

    cLibtheoraPlayer* GetVideoPlayer(int dialogueId) const;
    cSequencePlayer* GetRaisePlayer() const { return m_raise; }
    const TutorialStepParams& GetTutorialRecord() const { return m_step; }

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void BuildLocation();
    void BuildCutSceneLayer();
    void AddTutorialStep();
    void FillTutorialRecord();
    void AddHints();
    void MakePlayers();
    cLibtheoraPlayer* AddSceneVideo(cSceneBuilder* b, int id, const wchar_t* video, const wchar_t* texture,
                                    Vec2 position, const wchar_t* sound = nullptr);

    void Play(int dialogueId);
    void StopDialogue(int dialogueId);
    // The window shown at alpha 0 and faded to the alpha.
    void FadeIn(int k, int id, float seconds, float to = 1.0f);
    void FadeTo(int k, int id, float to, float seconds, int endEvent = -1, int easing = 0);
    void SetHeroinePolygon(const Vec2* points, int count);
    void RestoreHeroinePolygon();
    bool PendantFound() const;
    bool PendantUsed() const;

    // The fairy raises the pendant (once per visit).
    void StartRaise();
    // Raise player steps; instant restores a raised pendant at once.
    float Raise(bool instant);
    float Float(bool instant);
    float Bob(float dy);
    float Glow(float to);
    float Breathe();
    float Reach();

    void OnBagSlotClicked();
    void OnMouseUp();

    cSceneBuilder* m_location = nullptr;
    cSceneBuilder* m_cutScene = nullptr;

    TutorialStepParams m_step;
    cEventTimer m_zoomTimer;
    float m_zoomFrom[3] = {1.0f, 0.0f, 0.0f}; // zoom, x, y
    float m_zoomTo[3] = {1.0f, 0.0f, 0.0f};
    // The heroine's skirt, for the visit.
    cMeshRipple* m_ripple = nullptr;
    cLibtheoraPlayer* m_players[8] = {}; // dialogues 3007 .. 3014

    Vec2 m_glowCurve[4];
    unsigned char m_commentToggle = 0;
    bool m_cutSceneStarted = false;
    bool m_raiseStarted = false;

    // Made by every Start for the visit.
    cSequencePlayer* m_raise = nullptr;
    cSequencePlayer* m_bob = nullptr;
    cSequencePlayer* m_glow = nullptr;
    cSequencePlayer* m_breathe = nullptr;
    cSequencePlayer* m_hand = nullptr;
};
