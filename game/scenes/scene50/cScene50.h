#pragma once
#include "game/scenekit/cHiddenObjectScene.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene49/rockTempleHall.h"

// Scene 50, the hidden-object round beside scene 31's rock temple hall: one round of nine
// objects of set 1 (components 102-110 of the scene file), which gives the emerald pyramid.
// While the round is open the hall's map marker 5 shows; once the pyramid is found the round's
// objects are gone and every entry sends the player back to the hall after half a second.
// No hint rows: the round's hints are the framework's hint chain over the objects left.
class cScene50 : public cHiddenObjectScene {
public:
    static constexpr int kGuid = 170900;
    static constexpr int kParent = rockTempleHall::kHallScene;

    // The round and its reward ("emerald_pyramid").
    static constexpr int kEmeraldPyramid = 500019;
    static constexpr int kRoundCount = 9;
    static constexpr int kRoundSet = 1;

    // Components of the scene file: the scenery of the round, its nine objects.
    static constexpr int kSceneryFirst = 102;
    static constexpr int kSceneryLast = 110;

    // Object events of the scene's files; 16003 is also the delayed way back to the hall.
    static constexpr int kFilesFirstEvent = 16000;
    static constexpr int kFilesLastEvent = 16001;
    static constexpr int kBackToHall = 16003;
    static constexpr float kBackDelay = 0.5f;

    // Bit of the record: the round is won.
    static constexpr int kBitRoundWon = 0;
    // The hall's map-interest bit for this round.
    static constexpr int kHallMapInterest = 5;
    // Footsteps on leaving.
    static constexpr int kFootsteps = 4;

    cScene50();

    void Start() override;

    // What other scenes read of its record: scene 31 hints its way here until it is visited.
    static bool WasVisited() { return WasSceneVisited(50); }

    // With the pyramid found: the round's scenery hidden and disabled and the hall's marker
    // cleared; otherwise the marker set.
    void UpdateView();
    // Clears that map-interest bit of the hall's record (the body scene 49 shares).
    static void ClearParentMapMarker(int bit) { rockTempleHall::ClearParentMapMarker(bit); }

protected:
    void OnRoundPrepared(int round) override;
    bool OnRoundEnd(int reward) override;
    bool OnSceneEvent(int eventId, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;
};
