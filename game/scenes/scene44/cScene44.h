#pragma once
#include "game/scenekit/cHiddenObjectScene.h"
#include "game/scenekit/sceneUtils.h"

// Scene 44, the hidden-object scene beside the waterfall (scene 22): two rounds, one per visit.
// Nine objects of set 1 give the cable-car handle; the visit after it is found, eight objects of
// set 2 give the spyglass. Each round hides the other's scenery. With both found the scene
// only sends the player back to scene 22. A spot comments with a sound and a text.
// No hint rows: the round's hints are the framework's hint chain over the objects left.
class cScene44 : public cHiddenObjectScene {
public:
    static constexpr int kGuid = 164900;
    static constexpr int kParent = 22;

    // The rounds' rewards.
    static constexpr int kCableCarHandle = 500159;
    static constexpr int kSpyglass = 500148;
    static constexpr int kFirstRoundCount = 9;
    static constexpr int kSecondRoundCount = 8;
    static constexpr int kFirstSet = 1;
    static constexpr int kSecondSet = 2;

    // Components of the scene file.
    static constexpr int kFirstRoundSceneryFirst = 111;
    static constexpr int kFirstRoundSceneryLast = 119;
    static constexpr int kSecondRoundSceneryFirst = 120;
    static constexpr int kSecondRoundSceneryLast = 127;
    static constexpr int kCommentSpot = 152;

    // Events of the scene's own objects (the block 16000 and up).
    static constexpr int kLeaveToParent = 16004;
    static constexpr int kCommentPressed = 16005;

    static constexpr int kCommentSound = 312;
    static constexpr int kParentMapInterest = 0;
    static constexpr float kLeaveDelay = 0.5f;

    cScene44();

    void Start() override;

    // What other scenes read of its record: scene 22 shows its door until it is visited.
    static bool WasVisited() { return WasSceneVisited(44); }

    // Restarts the comment sound and shows the key's text.
    void ShowCommentary(const wchar_t* key);
    // Hides and disables the scenery that does not belong to the round the rewards call for.
    void HideOtherRoundScenery();

    // Scene 31's potion offers the round again.
    static void ForgetVisit() { ForgetSceneVisit(44); }

protected:
    void OnRoundPrepared(int round) override;
    void OnAllRoundsDone() override;
    bool OnSceneEvent(int eventId, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;
};
