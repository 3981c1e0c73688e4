#pragma once
#include "game/app/soak/cSoakFocusWatch.h"
#include "game/app/soak/cSoakPlayer.h"
#include "game/state/cHintTarget.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class cPuzzleLifecycle;
class iGUIComponent;

// What the soak checks while the game runs: no error report beyond a short list (the
// machine's own, a refused click); after a scene is left, once the next screen has started,
// none of its private events, none of its callbacks and no delayed event of its carrying data
// is pending, the layers are back to the neutral transform, no sound kind is held by what went with it and
// input does not stay locked, there or anywhere for long; every saved profile loads; no item is handed out while it is in
// the bag or held, or after it was used up, and no item's reward comes twice to one profile;
// a solved puzzle's board takes no move (its components stay disabled), after a reset the
// puzzle's saved layout is its start layout, and no puzzle is stuck: in front, not solved, and
// nothing of it the player can still change (cPuzzleLifecycle's queries). A scene whose puzzle
// the HUD opens (its skip) declares the puzzle on its lifecycle, so that these checks read it.
// After the focus came back and a click was made, the game does not stay paused and takes
// presses (cSoakFocusWatch). It tells the player of the moments a press or a switch to another
// window may meet half done. Findings are answered by AfterFrame, one at a time.
class cSoakWatch {
public:
    cSoakWatch();
    ~cSoakWatch();
    cSoakWatch(const cSoakWatch&) = delete;
    cSoakWatch& operator=(const cSoakWatch&) = delete;

    // Told of every hint marker the HUD is asked to show.
    void OnHint(std::function<void(const cHintTarget&)> listener) { m_hintListener = std::move(listener); }
    // Told of a puzzle move's, a reward's, a hand-out's, a close-up's, a sequence's, a video's, a
    // dialogue line's and a scene switch's start.
    void OnMoment(std::function<void(cSoakPlayer::eMoment)> listener) { m_momentListener = std::move(listener); }
    // The left button goes down in the messages after the frame (cPlaythrough's driver hook).
    void OnPress(long frame) { m_focus.PressMade(frame); }

    // After every frame: the first finding, or empty.
    std::string AfterFrame(long frame);

    int GetLeavesChecked() const { return m_leavesChecked; }
    int GetProfilesChecked() const { return m_profilesChecked; }
    // The scenes whose puzzle checks ran: on stage with a puzzle on their lifecycle.
    const std::set<int>& GetPuzzlesRead() const { return m_puzzlesRead; }
    const cSoakFocusWatch& GetFocus() const { return m_focus; }

    // Reports that say nothing is wrong with the game: about the machine, or a click the game
    // refuses as it should.
    static bool IsAllowedReport(const std::string& source, int line);

private:
    struct sVisit {
        int scene = 0;
        int cartridge = 0;
        int privateFirst = 0;
        int privateLast = 0;
        long leftAt = -1;
        bool stateChecked = false;
    };

    static void OnEvent(int eventId, void* data, int param);
    static void OnErrorLine(const char* source, int line);

    void TrackScenes(long frame);
    // At the next scene's entry, before its Start: what the left scene shared with everyone.
    // Input is watched from then on: locked for good, it is a finding.
    void CheckState(const sVisit& visit);
    // No hold on any sound kind's volume is left by what went with the scene.
    void CheckSoundHolds(const std::string& left);
    void WatchInput();
    void CheckPending(const sVisit& visit);
    void CheckProfiles();
    // An item arrives for the reward window (before the HUD takes it).
    void CheckArrival(int itemId);
    void Moment(cSoakPlayer::eMoment moment);
    // What the game shows or plays as the focus goes (cSoakFocusWatch::Bit of each).
    unsigned UnderWay() const;
    void CheckPuzzle();
    // The scene on stage and its lifecycle (null: none, or a class without one).
    int SceneOnStage(int& cartridge) const;
    void CheckPuzzleDeclared(int scene, const cPuzzleLifecycle* puzzle);
    void CheckStuck(int scene, const cPuzzleLifecycle& puzzle);
    void Find(const std::string& text);

    std::function<void(const cHintTarget&)> m_hintListener;
    std::function<void(cSoakPlayer::eMoment)> m_momentListener;
    // Per profile name, the items whose reward has arrived; a profile made anew starts empty.
    std::map<std::wstring, std::set<int>> m_rewarded;
    bool m_inputBlocked = false;
    // A solved puzzle's board may need a moment to switch off; enabled this long, it is a finding.
    static constexpr long kSolvedGraceFrames = 60;
    // A reset's layout is saved within this many frames, unless a click came first.
    static constexpr long kResetSettleFrames = 30;
    std::vector<iGUIComponent*> m_board;
    long m_boardOpenSince = -1;
    int m_resetScene = 0;
    long m_resetAt = -1;
    bool m_clickedSinceReset = false;
    // The scene the HUD's puzzle mode is on for (its skip shown), 0: off; opened: not yet checked
    // for a puzzle on its lifecycle.
    int m_puzzleModeScene = 0;
    bool m_puzzleModeOpened = false;
    // A puzzle stuck this long (10 s at 60 frames a second, the game running and input open) is a
    // finding: longer than any sequence between two moves that is not a run of its lifecycle.
    static constexpr long kStuckSettleFrames = 600;
    long m_stuckSince = -1;
    std::set<int> m_puzzlesRead;
    std::vector<sVisit> m_visits; // registered scenes, and left ones not yet checked
    std::vector<std::string> m_findings;
    std::vector<std::string> m_reports; // error reports since the last frame
    long m_frame = 0;
    // Frames from a scene's leaving to the check of what it left pending (half a second).
    static constexpr long kNextScreenFrames = 30;
    // The transition's own lock ends when the next screen has faded in; a lock that then holds
    // this long (10 s at 60 frames a second) was left behind.
    static constexpr long kInputSettleFrames = 60;
    static constexpr long kInputLockFrames = 600;
    long m_inputWatchFrom = -1;
    int m_inputWatchScene = 0;
    long m_inputWatchLeftAt = 0;
    long m_lockedSince = -1; // the frame input became locked, and the scene shown then
    int m_lockedIn = 0;
    // Frames of play (the clocks running) input has stayed locked; this long (two minutes at 60
    // frames a second, longer than any sequence that holds the mouse) is a finding.
    long m_lockedFrames = 0;
    static constexpr long kHeldLockFrames = 7200;
    int m_leavesChecked = 0;
    int m_profilesChecked = 0;
    cSoakFocusWatch m_focus;
    // The main menu has started once: what comes before it is the start-up.
    bool m_menuStarted = false;
};
