#pragma once
#include "game/app/playthrough/cPlaythrough.h"
#include "game/app/soak/cSoakPlayer.h"
#include "game/app/soak/cSoakStoryPoints.h"
#include "game/app/soak/cSoakWatch.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

// The soak: a play-through whose steps a seeded random player makes while the game runs
// (cSoakPlayer), with the soak's checks after every frame (cSoakWatch, which also hears every
// press the play-through makes, for its watch over the focus). Every line it plays is
// written to the input log, which is itself a play-through script: played with the checks
// (FENMARCH_SOAK_WATCH) it runs the same frames again. A finding fails the run as a failed
// play-through step does, with its line.
//
// Asked for by the environment (tools/soak.sh sets it):
//   FENMARCH_SOAK=SEED            the soak with that seed
//   FENMARCH_SOAK_FRAMES=N        ends the run after N frames (0 or unset: no limit)
//   FENMARCH_SOAK_SECONDS=S       ends it after S seconds of wall time (0 or unset: no limit)
//   FENMARCH_SOAK_LOG=FILE        the input log ("soak-input.play" by default)
//   FENMARCH_SOAK_START=FILE      steps played after the opening, before the random player
//                                 (progress a short budget starts from); no includes
//   FENMARCH_SOAK_STORY=NAME      the profile folder holds a story point's profiles
//                                 (cSoakStoryPoints): the opening plays on with them
//   FENMARCH_PLAYTHROUGH=FILE FENMARCH_SOAK_WATCH=1   a script (a log) played with the checks
//   FENMARCH_PLAYTHROUGH=FILE FENMARCH_SOAK_STORY_POINTS=FOLDER   a script that keeps story
//                                 points (cSoakStoryPoints)
class cSoak : public iPlaythroughDriver {
public:
    // A soak, a watched play-through, a plain one, or null as cPlaythrough::FromEnvironment.
    static std::unique_ptr<cPlaythrough> FromEnvironment(std::string& error);

    // The scenes whose classes are written (their factories make no placeholder).
    static std::vector<int> BuiltScenes();

    // player: null for a script played with the checks only.
    cSoak(unsigned seed, bool generate, long frameLimit, double secondsLimit, const std::string& logPath,
          int firstLine, std::string start = "a new profile");
    ~cSoak() override;

    bool NextSteps(std::vector<sPlaythroughStep>& steps) override;
    bool DrawsFrame(long frame) const override;
    std::string AfterFrame(long frame) override;
    void OnPress(long frame) override;

    // The opening: from start-up (the seed's, cSoakPlayer::StartUp; seed 0 keeps the focus) to
    // the first scene with a new profile.
    static std::string Opening(unsigned seed = 0);
    // From start-up to the scene of the profile the game finds saved (a story point's).
    static std::string ResumeOpening(unsigned seed);

private:
    unsigned m_seed;
    bool m_generate;
    std::unique_ptr<cSoakPlayer> m_player;
    cSoakWatch m_watch;
    long m_frameLimit;
    double m_secondsLimit;
    std::ofstream m_log;
    int m_nextLine;
    long m_frames = 0;
    bool m_failed = false;
    std::chrono::steady_clock::time_point m_start;
    // Where the random player began: a new profile, or a story point.
    std::string m_startName;
};
