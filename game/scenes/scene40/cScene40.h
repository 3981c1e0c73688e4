#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenes/scene40/cScene40Camera.h"

class cLibtheoraPlayer;
class cSceneBuilder;
class cSequencePlayer;

// The opening room where a new game begins: the greeting, the wall picture that falls out of
// its frame in the close-up, the photograph and the turtle key behind its glass, the door
// whose handle will not turn, the advisor's visit with its melody and camera drift, the
// stairs up to the story scene, and the four steps of the tutorial.
class cScene40 : public cHandBuiltScene {
public:
    // Views.
    static constexpr int kRoom = 0;
    static constexpr int kFrameCloseUp = 1;
    static constexpr int kDoorCloseUp = 2;

    // Bits of the scene record.
    static constexpr int kBitGreeted = 0;
    static constexpr int kBitFrameOpened = 1;
    static constexpr int kBitAdvisorCame = 2; // the stairs lead to scene 39
    static constexpr int kBitPictureFell = 3;
    static constexpr int kBitPhotograph = 4;  // the glass cleared, the key lies ready
    static constexpr int kBitAdvisorPlayed = 5;

    // The scene's own events (160000 + k).
    enum eStep {
        kCameraPath = 1,     // data: a camera path
        kCameraNext = 2,
        kCameraEnded = 3,
        kComment = 4,
        kWallPicture = 5,
        kStairs = 6,
        kHandle = 7,
        kHandleFree = 8,
        kHandleComment = 9,
        kTiltStart = 10,
        kTiltTick = 11,
        kPictureClicked = 12,
        kGlassClicked = 13,
        kAdvisorDone = 14,   // the advisor's lines ended (their dialogue names it)
        kPictureFell = 15,
        kShowKey = 16,
        kPhotographFound = 17,
        kShadow = 18,
        kAdvisorFade = 19,
        kGreeting = 20,
        kAdvisor = 21,
        kNorthwestExit = 22,
    };

    // Tutorial events of the opening room.
    static constexpr int kQuestionNo = 108046;
    static constexpr int kQuestionYes = 108047;
    static constexpr int kShowQuestion = 108051;
    static constexpr int kShowCloseUpStep = 108055;
    static constexpr int kShowTakeStep = 108056;
    static constexpr int kShowExitStep = 108057;

    static constexpr int kAdvisorDialogue = 3006;
    static constexpr int kMelody = 40001;
    static constexpr int kKey = 500010;
    static constexpr float kFallenAngle = -1.847996f;

    cScene40();
    ~cScene40() override;

    void Init() override;
    void Start() override;
    void Update() override;
    void Release() override;

    cLibtheoraPlayer* GetAdvisorPlayer() const { return m_advisorPlayer; }
    cSequencePlayer* GetPicturePlayer() const { return m_picturePlayer; }
    cSequencePlayer* GetHandlePlayer() const { return m_handlePlayer; }
    const cScene40Camera& GetCamera() const { return m_camera; }
    const TutorialStepParams& GetTutorialRecord(int step) const { return m_steps[step]; }

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void BuildRoom();
    void BuildFrameCloseUp();
    void BuildDoorCloseUp();
    void AddDustEmitters();
    void AddTutorialSteps();
    void FillTutorialRecords();
    void MakePlayers();

    // A window of the frame close-up in its fallen pose at once.
    void PutFallen(int windowId, bool moved);
    void SetCorners(iGUIComponent* window, float p);
    void RestartSparkle(cSparkleRecord& record);

    void OnDialogueEnded(void* data);
    void OnTutorialAnswer(bool yes);
    void OnKeyTaken();
    void RunAdvisor();
    void ReturnFromAdvisor();
    // Completes the step when its panel is up, the tutorial is on and its bit still clear.
    void CompleteStepIfShown(int index);
    void MakeNorthwestExit();

    // Falling picture and door handle steps; each answers the delay before the next.
    float PictureFall();
    float PictureTilt();
    float PictureLand();
    float HandleTurn(float from, float to, float seconds, bool comment);

    cSceneBuilder* m_room = nullptr;
    cSceneBuilder* m_frame = nullptr;
    cSceneBuilder* m_door = nullptr;

    TutorialStepParams m_steps[4];
    // The frame close-up opened again when the bag closes.
    ZoomRequest m_reopenFrame;

    cEventTimer m_tiltTimer;
    cScene40Camera m_camera;

    cSparkleRecord m_keySparkle;
    cSparkleRecord m_glassSparkle;
    cSparkleRecord m_photoSparkle;
    cSparkleRecord m_wallSparkle;

    cLibtheoraPlayer* m_advisorPlayer = nullptr;

    // Made by every Start for the visit.
    cSequencePlayer* m_handlePlayer = nullptr;
    cSequencePlayer* m_picturePlayer = nullptr;

    unsigned char m_commentToggle = 0;
    unsigned char m_handleBusy = 0;
};
