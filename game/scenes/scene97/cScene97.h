#pragma once
#include "game/scenekit/cChapterHOScreen.h"
#include "game/scenekit/sceneUtils.h"

// Scene 97, the hidden-object screen behind the machine of the mechanism valley (scene 88): two
// rounds, one per visit. Ten objects of set 1 (components 126-135) give the gas burner; the visit
// after it is found, eight objects of set 2 (136-143) give the circuit plate. While a round is
// open the valley's map interest 4, the mark of the round's entrance, shows. With both found
// every entry hides all objects and sends the player back to the valley after half a second.
// No hint rows: the round's hint chain points at an object still hidden.
class cScene97 : public cChapterHOScreen {
public:
    static constexpr int kGuid = 217900;
    static constexpr int kParent = 88;

    // The rounds' rewards and draws.
    static constexpr int kGasBurner = 500179;
    static constexpr int kCircuitPlate = 500143;
    static constexpr int kFirstRoundCount = 10;
    static constexpr int kSecondRoundCount = 8;
    static constexpr int kFirstSet = 1;
    static constexpr int kSecondSet = 2;

    // Components of the scene file: the objects of each round.
    static constexpr int kFirstRoundFirst = 126;
    static constexpr int kFirstRoundLast = 135;
    static constexpr int kSecondRoundFirst = 136;
    static constexpr int kSecondRoundLast = 143;

    // Events of the scene's files (the block 16000 and up).
    static constexpr int kFilesFirstEvent = 16000;
    static constexpr int kFilesLastEvent = 16004;
    static constexpr int kLeaveToParent = 16003;

    static constexpr int kAmbience = 105135;
    // The valley's map interest of the round's entrance (its interest 0 marks its close-up).
    static constexpr int kParentMapInterest = 4;
    static constexpr int kFootsteps = 8;

    cScene97();

    static bool WasVisited() { return WasSceneVisited(97); }
};
