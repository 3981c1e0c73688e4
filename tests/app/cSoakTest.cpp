#include "game/app/playthrough/cPlaythroughScript.h"
#include "game/app/soak/cSoakPlayer.h"
#include "game/app/soak/cSoakWatch.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenes/cScenePlaceholder.h"
#include "game/screens/mainPage.h"
#include "game/state/cSceneTable.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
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
        // Frames 1-31: the scene was there, or the next screen may not have started yet.
        for (size_t i = 0; i + 1 < 32; ++i)
            EXPECT_EQ(found[i], "") << i;
        if (*c.finding)
            EXPECT_NE(found[31].find(c.finding), std::string::npos) << found[31];
        else
            EXPECT_EQ(found[31], "");
        EXPECT_EQ(found[32], "") << "a leaving is checked once";
        EXPECT_EQ(watch.GetLeavesChecked(), 1);
    }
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

TEST_F(SoakWatchTest, ErrorReportsAreFindingsExceptTheMachinesOwn)
{
    cSoakWatch watch;
    ReportErrorLine("cDirect3D9Graphics", 212);
    EXPECT_EQ(watch.AfterFrame(1), "");
    ReportErrorLine("cScene7", 40);
    EXPECT_EQ(watch.AfterFrame(2), "error report: cScene7, on line:40");
    EXPECT_EQ(watch.AfterFrame(3), "");
}

TEST_F(SoakWatchTest, NoSoundSetToStopIsAFindingUnlessAStandInForAnUnbuiltSceneIsOnStage)
{
    cSoakWatch watch;
    ReportErrorLine("cSoundEngine", 3653);
    EXPECT_EQ(watch.AfterFrame(1), "error report: cSoundEngine, on line:3653");
    cScenePlaceholder unbuilt(51);
    cCartridgeManager::Instance().Register(&unbuilt, cSceneTable::FindScene(51)->cartridgeId);
    ReportErrorLine("cSoundEngine", 3653);
    EXPECT_EQ(watch.AfterFrame(2), "");
    cCartridgeManager::Instance().Remove(cSceneTable::FindScene(51)->cartridgeId);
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

} // namespace
