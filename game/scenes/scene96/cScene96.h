#pragma once
#include "game/scenekit/cChapterHOScreen.h"
#include "game/scenekit/sceneUtils.h"

// Scene 96, the hidden-object screen behind the workshop's door (scene 84): two rounds, one per
// visit. Nine objects of set 1 (components 111-119) give the rope ladder; the visit after it is
// found, ten objects of set 2 (120-129) give the xylophone. While a round is open the workshop's
// map interest 0 shows. With both found every entry hides all objects and sends the player back
// to the workshop after half a second. A spot (135) comments with a sound and a text.
// No hint rows: the round's hint chain points at an object still hidden.
class cScene96 : public cChapterHOScreen {
public:
    static constexpr int kGuid = 216900;
    static constexpr int kParent = 84;

    // The rounds' rewards and draws.
    static constexpr int kRopeLadder = 500193;
    static constexpr int kXylophone = 500181;
    static constexpr int kFirstRoundCount = 9;
    static constexpr int kSecondRoundCount = 10;
    static constexpr int kFirstSet = 1;
    static constexpr int kSecondSet = 2;

    // Components of the scene file: the objects of each round and the comment spot.
    static constexpr int kFirstRoundFirst = 111;
    static constexpr int kFirstRoundLast = 119;
    static constexpr int kSecondRoundFirst = 120;
    static constexpr int kSecondRoundLast = 129;
    static constexpr int kCommentSpot = 135;

    // Events of the scene's files (the block 16000 and up).
    static constexpr int kFilesFirstEvent = 16000;
    static constexpr int kFilesLastEvent = 16001;
    static constexpr int kLeaveToParent = 16004;
    static constexpr int kCommentPressed = 16005;

    static constexpr int kCommentSound = 565;
    static constexpr int kAmbience = 105128;
    // The workshop's map interest that marks an open round.
    static constexpr int kParentMapInterest = 0;
    static constexpr int kFootsteps = 11;

    cScene96();

    // Sets the comment spot's click first.
    void ShowRoundObjects() override;

    // The workshop opens its way here until the round is visited.
    static bool WasVisited() { return WasSceneVisited(96); }
    // The horseshoe on scene 84's worktable offers the round again.
    static void ForgetVisit() { ForgetSceneVisit(96); }

protected:
    bool OnRoundEnd(int reward) override;
    bool OnSceneEvent(int eventId, void* data, int param) override;
};
