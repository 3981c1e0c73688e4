#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/video/cVideo.h"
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

    // Views.
    static constexpr int kMain = 0;
    static constexpr int kCloseUp = 2;

    // Bits of the scene record.
    static constexpr int kBitIntroSeen = 0;
    static constexpr int kBitKeyIn = 1;
    static constexpr int kBitShellOpen = 2;
    static constexpr int kBitFaceCalmed = 3;
    static constexpr int kBitFigurinesOut = 4;
    static constexpr int kBitFigurinePlaced = 5; // + figurine i, 0-9
    static constexpr int kBitNicheFilled = 15;   // + niche s, 0-9
    static constexpr int kBitMusicStarted = 25;

    // Private steps (ScenePrivateEvent(1, k)); 19-21 are the face's (cScene1Face).
    enum : int {
        kIntroEnd = 0,
        kCollectible1 = 1,
        kCollectible2 = 2,
        kCollectible3 = 3,
        kSlabClick = 4,
        kBellClick = 5,
        kFireClick = 6,
        kTurtleClick = 7,
        kKeySlotClick = 8,
        kKeyReady = 9,
        kShellClick = 10,
        kShadowBlink = 11,
        kBlinkStop = 12,
        kShellOpen = 13,
        kGateClick = 14,
        kFaceCalm = 15,
        kFaceReact = 16,
        kFaceLast = 17,
        kFaceCalmed = 18,
        kFaceMotion = 19,
        kFaceForward = 20,
        kFaceReturn = 21,
        kGlowDown = 24,
        kGlowUp = 25,
        kFigurineHover = 26,
        kFigurinePress = 27,
        kDrop = 28,
        kHeldPulse = 29,
        kNicheHover = 30,
        kNicheClick = 31,
        kPlaced = 32,
        kGateOpening = 33,
        kEnableData = 34,
        kTextKey = 35,
        kIntroDialogue = 36,
        kToBlack = 37,
        kPossessFade = 38,
        kCutscene = 39,
        kCutsceneEnd = 40,
        kBlackIn = 41,
        kBlackOut = 42,
    };

    cScene1();
    ~cScene1() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // Bits 5-14 all set.
    bool IsGateOpen() const;
    int GetHeld() const { return m_held; }
    int GetHovered() const { return m_hovered; }
    bool IsReleased() const { return m_released; }
    const TutorialStepParams& GetTutorialRecord() const { return m_tutorialStep; }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnHintRequest() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    iGUIComponent* Z(int id) const { return FindComponent(kCloseUp, id); }
    cHotlink* AddHotspotWorld(int k, int id, float left, float top, float right, float bottom);
    void Sparkle(iGUIComponent* c, float worldX, float worldY);
    void SparklePixels(iGUIComponent* c, int x, int y);
    void Fade(iGUIComponent* c, float from, float to, float seconds, int easing = 0);
    void PostStepWith(int k, void* data, int param = -1, float delay = 0.0f) { PostStep(k, delay, param, data); }

    void BuildGate(bool gateOpen);
    void BuildFire();
    void BuildFigurines();
    void BuildVideos();
    void BuildTurtleCloseUp();
    void FillTutorialStep();

    void StartIntro();
    void EndIntro();
    void InsertKey();
    void ReadyKeySlot();
    void OpenShell();
    void CreateFireflies();
    sHintReply PuzzleHint() const;

    // The figurine gate puzzle.
    void DefinePuzzle();
    void ReleaseFigurines(bool atOnce);
    void GlowPulse(int i, bool up);
    void Bob(float t);
    void Hover(iGUIComponent* target);
    void PickUp(iGUIComponent* target);
    void HeldPulse(int j);
    void Place(iGUIComponent* niche);
    void Placed(int s);
    void StartGateOpening();
    // What the gate's opening changes in the record: the scenes beyond it on the travel map.
    void RevealBeyondGate();
    void OpenGate(bool atOnce);
    int FilledNiches() const;

    TutorialStepParams m_tutorialStep;
    cVideo m_fire;
    cVideo m_possess;
    cVideo m_dialogue;
    cVideo m_cutscene;
    bool m_released = false;
    int m_hovered = -1;
    int m_held = -1;
    // A figurine on its way into its niche.
    int m_placeRun = -1;
    std::map<int, Vec2> m_figurineSizes;
    bool m_pressFlag = false;
    // The next niche chime, 0-2, kept for the whole run.
    int m_chime = 0;
    // Frames left before the highlight of figurine i fades after the pointer leaves it.
    int m_hoverCount[10] = {};
    // Windows 70-79 and 90-99, found once a visit for the bobbing.
    iGUIComponent* m_floating[10] = {};
    iGUIComponent* m_highlights[10] = {};
    iGUIComponent* m_lightBig = nullptr;
    iGUIComponent* m_reflection = nullptr;
    cTimer m_frameTimer;
};
