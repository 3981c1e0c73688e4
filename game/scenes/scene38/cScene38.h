#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cShakeWindow.h"
#include "game/scenekit/sceneUtils.h"

#include <memory>

class cEmitter;
class cLibtheoraPlayer;
class cSceneBuilder;
class cUVScroller;

// The cut-scene place, last location of the main game: a sky over a rock with plants, the time
// keeper, Jane's parents and slowly cycling lights. On the first visit the entry dialogue plays,
// then Jane's hand gives the fey's pendant back; placed in the close-up it ends the main game:
// the close-up lights, the scene shakes, the cut-scene plays and the game returns to the main
// menu with the bonus chapter next. The back button leads to the tree creature (scene 37).
class cScene38 : public cHandBuiltScene {
public:
    // Views (groups 158900-158902); the black fade of the ending is group 103403.
    static constexpr int kLocation = 0;
    static constexpr int kCloseUp = 1;
    static constexpr int kCutscene = 2;
    static constexpr int kFadeGroup = 103403;

    // Private steps (ScenePrivateEvent(38, k)).
    enum : int {
        kBackClick = 0,
        kCutsceneEnded = 1,
        kHandOver = 2,
        kLightCycle = 3,
        kOpenCloseUp = 4,
        kRevealStart = 5,
        kRevealEnd = 6,
        kPendantClick = 7,
        kPendantPlaced = 8,
        kCutsceneStart = 10,
        kBlackFade = 11,
        kEnding = 12,
        kRockClick = 13,
        kKeeperClick = 14,
        kHandFades = 15,
        kPendantAppears = 16,
        kPendantFlies = 17,
        kPendantFades = 18,
        kPendantGiven = 19,
        kCloseUpCloses = 20,
        kCloseUpSparklesEnd = 21,
        kShakeStart = 22,
        kPathEmitter = 23, // param: the emitter's id
        kPictureFades = 24,
        kFigure1Press = 25,
        kFigure2Press = 26,
    };

    static constexpr int kPendant = 500089;

    // Bits of record 38.
    static constexpr int kBitEntryPlayed = 0;
    static constexpr int kBitPendantPlaced = 1;
    // Map interest of record 38: the close-up opened, the pendant not yet placed.
    static constexpr int kInterestCloseUp = 0;

    // Sounds: the hand-over, the rock comment, the close-up loop, the pendant placed; the
    // cut-scene's music and effects; the two clips' voices (loaded with their videos).
    enum : int {
        kHandOverSound = 504,
        kRockSound = 505,
        kCloseUpLoop = 506,
        kPlacedSound = 507,
        kCutsceneMusic = 504000,
        kCutsceneSfx = 504001,
        kEntryDialogue = 3027,
        kCutsceneDialogue = 3051,
    };

    // Windows of the location.
    static constexpr int kFigure1 = 104;
    static constexpr int kFigure2 = 105;
    static constexpr int kLight1 = 116;
    static constexpr int kLight2 = 117;
    static constexpr int kLight3 = 119;
    static constexpr int kHand = 123;
    static constexpr int kPendantWindow = 124;
    static constexpr int kRockSpot = 4803;
    static constexpr int kKeeperSpot = 4804;
    static constexpr int kRightEdge = 4805;
    static constexpr int kCloseUpSpot = 4800;
    static constexpr int kFirstDustId = 5250;
    static constexpr int kFirstPathEmitter = 13507;
    static constexpr int kLastPathEmitter = 13520;
    // Windows of the close-up and the cut-scene.
    static constexpr int kRevealHand = 204;
    static constexpr int kPendantTarget = 4801;
    static constexpr int kBlackCover = 4802;

    static constexpr int kLayer = 10;
    static constexpr int kEndFadeDone = 108084;

    cScene38();
    ~cScene38() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // Read by other scenes: the pendant is placed, the main game finished.
    static bool IsMainGameFinished() { return SceneRecordBit(38, kBitPendantPlaced); }

    cLibtheoraPlayer* GetEntryVideo() const { return m_entryVideo; }
    cLibtheoraPlayer* GetCutsceneVideo() const { return m_cutsceneVideo; }
    const cShakeWindow* GetShake() const { return m_shake.get(); }
    bool IsHandOverStarted() const { return m_handOverStarted; }
    bool IsRevealRunning() const { return m_revealRunning; }
    bool IsEmittingCloseUp() const { return m_emitCloseUp; }

protected:
    void OnStep(int k, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    // Building (Init).
    void BuildLocation();
    void BuildLocationEmitters();
    void BuildPathEmitters();
    void BuildCloseUp();
    void BuildCutscene();
    void BuildFade();
    cEmitter* AddEmitter(int k, int id, const struct sEmitterRow& row);

    // Start.
    void StartSways();
    void PreAge(int k, int id, bool start);
    void MakeReveal();

    // The arrival.
    void CycleLights(int fading);
    void HandOver();
    void OpenPendantCloseUp();
    void OnCloseUpClosed();

    // The ending.
    void PlacePendant();
    void PendantPlaced();
    void StartPathEmitter(int id);
    void StartCutscene();
    void OnDialogueEnded(const void* dialogue);
    void Ending();
    void UpdateReveal();

    void FadeWindow(int k, int id, float to, float seconds, int easing = 0);

    std::unique_ptr<cShakeWindow> m_shake;
    std::unique_ptr<cUVScroller> m_handScroller;
    bool m_emitCloseUp = false;
    bool m_handOverStarted = false;
    bool m_prefillCloseUp = false;
    bool m_revealRunning = false;
    bool m_cutsceneEnded = false;
    bool m_ending = false;
    cTimer m_revealTimer;
    iGUIComponent* m_revealWindow = nullptr;
    Vec2 m_revealWindowSize;
    Vec2 m_revealPosition;
    float m_revealHeight = 0.0f;
    cEmitter* m_closeUpEmitter1 = nullptr;
    cEmitter* m_closeUpEmitter2 = nullptr;
    cLibtheoraPlayer* m_entryVideo = nullptr;
    cLibtheoraPlayer* m_cutsceneVideo = nullptr;
    cSparkleInfo m_sparkleScene{1.0f, 0.0f, 0.0f, 0, nullptr, nullptr, 0.9f, 1.0f};
    cSparkleInfo m_sparkleCloseUp{1.0f, 0.0f, 0.0f, 0, nullptr, nullptr, 0.9f, 1.0f};
    cSceneBuilder* m_builderScene = nullptr;
    cSceneBuilder* m_builderCloseUp = nullptr;
    cSceneBuilder* m_builderCutscene = nullptr;
};
