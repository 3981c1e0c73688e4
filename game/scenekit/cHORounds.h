#pragma once
#include <functional>
#include <vector>

class cHiddenObjectManager;
class iGUIComponent;

// One round of a hidden-object scene: the reward it hands out, how many objects it draws and
// from which set of the scene's objects.
struct sHORound {
    int reward = -1;
    int count = 0;
    int set = 0;
};

// The rounds of a hidden-object scene, one per visit, over the lists of any hidden-object
// manager (an iHidenObjectScene's or a cHOGameCartridge's).
//
// Prepare resumes the round stored in the scene's record, or draws the first round whose reward
// is not found yet; a round whose reward is already found is never played (a stored one is
// dropped). The end test of EVT_HO_OBJECT_DONE: the finished object is one of the round's, at
// least nine of the HUD list's ten slots are hidden and nothing is left to find. Ending marks
// the scene visited, empties and saves the lists, saves the profile and hands the reward over.
class cHORounds {
public:
    static constexpr int kHiddenSlotsAtEnd = 9;
    static constexpr int kRewardFlags = 257;

    cHORounds(int sceneNumber, std::vector<sHORound> rounds);

    // The round for this visit (its index, -1 when every reward is found: nothing is drawn
    // and nothing posted). Found objects of a resumed round are hidden and disabled; then
    // EVT_HO_ROUND_READY with param 0.
    int Prepare(cHiddenObjectManager& lists);
    // -1 before Prepare and when no round is open.
    int GetCurrent() const { return m_current; }
    // The reward of the open round, -1 without one.
    int GetReward() const;
    // The first round whose reward is not found, -1 when all are.
    int FirstOpenRound() const;
    bool AllRewardsFound() const;
    const std::vector<sHORound>& GetRounds() const { return m_rounds; }

    // The object an EVT_HO_OBJECT_DONE names: the HUD's flying copy carries its id as its layer
    // value; a scene's own window names itself. -1 when the data names nothing.
    static int FinishedObjectId(const cHiddenObjectManager& lists, void* data, int param);
    // The window of the finished animation when the event ends the open round, else null.
    iGUIComponent* RoundEndWindow(const cHiddenObjectManager& lists, void* data, int param) const;
    // The end up to the save: the window hidden and disabled, the scene visited, the lists
    // emptied and saved, EVT_SAVE_PROFILE. The round is closed after it.
    void CloseRound(cHiddenObjectManager& lists, iGUIComponent* window);
    // EVT_ITEM_RECEIVED with {reward, 257}.
    void PostReward(int reward) const;
    // The test, then CloseRound, beforeReward (the scene's own steps) and the reward, unless
    // beforeReward answers false (the scene handed it over itself, as a pick-up). True when
    // the round ended.
    bool EndRoundOn(cHiddenObjectManager& lists, void* data, int param,
                    const std::function<bool(int reward)>& beforeReward = {});

private:
    bool IsRewardFound(int index) const;
    int RoundOfSet(int set) const;

    int m_sceneNumber;
    std::vector<sHORound> m_rounds;
    int m_current = -1;
};
