#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/app/playthrough/cCheckpointWriter.h"
#include "game/app/playthrough/cOnePressOneAction.h"
#include "game/app/playthrough/cPlaythroughScript.h"
#include "game/app/playthrough/cSightCheck.h"
#include "game/app/playthrough/cSteppedClock.h"
#include "game/hud/cInventoryBag.h"
#include "platform/os/WindowMessage.h"

class cPlayerProfile;

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// What a driver adds to a play-through (the soak): steps made while the game runs, a say in
// which frames are drawn, and a watch after every frame.
class iPlaythroughDriver {
public:
    virtual ~iPlaythroughDriver() = default;
    // The steps so far are done: replaces them with the next ones (their lines numbered by the
    // driver). False, or none, ends the run: the window is closed as the player would.
    virtual bool NextSteps(std::vector<sPlaythroughStep>& steps) = 0;
    // Whether the coming frame is drawn when no checkpoint needs it.
    virtual bool DrawsFrame(long frame) const = 0;
    // After every frame: what went wrong, or empty. A finding fails the run.
    virtual std::string AfterFrame(long frame) = 0;
    // The left button goes down in the messages after the frame numbered frame (as AfterFrame
    // numbers them): the window hears it before the next one.
    virtual void OnPress(long frame) { (void)frame; }
    // A step begins; scene: the scene the container entered last and has not left (-1: none).
    virtual void OnStep(const sPlaythroughStep& step, int scene)
    {
        (void)step;
        (void)scene;
    }
    // The container enters the scene, before the scene starts: the switch there has saved the
    // profile.
    virtual void OnSceneEntered(int scene) { (void)scene; }
};

// Plays the game from a script, headless and the same way every time: the real frame loop
// with a stepped clock, a seeded random generator, a pointer the script places and window
// messages posted as the SDL pump would post them, a button's carrying the pointer, which the
// game reads where the window procedure last recorded it. The main loop calls BeforeFrame and
// AfterFrame around every frame, and draws only the frames that DrawsNextFrame asks for; no
// sleep waits for real. Checkpoints save the back buffer as PNG (written on threads of their own). A failed
// expectation is written to the log and stderr and ends the game with kExitFailed.
//
// Every press, and the release that ends a drag, is checked against what a player sees there
// (cSightCheck); a press on something hidden, or off the screen, fails like a failed expectation.
// So does, at the first press after a scene's entry or a puzzle's opening, anything that takes a
// press while it lies mostly covered, and a press that a component takes while the HUD's back
// area leaves too, or that a part of the HUD and the scene beneath both take (cOnePressOneAction).
//
// Asked for by the environment: FENMARCH_PLAYTHROUGH names the script, FENMARCH_CHECKPOINTS
// the folder for the pictures (default "checkpoints" in the current folder); FENMARCH_SIGHT=report
// logs every press a player could not see ("Playthrough: sight: ...") and plays on; a press
// that does two things fails the run all the same.
class cPlaythrough {
public:
    static constexpr int kExitFailed = 3;
    static constexpr int kExitBadScript = 2;

    // Null when no play-through is asked for, or (with error set) when the script is bad.
    static std::unique_ptr<cPlaythrough> FromEnvironment(std::string& error);

    cPlaythrough(const cPlaythroughScript& script, std::string checkpointFolder);
    ~cPlaythrough();
    cPlaythrough(const cPlaythrough&) = delete;
    cPlaythrough& operator=(const cPlaythrough&) = delete;

    void BeforeFrame();
    void AfterFrame();
    // Whether the frame after BeforeFrame must be drawn: only when a checkpoint may read it.
    // The game logic runs in every frame alike.
    bool DrawsNextFrame() const { return m_drawNext; }

    bool Failed() const { return m_failed; }
    // Asked for steps once the script's are done, and told of every frame.
    void SetDriver(std::unique_ptr<iPlaythroughDriver> driver) { m_driver = std::move(driver); }
    long GetFrameCount() const { return m_frames; }
    // Every scene entered so far, once each, in the order of their first entry.
    const std::vector<int>& ScenesEntered() const { return m_scenesEntered; }

    // The scenes of the game (1-71, 80-98) whose record in the profile is still a new
    // profile's: not visited, no state bit, object list, puzzle text or travel-map mark, and
    // the skip lock of a puzzle never opened.
    static std::vector<int> ScenesWithoutRecord(const cPlayerProfile& profile);

private:
    // True while the current step needs the coming frame; false once it is done.
    bool Step(const sPlaythroughStep& step);
    bool WaitFor(const sPlaythroughStep& step, bool done, const std::string& what);
    bool Click(const sPlaythroughStep& step, bool press);
    bool Expect(bool condition, const std::string& what);
    void Fail(const std::string& reason);
    bool AimAtComponent(int group, int component);
    void AimAtWorld(const Vec2& world);
    // Sets the pointer's desktop pixel for a GUI point; the game does not see it move yet.
    void PlacePointer(const Vec2& world);
    // A mouse message at the pointer, as the window would post it.
    void PostMouse(plat::WindowMessageType type, std::uintptr_t buttons);
    // The left button comes up at the pointer, and the pointer moves on if the step says so.
    void Release(const sPlaythroughStep& step);
    // The button goes down in this frame's messages: the frame keeps its pictures, and after it
    // the sight check looks at what the player sees where the pointer is.
    void CheckSightOfPress();
    // The button goes up likewise: the sight check looks at where the drag drops.
    void CheckSightOfRelease();
    void CheckSight();
    // A press a player could not make as scripted: the run fails (lead before the finding), or
    // with FENMARCH_SIGHT=report the log lists the finding and play goes on.
    void SightFinding(const std::string& lead, const std::string& finding);
    bool Checkpoint(const std::string& name);
    bool FinishCheckpoints();
    bool CheckpointMayFollow() const;
    bool ExpectEveryRecord(const std::string& excepted);
    void OnSceneEntered(int scene);
    void OnScenesUnloaded();
    void NotePuzzleInFront();
    std::string ScenesEnteredText() const;
    void LogHeartbeat();
    void MixFrameSound();
    int NextBagArrow();
    void LogMissingFiles();
    void PostKey(bool down, int key, int character);

    static void OnEvent(int eventId, void* data, int param);
    // Hears every event after the game's handlers (OnEvent hears it before them).
    static void OnEventHandled(int eventId, void* data, int param);
    void NoteEvent(int eventId);
    bool Seen(int eventId) const;

    cSteppedClock m_clock;
    std::vector<sPlaythroughStep> m_steps;
    std::string m_checkpointFolder;
    size_t m_index = 0;
    int m_phase = 0;
    double m_stepStart = 0.0;
    double m_frameStep = cPlaythroughScript::kDefaultFrameStep;
    unsigned m_random = 1;
    int m_pointerX = 0;
    int m_pointerY = 0;
    // Where the pointer was aimed (GUI point) and at which component (group -1: a pixel).
    Vec2 m_aimWorld {0.0f, 0.0f};
    int m_aimGroup = -1;
    int m_aimComponent = -1;
    // A press whose sight is checked after the coming frame.
    bool m_sightPending = false;
    Vec2 m_sightPoint {0.0f, 0.0f};
    int m_sightGroup = -1;
    int m_sightComponent = -1;
    bool m_sightOfRelease = false;
    // A scene was entered or a puzzle opened since the last press: the frame of the next one
    // is also checked for what takes a press and lies covered (cSightCheck::CheckCovered).
    bool m_coverDue = false;
    bool m_coverPending = false;
    // FENMARCH_BACK_AREA_SPOTS=1: the game time after a scene's entry at which the log lists
    // what of it lies over the back area (cBackAreaSpots; negative: nothing due).
    bool m_listsSpots = false;
    double m_spotsAt = -1.0;
    bool m_puzzleInFront = false;
    // Where the components stood after the last press: what a drag moves is looked through
    // where it drops.
    cSightCheck::sPlaces m_placesAtPress;
    cOnePressOneAction m_onePress;
    bool m_hearsHandledEvents = false;
    bool m_finished = false;
    bool m_failed = false;
    bool m_drawNext = true;
    // Frames run so far: the log hears of them now and then, so a watcher sees the game move
    // through long waits.
    long m_frames = 0;
    long m_framesDrawn = 0;
    // Dispatched since the last input step began (since the start before the first one),
    // sorted; room is made up front so that frames allocate nothing for it.
    std::vector<int> m_events;
    // The scene the container entered last and has not unloaded (-1: none), and every scene
    // entered so far; the log hears of each entry and leaving.
    int m_scene = -1;
    std::vector<int> m_scenesEntered;
    std::set<int> m_scenesSeen;

    // click-item scrolling the bag row: arrows clicked so far in this step, and which way.
    static constexpr int kBagBar = 103000;
    static constexpr int kBagLeftArrow = cInventoryBag::kLeftArrow;
    static constexpr int kBagRightArrow = cInventoryBag::kRightArrow;
    bool m_scrollingBag = false;
    int m_bagScrolls = 0;
    bool m_bagScrollRight = true;
    double m_mixDue = 0.0; // sample frames owed to the mixer, below one
    std::vector<float> m_mixBuffer;

    std::unique_ptr<iPlaythroughDriver> m_driver;
    cCheckpointWriter m_writer;

    std::mutex m_missMutex;
    std::vector<std::string> m_misses;
    std::set<std::string> m_missesLogged;
};
