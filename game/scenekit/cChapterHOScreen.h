#pragma once
#include "game/scenekit/cHiddenObjectScene.h"

#include <vector>

// A hidden-object screen of the bonus chapter behind one of its locations: one round per visit,
// each drawing from its own range of object components of "scene.mis", the chapter's sound set
// with the rounds' intro, and the parent's map interest shown while a round is open. Only the
// open round's objects show; with every reward found each entry hides them all and goes back to
// the parent after half a second.
//
// A find and the back button are the screen's alone. Leaving cancels the scene files' events and
// the delayed way back.
class cChapterHOScreen : public cHiddenObjectScene {
public:
    // A round and the components of its objects.
    struct sRoundObjects {
        sHORound round;
        int firstId;
        int lastId;
    };
    // What the screen takes from its files and its parent.
    struct sScreen {
        int ambience;
        int parentMapInterest;
        int footsteps;
        int filesFirstEvent; // the scene files' events
        int filesLastEvent;
        int leaveEvent; // posted with the delay once every reward is found
    };
    static constexpr float kLeaveDelay = 0.5f;

    cChapterHOScreen(int sceneNumber, int guid, int parentScene, const char* folder, std::vector<sRoundObjects> rounds,
                     const sScreen& screen);

    // Hides and disables the objects of every round but the one the rewards call for (all of
    // them once every reward is found).
    virtual void ShowRoundObjects();
    // With every reward found: the HUD's back target to the parent and its normal layout.
    void LeaveFinished();

protected:
    void OnRoundPrepared(int round) override;
    void OnAllRoundsDone() override;
    bool OnSceneEvent(int eventId, void* data, int param) override;

private:
    static std::vector<sHORound> RoundsOf(const std::vector<sRoundObjects>& rounds);

    std::vector<sRoundObjects> m_objects;
    int m_leaveEvent;
};
