#pragma once
#include "game/app/playthrough/cPlaythrough.h"

#include <string>
#include <vector>

// Story points: while a play-through plays the whole game, copies of the saved profiles, each
// in a folder of its own under the given folder, numbered in the order they are kept ("NNN-"):
// - at every return to the main menu after a scene, "NNN-sceneS" (S: the last scene entered);
// - where each scene's section of the script begins (a file the main script includes, named
//   after its scene: scenes/scene33-door.play), "NNN-at-scene33-door": the profiles as the
//   switch into the section's scene saved them, so Play resumes in that scene. A section that
//   begins in its scene takes the save of the switch that entered it; one that begins
//   elsewhere, the save of the first switch into its scene during the section. (A section that
//   plays a second round of a scene whose first round is over resumes where the player came
//   from: the game resumes in no such scene.)
// A soak run started with the profiles of such a folder plays on from that point of the story
// (tools/soak.sh).
//
// Asked for by the environment: FENMARCH_PLAYTHROUGH=FILE FENMARCH_SOAK_STORY_POINTS=FOLDER.
class cSoakStoryPoints : public iPlaythroughDriver {
public:
    explicit cSoakStoryPoints(std::string folder);
    ~cSoakStoryPoints() override;

    bool NextSteps(std::vector<sPlaythroughStep>&) override { return false; }
    bool DrawsFrame(long) const override { return false; }
    std::string AfterFrame(long frame) override;
    void OnStep(const sPlaythroughStep& step, int scene) override;
    void OnSceneEntered(int scene) override;

    int GetKept() const { return m_kept; }

    // The scene of a section file ("scenes/scene33-door.play": 33), -1 for a file that is not
    // named after a scene.
    static int SectionScene(const std::string& section);

private:
    // The frames the main page shows before its profiles are copied: leaving saved them.
    static constexpr long kSettleFrames = 30;
    // The profile's chapter once the game is finished: the main menu's Play refuses it.
    static constexpr int kGameEndChapter = 2;

    struct sSavedFile {
        std::string name;
        std::string bytes;
    };
    using Save = std::vector<sSavedFile>;

    // The profiles as saved in the profile folder now; an error, or empty.
    static std::string ReadSave(Save& save);
    // Writes the save as the next point; an error, or empty. resumes: the scene Play must
    // resume in (-1: not checked).
    std::string Keep(const std::string& name, const Save& save, int resumes);
    void KeepSectionPoint();
    void ForgetSection();

    std::string m_folder;
    int m_lastScene = -1;
    bool m_sceneSinceKept = false;
    long m_menuSince = -1;
    int m_kept = 0;
    // What went wrong outside AfterFrame, reported by the next one.
    std::string m_finding;

    // The section being played, its scene and whether its point is kept.
    std::string m_section;
    int m_sectionScene = -1;
    bool m_sectionKept = true;
    // The save of the last switch into a scene, and that scene.
    Save m_entrySave;
    int m_entryScene = -1;
};
