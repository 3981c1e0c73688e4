#pragma once
#include "game/app/playthrough/cPlaythrough.h"

#include <string>

// Story points for the soak: while a play-through plays the whole game, every return to the
// main menu after a scene keeps a copy of the saved profiles in a folder of its own under
// the given folder, "NNN-sceneS" (S: the last scene entered). A soak run started with the
// profiles of such a folder plays on from that point of the story (tools/soak.sh).
//
// Asked for by the environment: FENMARCH_PLAYTHROUGH=FILE FENMARCH_SOAK_STORY_POINTS=FOLDER.
class cSoakStoryPoints : public iPlaythroughDriver {
public:
    explicit cSoakStoryPoints(std::string folder);

    bool NextSteps(std::vector<sPlaythroughStep>&) override { return false; }
    bool DrawsFrame(long) const override { return false; }
    std::string AfterFrame(long frame) override;

    int GetKept() const { return m_kept; }

private:
    // The frames the main page shows before its profiles are copied: leaving saved them.
    static constexpr long kSettleFrames = 30;
    // The profile's chapter once the game is finished: the main menu's Play refuses it.
    static constexpr int kGameEndChapter = 2;

    std::string Keep();

    std::string m_folder;
    int m_lastScene = -1;
    bool m_sceneSinceKept = false;
    long m_menuSince = -1;
    int m_kept = 0;
};
