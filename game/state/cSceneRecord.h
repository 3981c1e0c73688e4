#pragma once
#include <string>
#include <vector>

// The saved progress of one scene: its hidden-object lists, visited flag, state bits, reward,
// free puzzle-state text and its travel-map marks.
class cSceneRecord {
public:
    // Travel-map flag bits.
    static constexpr int kMapVisitedBit = 1;
    static constexpr int kMapRevealedBit = 3;

    // Sets the revealed bit when neither map bit is set; true when it did. Posts
    // EVT_SCENE_STATE_CHANGED either way, as do the three below.
    bool MarkMapRevealed();
    // Sets the visited bit when it is clear; true when it did.
    bool MarkMapVisited();
    void SetMapInterest(int n);
    void ClearMapInterest(int n);
    // Bit 1 or bit 3 of the map flag: the scene shows on the travel map.
    bool IsOnMap() const;

    // The scene's state bits one by one (the bit index wraps modulo 32).
    bool GetBit(int bit) const;
    void SetBit(int bit, bool on);

    // Back to a record of a scene never entered (the reward id stays).
    void ResetProgress();

    bool operator==(const cSceneRecord&) const = default;

    std::vector<int> originalActiveItems;
    std::vector<int> originalActiveDuplicateItems;
    std::vector<int> activeItems;          // hidden objects still to find
    std::vector<int> activeDuplicateItems;
    bool visited = false;
    int bits = 0;
    int rewardid = -1;
    std::wstring extrainfo;
    int map_sceneDiscoveredObjective = -1;
    int map_sceneDiscoveredInterests = 0;
    int map_sceneDiscoveredFlag = 0;
};
