#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cHiddenObjectScene.h"
#include "game/scenekit/sceneUtils.h"

// Scene 59, the hidden-object scene beside the parents' house (scene 11), played in four steps
// kept in the profile: ten objects of set 2 give the animal net; on a later visit nine objects
// of set 1 hand over the owl lock lying in the scene; the lock goes on its place (170), and
// then the first half of the garden gate key lies sparkling in the scene to be picked up.
// A crank (164) turned by the scene's actions drives a rod (166) that always points at one
// spot. The scene carries tutorial step 10 (difficulty 1, once).
class cScene59 : public cHiddenObjectScene {
public:
    static constexpr int kScene = 59;
    static constexpr int kGuid = 179900;
    static constexpr int kParent = 11;
    static constexpr int kFootsteps = 7;

    // Inventory objects: the reward of round 1, the lock round 2 hands over, the key half.
    static constexpr int kAnimalNet = 500001;
    static constexpr int kOwlLock = 500088;
    static constexpr int kKeyHalf = 500041;
    static constexpr int kFirstRoundCount = 10;
    static constexpr int kFirstRoundSet = 2;
    static constexpr int kSecondRoundCount = 9;
    static constexpr int kSecondRoundSet = 1;

    // Components of the scene file.
    static constexpr int kLockGoneFirst = 108; // 108 and 109: hidden once the lock is placed
    static constexpr int kLockGoneLast = 109;
    static constexpr int kLockShownFirst = 111; // 111 and 112: shown once the lock is placed
    static constexpr int kLockShownLast = 112;
    static constexpr int kSetOneFirst = 133;
    static constexpr int kSetOneLast = 141;
    static constexpr int kSetTwoFirst = 142;
    static constexpr int kSetTwoLast = 151;
    static constexpr int kDrawAnchor = 161; // 201 is drawn right after it
    static constexpr int kDrawMoved = 201;
    static constexpr int kCrank = 164;
    static constexpr int kRod = 166;
    static constexpr int kLockPlace = 170;
    // The sparkles' carrier windows: 5000 + the spot's id.
    static constexpr int kLockPlaceSparkle = 5170;
    static constexpr int kKeyHalfSparkle = 505041;

    // Events of the scene's files and of the scene (the block 16000 and up).
    static constexpr int kFilesFirstEvent = 16000;
    static constexpr int kFilesLastEvent = 16020;
    static constexpr int kEnable = 16001;
    static constexpr int kDisable = 16002;
    static constexpr int kShow = 16003;
    static constexpr int kHide = 16004;
    static constexpr int kFadeIn = 16005;
    static constexpr int kFadeOut = 16006;
    static constexpr int kAdditive = 16007;
    static constexpr int kNormalBlend = 16008;
    static constexpr int kFadeOutSmooth = 16009;
    static constexpr int kFadeInSmooth = 16010;
    static constexpr int kFadeEnded = 16011;
    static constexpr int kDialogue = 16012;
    static constexpr int kSetBit = 16013;
    static constexpr int kClearBit = 16014;
    static constexpr int kKeyHalfClick = 16015;
    static constexpr int kRoundsDone = 16016;
    static constexpr int kLockPlaceClick = 16017;
    static constexpr int kShowKeyHalf = 16018;
    static constexpr int kHideOtherSets = 16019;
    // The tutorial panel is due.
    static constexpr int kTutorialShow = 108067;
    // The scene's own step: the way back to scene 11 after the key half's reward closed.
    static constexpr int kLeaveStep = 1;

    static constexpr int kLockSound = 169;
    // Actions of "animations.anim": 101-113 on every Start, 100 when the lock is placed.
    static constexpr int kLockAction = 100;
    static constexpr int kEntryActionFirst = 101;
    static constexpr int kEntryActionLast = 113;

    // Bits of the record.
    static constexpr int kBitSecondRoundWon = 0;
    static constexpr int kBitLockPlaced = 1;
    static constexpr int kBitKeyHalfTaken = 2;
    static constexpr int kBitStayOnBack = 3; // set by the scene's data only
    // Scene 11's map-interest bit: work waits here.
    static constexpr int kParentMapInterest = 0;
    static constexpr int kTutorialDoneBit = 13;

    static constexpr float kLeaveDelay = 0.5f;
    static constexpr float kFadeSeconds = 0.5f;

    cScene59();

    void Init() override;
    void Start() override;
    void Update() override;
    void OnEvent(int eventId, void* data, int param) override;
    // The round the profile calls for, or the state after both rounds (16016).
    void PrepareHiddenObjects() override;
    // Back to scene 11, no puzzle, the HUD's normal layout.
    void SetLocationMode();

    const TutorialStepParams& GetTutorialStep() const { return m_tutorialStep; }
    // The rod's linkage as Start took it (world units).
    Vec2 GetRodAnchor() const { return m_rodAnchor; }
    float GetRodRadius() const { return m_rodRadius; }

    // What scene 11 reads and resets of its record: below the hatch its fireflies show the way
    // until the hidden-object play here has been visited.
    static bool WasVisited() { return WasSceneVisited(kScene); }
    static void ForgetVisit();

protected:
    void OnRoundPrepared(int round) override;
    bool OnSceneEvent(int eventId, void* data, int param) override;
    void OnBack() override;
    void OnStep(int k, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void EndRound(void* data, int param);
    void HideOtherSets();
    void AfterBothRounds();
    void ClickLockPlace();
    void ShowKeyHalf(bool visible);
    void TakeKeyHalf();
    // No hint rows: until the second round is won the framework's hint chain answers.
    bool AnswerHint();
    void SparkleAtCentre(int id);
    void FillTutorialStep();
    void SetUpRod();
    void UpdateRod();

    TutorialStepParams m_tutorialStep;
    Vec2 m_rodAnchor{};
    Vec2 m_crankCentre{};
    float m_rodRadius = 0.0f;
    bool m_rodReady = false;
};
