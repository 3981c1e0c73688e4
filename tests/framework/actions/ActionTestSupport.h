#pragma once
#include "engine/gui/GuiManagerTestSupport.h"

#include "Engine/dev/gui/cWindow.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/actions/actionUtils.h"
#include "game/framework/iScene.h"
#include "platform/os/DataPath.h"
#include "support/TempDir.h"

#include <filesystem>
#include <string>

namespace actiontest {

constexpr int kSceneGroup = 5;

// What the scene's OnEvent does: every event reaches the running actions.
inline void BroadcastToActions(int id, void* data, int param)
{
    if (Actions::ActionList::Exists())
        Actions::ActionList::Instance().Broadcast(id, data, param);
}

// A current scene with window group 5 holding window 1 (0.2 x 0.2 at (0, 0.2)) and window 2,
// a fake clock, an event recorder and the scene's calls into the action list.
class ActionTest : public guimgr::GuiManagerGfxTest {
protected:
    static constexpr int kGroup = kSceneGroup;

    void SetUp() override
    {
        guimgr::GuiManagerGfxTest::SetUp();
        cEventQueue::Instance().AddListener(&BroadcastToActions);
        Gui().AddGroup(kGroup);
        Gui().ShowGroup(kGroup);
        m_window = Gui().AddWindow(kGroup);
        m_window->Init(1, 1, nullptr, {0.0f, 0.2f}, {0.2f, 0.2f});
        m_other = Gui().AddWindow(kGroup);
        m_other->Init(1, 2, nullptr, {-0.5f, 0.5f}, {0.1f, 0.1f});
        m_scene.SetSceneGuid(kGroup);
        // The temp folder is the game folder: files named by actions are data paths.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        plat::ClearDataPathCache();
        m_scene.SetFolder("./");
        SetCurrentScene(&m_scene);
    }

    void TearDown() override
    {
        Actions::ReleaseActions();
        ForgetCurrentScene(&m_scene);
        std::filesystem::current_path(m_previous);
        plat::ClearDataPathCache();
        guimgr::GuiManagerGfxTest::TearDown();
    }

    // Writes "animations.anim" with the given actions inside <actions> and loads it as a scene
    // does on initialisation.
    bool LoadActions(const std::string& body)
    {
        m_dir.Write("animations.anim", "<?xml version=\"1.0\"?>\n<actions>\n" + body + "\n</actions>\n");
        return List().Load(m_scene.JoinPath("animations.anim").c_str());
    }

    Actions::ActionList& List() { return Actions::ActionList::Instance(); }

    // One frame: the scene's update, then the GUI manager's (tweens, delayed events).
    void Frame(double seconds)
    {
        m_clock.Advance(seconds);
        if (Actions::ActionList::Exists())
            List().Update();
        Gui().Update();
        cEventQueue::Instance().ClearFrameLog();
    }

    // Frames of step seconds until total seconds have passed.
    void Run(double total, double step = 0.1)
    {
        for (double t = step; t <= total + 1e-9; t += step)
            Frame(step);
    }

    int Finishes(const void* action) const
    {
        int n = 0;
        for (const guimgr::sSeen& e : guimgr::Events())
            n += e.id == EVT_ACTION_FINISHED && e.data == action;
        return n;
    }
    int Starts(const void* action) const
    {
        int n = 0;
        for (const guimgr::sSeen& e : guimgr::Events())
            n += e.id == EVT_ACTION_STARTED && e.data == action;
        return n;
    }

    TempDir m_dir;
    std::filesystem::path m_previous;
    iScene m_scene;
    cWindow* m_window = nullptr;
    cWindow* m_other = nullptr;
};

} // namespace actiontest
