#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/video/cVideo.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cHandBuiltScene.h"

#include <map>

class cHotlink;
class cWindow;

// The stone gate after the prologue: the possessed ghost face and its intro, the bell, the
// fire bowl and the slab, the turtle statue whose shell the turtle key opens towards scene 52,
// and the ten brass figurines that float round the gate until each sits in a niche of its
// kind, which opens the gate towards scene 67.
class cScene1 : public cHandBuiltScene {
public:
    static constexpr int kFigurines = 500000;
    static constexpr int kTurtleKey = 500010;
    static constexpr int kBell = 500014;
    static constexpr int kTorchUnlit = 500026;
    static constexpr int kTorch = 500027;
    static constexpr int kSlab = 500028;
    static constexpr int kGateMusicEvent = 107762;

    cScene1();
    ~cScene1() override;

    void Init() override;
    void Start() override;
    void Update() override;
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    // Bits 5-14 all set.
    bool IsGateOpen() const;
    int GetHeld() const { return m_held; }
    int GetHovered() const { return m_hovered; }
    bool IsReleased() const { return m_released; }
    const TutorialStepParams& GetTutorialRecord() const { return m_steps[0]; }

private:
    iGUIComponent* Z(int id) const { return FindComponent(2, id); }
    cHotlink* AddHotspotPixels(int id, float left, float top, float right, float bottom);
    cHotlink* AddHotspotWorld(int k, int id, float left, float top, float right, float bottom);
    void Sparkle(iGUIComponent* c, float worldX, float worldY);
    void SparklePixels(iGUIComponent* c, int x, int y);
    void Fade(iGUIComponent* c, float from, float to, float seconds, int easing = 0);

    void BuildGate(bool gateOpen);
    void BuildFire();
    void BuildFigurines();
    void BuildVideos();
    void BuildTurtleCloseUp();
    void FillTutorialStep();
    void PlayLocationSounds(int ambience, int firstTrack);

    void StartIntro();
    void EndIntro();
    void InsertKey();
    void OpenShell();
    void CreateFireflies();
    void AnswerHintRequest();
    void TutorialEvent(int eventId);

    // The figurine gate puzzle.
    void UseOnGate();
    void ReleaseFigurines(bool atOnce);
    void GlowPulse(int i, bool up);
    void Bob(float t);
    void Hover(iGUIComponent* target);
    void PickUp(iGUIComponent* target);
    void HeldPulse(int j);
    void Place(iGUIComponent* niche);
    void Placed(int s);
    void StartGateOpening();
    void OpenGate(bool atOnce);
    int FilledNiches() const;

    TutorialStepParams m_steps[5];
    cVFXFireflySwarm m_fireflies;
    cVideo m_fire;
    cVideo m_possess;
    cVideo m_dialogue;
    cVideo m_cutscene;
    bool m_released = false;
    int m_hovered = -1;
    int m_held = -1;
    std::map<int, Vec2> m_figurineSizes;
    bool m_pressFlag = false;
    // Frames left before the highlight of figurine i fades after the pointer leaves it.
    int m_hoverCount[10] = {};
    // Windows 70-79 and 90-99, found once a visit for the bobbing.
    iGUIComponent* m_floating[10] = {};
    iGUIComponent* m_highlights[10] = {};
    iGUIComponent* m_lightBig = nullptr;
    iGUIComponent* m_reflection = nullptr;
    cTimer m_frameTimer;
};
