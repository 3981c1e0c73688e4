#pragma once
#include "game/state/cHintTarget.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The soak's random player: from what the screen shows now, the next play-through lines (one
// input, then a wait). It travels to any built scene, clicks shown and enabled components,
// takes bag items and uses them anywhere, follows hints, asks for them, skips puzzles, opens
// the in-game menu and the main menu's pages, makes and switches profiles, and leaves scenes
// at random moments, often within the first second after a click started something. It aims
// at the risky moments: after a puzzle move, a reward, a hand-out, a close-up's opening or a
// sequence's start it often presses skip, reset, back, a close-up's close or a hint, or
// leaves, 0 to 2 seconds later; its waits run in short slices so that it hears of such a
// moment in time. Everything it decides comes from its own seeded generator and the game's
// state, so the lines it wrote replay the run as a play-through script. While the game takes no
// press it only waits, as a player must; a moment heard meanwhile is answered once input opens.
// As a player switching windows would, it lets the window lose the focus during one in five of
// the moves, videos, dialogue lines and scene switches, whether input is open or not, comes back
// a while later and clicks into the window to go on (the pause takes that click, wherever it
// lands); the seed decides where the start-up meets the same.
class cSoakPlayer {
public:
    // What just happened that a press may meet half done (Move to Sequence), or a switch to
    // another window (Move, Video, Dialogue, SceneSwitch).
    enum class eMoment { Move, Reward, HandOut, CloseUp, Sequence, Video, Dialogue, SceneSwitch };
    // The presses aimed at such a moment.
    enum eAim { kSkip, kReset, kBack, kClose, kHint, kLeave, kAimKinds };
    static const char* AimName(int aim);

    // scenes: the scene numbers it may travel to.
    cSoakPlayer(unsigned seed, std::vector<int> scenes);

    // The next lines, each without its line break.
    std::vector<std::string> Next();

    // From start-up to the press on Play of the main menu. Successive seeds take the start-up's
    // moments in turn, the test command's seed (1) the main menu just built under the loading
    // screen: there the window loses the focus, gets it back a while later, and a click into the
    // window goes first.
    static std::string StartUp(unsigned seed);
    // The start-up's moments, by seed % kStartUpMoments: 0 keeps the focus.
    static constexpr int kStartUpMoments = 6;

    // A hint marker was shown there (world units); the player may go and click it.
    void OnHintShown(const cHintTarget& target);
    // Told by the watch, during the frames.
    void OnMoment(eMoment moment);

    // Aimed presses made so far, by kind.
    const std::array<int, kAimKinds>& AimedPresses() const { return m_aimed; }
    int AimedTotal() const;

    // The game takes no press: an action holds the block, or no point of the screen lies in the
    // input rectangles (a scene's or the HUD's lock). A player can then only wait, so the soak
    // neither clicks, types, posts nor travels.
    static bool InputLocked();

private:
    struct sChoice {
        int group;
        int component;
    };

    uint32_t Random();
    // 0 .. n-1; 0 for n < 1.
    int Below(int n);
    bool Chance(int percent);
    std::string Wait(double maxSeconds);

    void Clickable(int group, std::vector<sChoice>& out) const;
    std::vector<int> ShownGroups() const;
    bool IsSceneGroup(int group) const;
    bool Usable(int group, int component) const;
    std::vector<int> BagItems() const;

    std::vector<std::string> InScene();
    std::vector<std::string> OnPage(int group);
    std::vector<std::string> OnMainPage();
    std::vector<std::string> TypeName(int group);
    std::vector<std::string> ClickIn(const std::vector<int>& groups);
    std::vector<std::string> ClickAnywhere();
    // A click at a spot the generator picks on the screen.
    std::string ClickAtRandom();
    // The focus lost, a while away, the focus back, and soon the click into the window.
    std::vector<std::string> AwayAndBack(const std::string& click);
    // Away to another window and back, then a click into the window to go on.
    std::vector<std::string> SwitchAway();
    // Before the moments of input: the focus lost that a moment made due.
    std::vector<std::string> FocusLines();
    std::vector<std::string> Travel();
    static bool GamePaused();
    // The container's switch to a scene, or its entry, is queued: the container turns another
    // travel away until the scene is entered.
    static bool TravelUnderWay();
    std::vector<std::string> FollowHint();
    std::vector<std::string> Choose();
    // The aimed press, or none when nothing aimed at is there to press.
    std::vector<std::string> AimedPress();
    bool CanAim(int aim) const;
    bool InPuzzle() const;
    // The open puzzle's skip: still counting down its lock, pressable, or none to wait for.
    enum class eSkip { Counting, Ready, None };
    eSkip SkipState() const;
    // A skip aimed while its lock counts waits for it: the player stays on the puzzle, and the
    // first moment once the skip is ready gets the skip, 0 to 2 seconds later.
    void AwaitSkip();
    std::vector<std::string> WhileAwaitingSkip(const std::vector<int>& sceneGroups);
    bool CloseUpOpen() const;
    // The first slice of the lines' closing wait; the rest is played slice by slice.
    void SliceWait(std::vector<std::string>& lines);
    std::string NextSlice();
    std::vector<std::string> NextLines();

    uint32_t m_state;
    std::vector<int> m_scenes;
    bool m_hintShown = false;
    cHintTarget m_hint;
    // The next step uses what the last one picked up, or leaves what a click started.
    bool m_holding = false;
    bool m_leaveSoon = false;
    int m_names = 0;
    // Frames still to wait before the next input, played in slices.
    int m_waitLeft = 0;
    // A moment was heard; an aimed press is due when the wait before it is over.
    bool m_moment = false;
    bool m_aimDue = false;
    // The skip button was pressed: its confirmation's yes comes next.
    bool m_confirmSkip = false;
    // An aimed skip waits for the skip's lock (frames waited so far); the aim due is a skip.
    bool m_awaitSkip = false;
    int m_awaitFrames = 0;
    bool m_skipDue = false;
    std::array<int, kAimKinds> m_aimed{};
    // A moment a switch to another window may meet was heard; the switch comes in this many
    // frames (-1: none due); the lines of one were handed out last.
    bool m_focusMoment = false;
    int m_focusIn = -1;
    bool m_away = false;
};
