#include "game/app/playthrough/cPlaythroughScript.h"
#include "game/app/soak/cSoakPlayer.h"
#include "game/app/soak/cSoakWatch.h"
#include "hud/HudTestSupport.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/actionUtils.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenekit/sceneIds.h"
#include "game/hud/cCollectiblesBook.h"
#include "game/hud/cSkipButton.h"
#include "game/screens/mainPage.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cPuzzleInfo.h"
#include "game/state/cSceneTable.h"
#include "game/state/sItemReceived.h"
#include "platform/audio/SoundSystem.h"
#include "support/GameStateReset.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kScene = 7;

struct Flight : CallbackTarget {
    void OnCallback(int) override {}
};

// A scene cartridge whose visit does what the case asks at Start and at Release.
class Scene : public iFrameworkCartridge {
public:
    void Init() override {}
    void Start() override { onStart(); }
    void Stop() override {}
    void Update() override {}
    void Release() override { onRelease(); }
    void OnEvent(int, void*, int) override {}

    std::function<void()> onStart = [] {};
    std::function<void()> onRelease = [] {};
};

class SoakWatchTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        cCartridgeManager::Instance().Shutdown();
        cEventQueue::Instance().Reset();
    }

    // Enters the scene, leaves it, and answers what the watch found in each frame after.
    // Frames 1-31 find nothing (the scene was there, or the next screen may not have started
    // yet); frame 32 checks the leaving and finds the expected words, or nothing; frame 33 finds
    // nothing again.
    static void ExpectFoundOnceAtTheCheck(const std::vector<std::string>& found, const char* finding)
    {
        for (size_t i = 0; i + 1 < 32; ++i)
            EXPECT_EQ(found[i], "") << i;
        if (*finding)
            EXPECT_NE(found[31].find(finding), std::string::npos) << found[31];
        else
            EXPECT_EQ(found[31], "");
        EXPECT_EQ(found[32], "") << "a leaving is checked once";
    }
    // A fresh GUI with one piece, component id, in the scene's location group.
    static cWindow* PieceOnBoard(int scene, bool groupShown = true, int id = 5)
    {
        cGUIManager::Reset();
        const int group = SceneGroupId(scene, 0);
        cGUIManager::Instance()->AddGroup(group);
        if (groupShown)
            cGUIManager::Instance()->ShowGroup(group);
        cWindow* piece = cGUIManager::Instance()->AddWindow(group);
        piece->Init(0, id, nullptr, pixelToWorld(300, 300), pixelSizeToWorld(40, 40));
        return piece;
    }
    std::vector<std::string> Visit(Scene& scene, cSoakWatch& watch, int cartridge = SceneCartridgeId(kScene))
    {
        cCartridgeManager& cartridges = cCartridgeManager::Instance();
        cartridges.Register(&scene, cartridge);
        cartridges.Start(cartridge);
        std::vector<std::string> found{watch.AfterFrame(1)};
        cartridges.Remove(cartridge);
        // Left in frame 2; the next screen has started half a second later.
        for (long frame = 2; frame <= 33; ++frame)
            found.push_back(watch.AfterFrame(frame));
        return found;
    }

    LogCapture log;
};

TEST_F(SoakWatchTest, WhatALeftSceneStillHasPendingIsFoundOnceTheNextScreenHasStarted)
{
    struct Case {
        const char* name;
        std::function<void(Flight&, int&)> start;
        std::function<void()> release;
        const char* finding; // empty: clean
    };
    auto& queue = cEventQueue::Instance();
    const Case cases[] = {
        {"a private step", [&](Flight&, int&) { queue.Post(ScenePrivateEvent(kScene, 3), nullptr, -1, 2.0f); }, [] {},
         "scene 7 left at frame 2: its private event 127003 (param -1, without data, posted by 110007)"},
        {"a callback", [](Flight& f, int&) { f.Schedule(4, 2.0f); }, [] {}, "a callback it scheduled, 200100 (param 4"},
        {"a shared event with data", [&](Flight&, int& x) { queue.Post(107000, &x, -1, 2.0f); }, [] {},
         "an event it posted with data, 107000"},
        {"a shared event without data", [&](Flight&, int&) { queue.Post(107000, nullptr, -1, 2.0f); }, [] {}, ""},
        {"steps cancelled by the leaving",
         [&](Flight&, int&) { queue.Post(ScenePrivateEvent(kScene, 3), nullptr, -1, 2.0f); },
         [&] { queue.CancelPendingInRange(ScenePrivateEvent(kScene, 0), ScenePrivateEventLast(kScene)); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        Flight flight;
        int payload = 0;
        cSoakWatch watch;
        Scene scene;
        scene.onStart = [&] { c.start(flight, payload); };
        scene.onRelease = c.release;
        const std::vector<std::string> found = Visit(scene, watch);
        ExpectFoundOnceAtTheCheck(found, c.finding);
        EXPECT_EQ(watch.GetLeavesChecked(), 1);
    }
}

TEST_F(SoakWatchTest, AnySoundHoldOfWhatWentWithTheSceneIsAFinding)
{
    struct Case {
        const char* name;
        std::function<void(cSoundEngine&)> start;
        std::function<void(cSoundEngine&)> release;
        const char* finding; // empty: clean
    };
    const Case cases[] = {
        {"the book's music at 0", [](cSoundEngine& s) { s.AddMusicVolumeModifier(0.0f, 5); }, [](cSoundEngine&) {},
         "scene 7 left at frame 2: the music volume is still held by owner 5 (the collectibles book) at factor 0"},
        {"a melody's effects in a slot at 1", [](cSoundEngine& s) { s.AddSfxVolumeModifier(1.0f, 1); },
         [](cSoundEngine&) {}, "the effects volume is still held by owner 1 (a scene's melody) at factor 1"},
        {"an undeclared owner's voice", [](cSoundEngine& s) { s.AddVoiceVolumeModifier(0.5f, 9); },
         [](cSoundEngine&) {}, "the voice volume is still held by owner 9 (an owner nobody declared)"},
        {"the menus' music held back", [](cSoundEngine& s) { s.AddMusicVolumeModifier(0.5f, 4); },
         [](cSoundEngine&) {}, "the music volume is still held by owner 4 (the main menu and the credits) at factor 0.5"},
        {"the menus' ambience on its way back",
         [](cSoundEngine& s) { s.FadeAmbientVolumeModifier(0.0f, 1.0f, 60.0f, 4); }, [](cSoundEngine&) {}, ""},
        {"a melody's hold lifted by the leave", [](cSoundEngine& s) { s.AddMusicVolumeModifier(0.0f, 1); },
         [](cSoundEngine& s) { s.LiftHolds(1); }, ""},
        {"the dialogue frame's fade back as its dialogue stops", [](cSoundEngine&) {},
         [](cSoundEngine& s) { s.FadeMusicVolumeModifier(-1.0f, 1.0f, 60.0f, 0); }, ""},
    };
    plat::sound::SetOutput(plat::sound::Output::Manual);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
        cSoakWatch watch;
        Scene scene;
        scene.onStart = [&] { c.start(cSoundEngine::Instance()); };
        scene.onRelease = [&] { c.release(cSoundEngine::Instance()); };
        ExpectFoundOnceAtTheCheck(Visit(scene, watch), c.finding);
        cSoundEngine::Destroy();
    }
    plat::sound::Close();
    plat::sound::SetOutput(plat::sound::Output::Device);
}

TEST_F(SoakWatchTest, ALaterScenesBlockHoldsSharedEventsThatAreNotItsOwn)
{
    // Scene 80's block of private events holds the callbacks' id.
    const int cartridge = cSceneTable::FindScene(80)->cartridgeId;
    auto& queue = cEventQueue::Instance();
    Flight flight;
    flight.Schedule(4, 2.0f);
    cSoakWatch watch;
    Scene scene;
    scene.onStart = [&] { queue.Post(SceneEventBase(80) + 1, nullptr, -1, 2.0f); };
    const std::vector<std::string> found = Visit(scene, watch, cartridge);
    EXPECT_NE(found[31].find("its private event 200001"), std::string::npos) << found[31];
    EXPECT_EQ(found[32], "") << "another's callback is not the scene's private event";
}

TEST_F(SoakWatchTest, ALeftScenesBlockHoldsTheNextScenesOwnStepsThatAreNotTheLeftScenes)
{
    // Scene 27's wobble, 172303, lies in scene 52's block; scene 27 enters as scene 52 goes.
    auto& queue = cEventQueue::Instance();
    const int wobble = 172303;
    struct Case {
        const char* name;
        bool leftStepPending;
        const char* finding; // empty: clean
    };
    const Case cases[] = {
        {"the next scene's step only", false, ""},
        {"the left scene's own step as well", true,
         "scene 52 left at frame 2: its private event 172001 (param -1, without data, posted by 110052)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        cCartridgeManager& cartridges = cCartridgeManager::Instance();
        cSoakWatch watch;
        Scene left;
        Scene next;
        if (c.leftStepPending)
            left.onStart = [&] { queue.Post(ScenePrivateEvent(52, 1), nullptr, -1, 5.0f); };
        next.onStart = [&] { queue.Post(wobble, nullptr, -1, 5.0f); };
        cartridges.Register(&left, SceneCartridgeId(52));
        cartridges.Start(SceneCartridgeId(52));
        std::vector<std::string> found{watch.AfterFrame(1)};
        cartridges.Remove(SceneCartridgeId(52));
        found.push_back(watch.AfterFrame(2));
        cartridges.Register(&next, SceneCartridgeId(27));
        cartridges.Start(SceneCartridgeId(27));
        for (long frame = 3; frame <= 33; ++frame)
            found.push_back(watch.AfterFrame(frame));
        ExpectFoundOnceAtTheCheck(found, c.finding);
        EXPECT_TRUE(queue.IsPending(wobble));
    }
}

TEST_F(SoakWatchTest, ErrorReportsAreFindingsExceptTheMachinesOwn)
{
    cSoakWatch watch;
    ReportErrorLine("cDirect3D9Graphics", 212);
    EXPECT_EQ(watch.AfterFrame(1), "");
    ReportErrorLine("cScene7", 40);
    EXPECT_EQ(watch.AfterFrame(2), "error report: cScene7, on line:40");
    EXPECT_EQ(watch.AfterFrame(3), "");
}

TEST_F(SoakWatchTest, NoSoundSetToStopIsAFinding)
{
    cSoakWatch watch;
    ReportErrorLine("cSoundEngine", 3653);
    EXPECT_EQ(watch.AfterFrame(1), "error report: cSoundEngine, on line:3653");
}

// The soak's player waits out a lock as a player must: one that does not end within two minutes
// of play is found, not waited on for the rest of the run.
TEST_F(SoakWatchTest, InputLockedForTwoMinutesOfPlayIsAFinding)
{
    struct Case {
        const char* name;
        long openAt; // the frame input opens again; 0: never
        const char* finding; // empty: clean
    };
    const Case cases[] = {
        {"a sequence's lock that ends", 7000, ""},
        {"a lock that holds", 0, "input has stayed locked since frame 1 (in scene 7): for 7200 frames of play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        cGUIManager::Reset();
        cSoakWatch watch;
        Scene scene;
        scene.onStart = [] { cGUIManager::Instance()->SetInputRect(-1.0f, -1.0f, -1.0f, -1.0f); };
        cCartridgeManager::Instance().Register(&scene, SceneCartridgeId(kScene));
        cCartridgeManager::Instance().Start(SceneCartridgeId(kScene));
        std::string found;
        for (long frame = 1; frame <= 7300; ++frame) {
            if (frame == c.openAt)
                cGUIManager::Instance()->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
            const std::string f = watch.AfterFrame(frame);
            if (found.empty() && !f.empty())
                found = "frame " + std::to_string(frame) + ": " + f;
        }
        if (*c.finding)
            EXPECT_NE(found.find(std::string("frame 7200: ") + c.finding), std::string::npos) << found;
        else
            EXPECT_EQ(found, "");
        cCartridgeManager::Instance().Shutdown();
        cGUIManager::Reset();
    }
}

TEST_F(SoakWatchTest, AnItemHandedOutFromTheBagOrTheHandOrAfterItsUseOrTwiceIsAFinding)
{
    testsupport::ResetGameState();
    TempDir dir;
    const std::string folder = dir / "profiles";
    std::filesystem::create_directories(folder);
    cPlayerProfileDB& profiles = cPlayerProfileDB::Instance();
    profiles.SetFolder(std::wstring(folder.begin(), folder.end()).c_str());
    ASSERT_TRUE(profiles.CreateProfile(L"Anna"));
    cPlayerProfile& profile = *profiles.GetCurrentProfile();
    cInventoryObjectManager& catalogue = cInventoryObjectManager::Instance();
    profile.AddToInventory(catalogue.Register(0, 500001, L"in the bag"), true);
    profile.heldItem = catalogue.Register(0, 500002, L"held");
    profile.MarkItemUsed(500003);

    struct Case {
        int item;
        const char* finding; // empty: clean
    };
    const Case cases[] = {
        {500001, "item 500001 is handed out while it is in the bag"},
        {500002, "item 500002 is handed out while it is held"},
        {500003, "item 500003 is handed out after it was used up"},
        {500004, ""},
        {500005, ""},
        {500004, "item 500004's reward comes a second time"},
        {-1, ""},
        {-1, ""},
    };
    cSoakWatch watch;
    long frame = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        sItemReceived reward{c.item, 0};
        cEventQueue::Instance().Post(EVT_ITEM_RECEIVED, &reward, -1);
        EXPECT_EQ(watch.AfterFrame(++frame), c.finding);
    }
    // A waiting reward's turn comes without a record.
    cEventQueue::Instance().Post(EVT_ITEM_RECEIVED, nullptr, -2);
    EXPECT_EQ(watch.AfterFrame(++frame), "");

    // A profile started anew has had no reward yet.
    profile.heldItem = nullptr;
    profile.ResetProgress();
    ASSERT_TRUE(profile.foundInvObjects.empty());
    EXPECT_EQ(watch.AfterFrame(++frame), "");
    sItemReceived again{500004, 0};
    cEventQueue::Instance().Post(EVT_ITEM_RECEIVED, &again, -1);
    EXPECT_EQ(watch.AfterFrame(++frame), "");
    testsupport::ResetGameState();
}

// A scene with a one-tile puzzle whose state the case sets.
class PuzzleScene : public Scene, public iPuzzleLifecycleOwner {
public:
    explicit PuzzleScene(int scene = kScene) : lifecycle(scene)
    {
        lifecycle.SetSolvedTest([this] { return solved; });
        // The tile while it is on the board; none once it is gone.
        lifecycle.SetBoard([this](std::vector<iGUIComponent*>& out) {
            if (tile)
                out.push_back(tile);
        });
        lifecycle.SetLayoutTexts([] { return std::wstring(L"start"); }, [this] { return saved; });
    }
    cPuzzleLifecycle& PuzzleLifecycle() override { return lifecycle; }

    cPuzzleLifecycle lifecycle;
    iGUIComponent* tile = nullptr;
    bool solved = false;
    std::wstring saved = L"start";
};

TEST_F(SoakWatchTest, ASolvedPuzzlesBoardLeftOnOrAResetThatDoesNotSaveTheStartLayoutIsAFinding)
{
    // Scene 55's arrows are hidden press areas over the drawn ones.
    constexpr int kSlides = 55;
    constexpr int kArrow = 102;
    struct Case {
        const char* name;
        int scene;
        int tileId;
        bool solved;
        bool tileOn;
        bool tileHidden;
        bool reset;
        const wchar_t* saved;
        bool clickAfterReset;
        const char* finding; // empty: clean
    };
    const Case cases[] = {
        {"solved, the board off", kScene, 5, true, false, false, false, L"start", false, ""},
        {"solved, a tile left on", kScene, 5, true, true, false, false, L"start", false,
         "scene 7's puzzle is solved, yet its board's component 5 has taken moves since frame 1"},
        {"the solved picture, a hidden arrow left on", kSlides, kArrow, true, true, true, false, L"start", false,
         "scene 55's puzzle is solved, yet its board's component 102 has taken moves since frame 1"},
        {"the solved picture, the hidden arrows off", kSlides, kArrow, true, false, true, false, L"start", false, ""},
        {"unsolved, the board on", kScene, 5, false, true, false, false, L"moved", false, ""},
        {"reset to the start layout", kScene, 5, false, true, false, true, L"start", false, ""},
        {"reset keeping the moved layout", kScene, 5, false, true, false, true, L"moved", false,
         "scene 7 was reset at frame 1, yet the layout it saved is not its start layout"},
        {"reset, then a move of the player's", kScene, 5, false, true, false, true, L"moved", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        cWindow* tile = PieceOnBoard(c.scene, true, c.tileId);
        tile->SetEnabled(c.tileOn);
        tile->SetVisible(!c.tileHidden);
        PuzzleScene scene(c.scene);
        scene.tile = tile;
        scene.solved = c.solved;
        scene.saved = c.saved;
        cSoakWatch watch;
        cCartridgeManager::Instance().Register(&scene, SceneCartridgeId(c.scene));
        cCartridgeManager::Instance().Start(SceneCartridgeId(c.scene));
        std::string found = watch.AfterFrame(1);
        if (c.reset)
            cEventQueue::Instance().Post(EVT_PUZZLE_RESET, nullptr, -1);
        if (c.clickAfterReset)
            cEventQueue::Instance().Post(EVT_MOUSE_LEFT_DOWN, nullptr, -1);
        for (long frame = 2; frame <= 90; ++frame) {
            const std::string f = watch.AfterFrame(frame);
            if (found.empty())
                found = f;
        }
        EXPECT_EQ(found, c.finding);
        cCartridgeManager::Instance().Shutdown();
        cGUIManager::Reset();
    }
}

// A reset pressed while the moved layout solves the board, before its judgement, is refused: the
// layout it keeps is no finding, while the same reset over a layout that solves nothing is one.
TEST_F(SoakWatchTest, AResetThatMetASolveUnderWayMayKeepTheLayoutThatSolves)
{
    for (bool laidSolved : {true, false}) {
        SCOPED_TRACE(laidSolved ? "the moved layout solves" : "the moved layout solves nothing");
        Clean();
        cWindow* tile = PieceOnBoard(kScene, true, 5);
        PuzzleScene scene;
        scene.tile = tile;
        scene.saved = L"moved";
        scene.lifecycle.SetJudgement([laidSolved] { return laidSolved; }, [] {});
        cSoakWatch watch;
        cCartridgeManager::Instance().Register(&scene, SceneCartridgeId(kScene));
        cCartridgeManager::Instance().Start(SceneCartridgeId(kScene));
        std::string found = watch.AfterFrame(1);
        cEventQueue::Instance().Post(EVT_PUZZLE_RESET, nullptr, -1);
        for (long frame = 2; frame <= 90; ++frame) {
            const std::string f = watch.AfterFrame(frame);
            if (found.empty())
                found = f;
        }
        EXPECT_EQ(found, laidSolved ? "" : "scene 7 was reset at frame 1, yet the layout it saved is not its start layout");
        cCartridgeManager::Instance().Shutdown();
        cGUIManager::Reset();
    }
}

// The watch over a scene on stage, whatever its number: scenes from 60 on have cartridge ids of
// their own.
class SoakPuzzleTest : public SoakWatchTest {
protected:
    void SetUp() override
    {
        SoakWatchTest::SetUp();
        cGUIManager::Reset();
    }
    void TearDown() override
    {
        cCartridgeManager::Instance().Shutdown();
        cGUIManager::Reset();
        SoakWatchTest::TearDown();
    }
    static int CartridgeOf(int scene) { return cSceneTable::FindScene(scene)->cartridgeId; }
    static void OnStage(iFrameworkCartridge& scene, int number)
    {
        cCartridgeManager::Instance().Register(&scene, CartridgeOf(number));
        cCartridgeManager::Instance().Start(CartridgeOf(number));
    }
    // The HUD's puzzle mode opens for the scene, as EnterPuzzleMode posts it.
    static void OpenPuzzleMode(int scene)
    {
        cPuzzleInfo info;
        info.sceneNumber = scene;
        cEventQueue::Instance().Post(EVT_SKIP_ENABLE, &info, -1);
        cEventQueue::Instance().Post(EVT_RESET_BUTTON, nullptr, -1);
    }
    // The first finding of the frames from..to.
    static std::string FirstFound(cSoakWatch& watch, long from, long to)
    {
        std::string found;
        for (long frame = from; frame <= to; ++frame) {
            const std::string f = watch.AfterFrame(frame);
            if (found.empty())
                found = f;
        }
        return found;
    }
};

// A scene that shows a puzzle's skip declares the puzzle on its lifecycle, or the puzzle checks
// could never read its board; scenes with cartridge ids of their own are read as well.
TEST_F(SoakPuzzleTest, APuzzleTheHudOpensIsReadThroughItsLifecycleOrItIsAFinding)
{
    struct Case {
        const char* name;
        int scene;
        bool lifecycle;
        bool declared;
        int modeFor;
        const char* finding; // empty: clean
    };
    const Case cases[] = {
        {"a puzzle on the lifecycle", 62, true, true, 62, ""},
        {"a scene from 60 on, read by its own cartridge id", 93, true, true, 93, ""},
        {"a lifecycle without the puzzle", 64, true, false, 64,
         "scene 64 shows a puzzle's skip, yet its lifecycle declares no puzzle"},
        {"a class without a lifecycle", 45, false, false, 45,
         "scene 45 shows a puzzle's skip, yet its lifecycle declares no puzzle"},
        {"another scene's skip", 62, true, true, 45, "the HUD's puzzle mode opened for scene 45 while scene 62 is on stage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        cSoakWatch watch;
        PuzzleScene withLifecycle(c.scene);
        Scene without;
        if (!c.declared)
            withLifecycle.lifecycle = cPuzzleLifecycle(c.scene);
        OnStage(c.lifecycle ? static_cast<iFrameworkCartridge&>(withLifecycle) : without, c.scene);
        EXPECT_EQ(watch.AfterFrame(1), "");
        OpenPuzzleMode(c.modeFor);
        const std::string found = FirstFound(watch, 2, 3);
        if (*c.finding)
            EXPECT_NE(found.find(c.finding), std::string::npos) << found;
        else
            EXPECT_EQ(found, "");
        EXPECT_EQ(watch.GetPuzzlesRead().count(c.scene), c.declared ? 1u : 0u);
        cCartridgeManager::Instance().Shutdown();
    }
}

// A stuck puzzle: in front, not solved, no run running and nothing of its board the player can
// press. Scene 45's wall once came back so: a visit left within half a second of the last pair
// kept the cleared wall but not the solved bit, and the next entry opened the puzzle mode over an
// empty wall with no key to win. A HUD window over the board (the collectibles book, browsed for
// long) changes nothing: the game runs on under it and the player closes it with a click, so the
// board is read as it lies beneath.
TEST_F(SoakPuzzleTest, APuzzleInFrontThatThePlayerCanNoLongerChangeIsReportedStuck)
{
    constexpr int kWall = 45;
    struct Case {
        const char* name;
        bool tileLeft;     // a rock still on the wall
        bool tileEnabled;
        bool tileHidden;   // enabled and hidden: a hit copy, it takes presses
        bool groupShown;
        bool solved;
        bool running;      // a pair's judgement is due
        bool puzzleMode;   // the HUD's skip is shown for the wall
        bool shownTest;    // the scene says its board is in front
        bool bookOver;     // the collectibles book is open over the board
        const char* finding; // empty: clean
    };
    const char* stuck = "scene 45's puzzle is stuck: in front and not solved, yet since frame 1 no run";
    const Case cases[] = {
        {"the cleared wall, not solved, in puzzle mode", false, false, false, true, false, false, true, false, false, stuck},
        {"the cleared wall, solved", false, false, false, true, true, false, true, false, false, ""},
        {"a rock left to press", true, true, false, true, false, false, true, false, false, ""},
        {"a hidden rock that takes presses", true, true, true, true, false, false, true, false, false, ""},
        {"every rock disabled", true, false, false, true, false, false, true, false, false, stuck},
        {"a rock in a group that is not shown", true, true, false, false, false, false, true, false, false, stuck},
        {"the cleared wall while a pair is judged", false, false, false, true, false, true, true, false, false, ""},
        {"the cleared wall with the location in front", false, false, false, true, false, false, false, false, false, ""},
        {"the cleared wall its scene says is in front", false, false, false, true, false, false, false, true, false, stuck},
        {"a rock left to press, the book over it", true, true, false, true, false, false, true, false, true, ""},
        {"the cleared wall, the book over it", false, false, false, true, false, false, true, false, true, stuck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        cWindow* rock = PieceOnBoard(kWall, c.groupShown);
        rock->SetEnabled(c.tileEnabled);
        rock->SetVisible(!c.tileHidden);
        if (c.bookOver) {
            cGUIManager* gui = cGUIManager::Instance();
            gui->AddGroup(cCollectiblesBook::kGroup);
            gui->AddWindow(cCollectiblesBook::kGroup)
                ->Init(0, cCollectiblesBook::kDark, nullptr, pixelToWorld(0, 0), pixelSizeToWorld(1024, 768));
            gui->ShowGroup(cCollectiblesBook::kGroup);
        }
        PuzzleScene wall(kWall);
        wall.tile = c.tileLeft ? rock : nullptr;
        wall.solved = c.solved;
        if (c.shownTest)
            wall.lifecycle.SetShownTest([] { return true; });
        const int judgement = wall.lifecycle.DefineRun({{1}, cPuzzleLifecycle::eEnding::kAbandon, nullptr});
        if (c.running)
            wall.lifecycle.Begin(judgement);
        cSoakWatch watch;
        OnStage(wall, kWall);
        if (c.puzzleMode)
            OpenPuzzleMode(kWall);
        // Ten seconds at 60 frames a second: a puzzle stuck that long is found, once.
        std::string found = FirstFound(watch, 1, 600);
        if (*c.finding) {
            EXPECT_EQ(found, "");
            found = watch.AfterFrame(601);
            EXPECT_NE(found.find(c.finding), std::string::npos) << found;
            EXPECT_EQ(FirstFound(watch, 602, 1300), "");
        } else {
            EXPECT_EQ(found + FirstFound(watch, 601, 1300), "");
        }
        cCartridgeManager::Instance().Shutdown();
        cGUIManager::Reset();
    }
}

class SoakPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cEventQueue::Instance().Reset();
        cGUIManager::Reset();
        cGUIManager* gui = cGUIManager::Instance();
        gui->AddGroup(kMainPageGroup);
        gui->ShowGroup(kMainPageGroup);
        int x = 100;
        for (int id : {9, 10, 14, 107426}) {
            gui->AddWindow(kMainPageGroup)->Init(0, id, nullptr, pixelToWorld(x, 300), pixelSizeToWorld(80, 40));
            x += 200;
        }
    }
    void TearDown() override
    {
        cGUIManager::Reset();
        cEventQueue::Instance().Reset();
    }

    // Scene 3's location in front of the main menu, with one spot to click.
    static void ShowSceneThreeWithOneSpot()
    {
        cGUIManager* gui = cGUIManager::Instance();
        gui->HideGroup(kMainPageGroup);
        const int location = SceneGroupId(3, 0);
        gui->AddGroup(location);
        gui->ShowGroup(location);
        gui->AddWindow(location)->Init(0, 5, nullptr, pixelToWorld(300, 300), pixelSizeToWorld(80, 40));
    }

    static std::vector<std::string> Play(unsigned seed, int actions)
    {
        cSoakPlayer player(seed, {1, 3, 40});
        std::vector<std::string> lines;
        for (int i = 0; i < actions; ++i)
            for (const std::string& line : player.Next())
                lines.push_back(line);
        return lines;
    }
};

TEST_F(SoakPlayerTest, TheSeedDecidesEveryLineAndEveryLinePlaysButNeverTheQuitButton)
{
    const std::vector<std::string> first = Play(5, 300);
    EXPECT_EQ(Play(5, 300), first);
    EXPECT_NE(Play(6, 300), first);
    std::string text;
    for (const std::string& line : first) {
        EXPECT_NE(line, "click 103168 14");
        text += line + "\n";
    }
    cPlaythroughScript script;
    EXPECT_TRUE(script.Parse(text)) << script.Error();
    EXPECT_NE(text.find("click 103168 10\n"), std::string::npos);
    EXPECT_NE(text.find("click 103168 107426\n"), std::string::npos);
    EXPECT_NE(text.find("click 103168 9\n"), std::string::npos);
}

TEST_F(SoakPlayerTest, AMomentInASceneIsOftenAnsweredByAnAimedPressWithinTwoSeconds)
{
    cGUIManager* gui = cGUIManager::Instance();
    gui->HideGroup(kMainPageGroup);
    const int location = SceneGroupId(3, 0);
    const int closeUp = SceneGroupId(3, 1);
    for (int group : {location, closeUp, 103000}) {
        gui->AddGroup(group);
        gui->ShowGroup(group);
    }
    gui->AddWindow(location)->Init(0, 5, nullptr, pixelToWorld(300, 300), pixelSizeToWorld(80, 40));
    // The bar's hint and a puzzle's reset button.
    gui->AddWindow(103000)->Init(0, 30, nullptr, pixelToWorld(100, 700), pixelSizeToWorld(40, 40));
    gui->AddWindow(103000)->Init(0, 1019, nullptr, pixelToWorld(900, 700), pixelSizeToWorld(40, 40));

    const std::vector<std::string> aimed = {"click 103000 1019", "click 103000 30", "post 107368", "travel 3"};
    int answered = 0;
    std::array<int, cSoakPlayer::kAimKinds> kinds{};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        cSoakPlayer player(seed, {3});
        player.OnMoment(cSoakPlayer::eMoment::Reward);
        double waited = 0.0;
        bool ordinary = false;
        for (int call = 0; call < 40 && !ordinary && player.AimedTotal() == 0; ++call) {
            const std::vector<std::string> lines = player.Next();
            ASSERT_FALSE(lines.empty());
            if (player.AimedTotal() == 1) {
                EXPECT_LE(waited, 2.0 + 1e-9);
                EXPECT_NE(std::find(aimed.begin(), aimed.end(), lines.front()), aimed.end()) << lines.front();
                break;
            }
            for (const std::string& line : lines) {
                if (line.rfind("wait ", 0) != 0) {
                    ordinary = true; // not aimed at: the player went on as before
                    break;
                }
                waited += std::strtod(line.c_str() + 5, nullptr);
            }
        }
        answered += player.AimedTotal();
        for (int k = 0; k < cSoakPlayer::kAimKinds; ++k)
            kinds[static_cast<size_t>(k)] += player.AimedPresses()[static_cast<size_t>(k)];
    }
    EXPECT_GT(answered, 20);
    EXPECT_LT(answered, 60);
    // Nothing to skip and no back target: those are never pressed.
    EXPECT_EQ(kinds[cSoakPlayer::kSkip], 0);
    EXPECT_EQ(kinds[cSoakPlayer::kBack], 0);
    EXPECT_GT(kinds[cSoakPlayer::kReset], 0);
    EXPECT_GT(kinds[cSoakPlayer::kClose], 0);
}

// The in-game menu freezes the game's clocks: a player cannot travel from it, so neither does
// the soak (a scene entered with the clocks frozen never hears its delayed steps). Nor while a
// travel is under way: the container turns a request away until the scene it switches to is
// entered, and reports it.
TEST_F(SoakPlayerTest, NoTravelWhileTheGameIsPausedOrATravelIsUnderWay)
{
    ShowSceneThreeWithOneSpot();
    auto travels = [](unsigned seed) {
        cSoakPlayer player(seed, {3});
        int n = 0;
        for (int call = 0; call < 300; ++call) {
            if (call % 10 == 0)
                player.OnMoment(cSoakPlayer::eMoment::Move);
            for (const std::string& line : player.Next())
                n += line.rfind("travel ", 0) == 0 ? 1 : 0;
        }
        return n;
    };
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    EXPECT_EQ(travels(7), 0);
    cTimer::SetChannelFrozen(false, 0, 0, 0);
    EXPECT_GT(travels(7), 0);

    const sSceneTableRow* eleven = cSceneTable::FindScene(11);
    ASSERT_NE(eleven, nullptr);
    for (const auto& [what, step, frames] : {std::tuple{"the switch", eleven->switchEvent, 2},
                                             std::tuple{"the entry", eleven->enteredEvent, 1}}) {
        SCOPED_TRACE(what);
        cEventQueue::Instance().PostAfterFrames(step, nullptr, -1, frames);
        EXPECT_EQ(travels(7), 0);
        cEventQueue::Instance().CancelPending(step);
        cEventQueue::Instance().Update();
        EXPECT_GT(travels(7), 0);
    }
}

// While the game takes no press (scene 3 holds the mouse for its first seconds; an action blocks
// input while it zooms) a player can only wait: no click, post, travel or key. What a moment made
// due meanwhile comes once input opens.
TEST_F(SoakPlayerTest, OnlyWaitsWhileTheGameTakesNoPress)
{
    ShowSceneThreeWithOneSpot();
    cGUIManager* gui = cGUIManager::Instance();
    struct Case {
        const char* name;
        std::function<void()> lock;
        std::function<void()> unlock;
    };
    const Case cases[] = {
        {"the input rectangles hold no point", [gui] { gui->SetInputRect(-1.0f, -1.0f, -1.0f, -1.0f); },
         [gui] { gui->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f); }},
        {"an action blocks input", [] { Actions::BlockInput(); }, [] { Actions::UnblockInput(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (unsigned seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(seed);
            cSoakPlayer player(seed, {3});
            c.lock();
            ASSERT_TRUE(cSoakPlayer::InputLocked());
            for (int call = 0; call < 200; ++call) {
                if (call % 10 == 0)
                    player.OnMoment(cSoakPlayer::eMoment::Sequence);
                for (const std::string& line : player.Next())
                    EXPECT_EQ(line.rfind("wait ", 0), 0u) << line;
            }
            EXPECT_EQ(player.AimedTotal(), 0);
            c.unlock();
            ASSERT_FALSE(cSoakPlayer::InputLocked());
            bool acted = false;
            for (int call = 0; call < 200 && !acted; ++call)
                for (const std::string& line : player.Next())
                    acted = acted || line.rfind("wait ", 0) != 0;
            EXPECT_TRUE(acted);
        }
    }
}

int WaitFrames(const std::string& wait)
{
    return static_cast<int>(std::lround(std::strtod(wait.c_str() + 5, nullptr) * 60.0));
}

// A video, a dialogue line, a scene switch or a move now and then sends the player to another
// window within half a second, whether the game takes a press or not (a video or a switch often
// holds the input); a fifth of a second to three seconds later it comes back and clicks into the
// window. Nothing else comes while it is away, and what was heard meanwhile is past.
TEST_F(SoakPlayerTest, AMomentSometimesSendsThePlayerAwayAndBackWithAClickIntoTheWindow)
{
    ShowSceneThreeWithOneSpot();
    const cSoakPlayer::eMoment kinds[] = {cSoakPlayer::eMoment::Move, cSoakPlayer::eMoment::Video,
                                          cSoakPlayer::eMoment::Dialogue, cSoakPlayer::eMoment::SceneSwitch};
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "input locked" : "input open");
        if (locked)
            Actions::BlockInput();
        int switches = 0;
        for (unsigned seed = 1; seed <= 400; ++seed) {
            SCOPED_TRACE(seed);
            cSoakPlayer player(seed, {3});
            player.OnMoment(kinds[seed % 4]);
            int waited = 0;
            std::vector<std::string> lines;
            for (int call = 0; call < 10 && lines.empty(); ++call) {
                const std::vector<std::string> next = player.Next();
                if (next.front() == "focus lost")
                    lines = next;
                else if (next.front().rfind("wait ", 0) == 0)
                    waited += WaitFrames(next.front());
                else
                    break; // not sent away: the player went on as before
            }
            if (lines.empty())
                continue;
            ++switches;
            EXPECT_LE(waited, 30 + 6);
            ASSERT_GE(lines.size(), 5u);
            EXPECT_GE(WaitFrames(lines[1]), 12);
            EXPECT_LE(WaitFrames(lines[1]), 180);
            EXPECT_EQ(lines[2], "focus back");
            EXPECT_EQ(lines[4].rfind("click-at ", 0), 0u) << lines[4];
            // Away, the player heard a moment: it is past, and play goes on as before.
            player.OnMoment(cSoakPlayer::eMoment::Dialogue);
            for (int call = 0; call < 12; ++call)
                EXPECT_NE(player.Next().front(), "focus lost");
        }
        // One moment in five.
        EXPECT_GT(switches, 50);
        EXPECT_LT(switches, 110);
        if (locked)
            Actions::UnblockInput();
    }
}

// On the main page a click into the window goes to a blank spot, never near the quit button.
TEST_F(SoakPlayerTest, BackOnTheMainPageTheClickGoesToABlankSpot)
{
    int seen = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        cSoakPlayer player(seed, {3});
        player.OnMoment(cSoakPlayer::eMoment::Video);
        for (int call = 0; call < 10; ++call) {
            const std::vector<std::string> lines = player.Next();
            if (lines.front() != "focus lost")
                continue;
            ++seen;
            EXPECT_EQ(lines[4], "click-at 200 300");
            break;
        }
    }
    EXPECT_GT(seen, 0);
}

// The HUD's skip stays locked for a minute after a puzzle opens. A skip aimed in that time waits
// for it: the player stays on the puzzle, and once the skip is ready it presses it within two
// seconds of a move.
class SoakSkipAimTest : public hudtest::HudTest {
protected:
    static constexpr int kPuzzle = 3;

    void SetUp() override
    {
        HudTest::SetUp();
        m_profile->gameDifficulty = 1;
        StartHud();
        SceneWindow(SceneGroupId(kPuzzle, 0), 5, 300, 300, 80, 40);
        Gui().ShowGroup(SceneGroupId(kPuzzle, 0));
    }
};

TEST_F(SoakSkipAimTest, AnAimedSkipWaitsForTheLockAndComesWithinTwoSecondsOfAMove)
{
    const std::string sceneClick = "click " + std::to_string(SceneGroupId(kPuzzle, 0)) + " ";
    const std::string skipClick = "click 103000 " + std::to_string(cSkipButton::kButton);
    int skipped = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        // The puzzle opens afresh: its lock starts from the full minute.
        m_profile->skipLockTime[kPuzzle] = 1000.0f;
        cPuzzleInfo info;
        info.sceneNumber = kPuzzle;
        info.skipLockTime = 60.0f;
        Post(EVT_SKIP_ENABLE, &info, -1);
        Frame();
        cSoakPlayer player(seed, {kPuzzle});
        player.OnMoment(cSoakPlayer::eMoment::Move);
        int sinceMove = 0;
        bool over = false;
        bool pressed = false;
        for (int call = 0; call < 3000 && !over; ++call) {
            for (const std::string& line : player.Next()) {
                if (line.rfind("wait ", 0) == 0) {
                    const int frames = WaitFrames(line);
                    Frames(frames);
                    sinceMove += frames;
                } else if (line.rfind(sceneClick, 0) == 0) {
                    sinceMove = 0;
                } else if (line == skipClick) {
                    EXPECT_TRUE(BarComponent(cSkipButton::kButton)->IsEnabled());
                    EXPECT_LE(sinceMove, 120 + 6);
                    ++skipped;
                    pressed = over = true;
                    break;
                } else if (line.rfind("travel ", 0) == 0) {
                    over = true; // the player went elsewhere before it aimed a skip
                    break;
                }
            }
        }
        EXPECT_EQ(player.AimedPresses()[cSoakPlayer::kSkip], pressed ? 1 : 0);
        Post(EVT_SKIP_DISABLE);
        Frame();
    }
    EXPECT_GE(skipped, 5);
}

} // namespace
