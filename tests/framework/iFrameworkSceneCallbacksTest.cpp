#include "SceneTestSupport.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "game/framework/sceneobjects/iSceneObject.h"

#include <gtest/gtest.h>

using namespace scenetest;

namespace {

int& Calls(int which)
{
    static int calls[2] = {0, 0};
    return calls[which];
}

// A scene object that asks to be called back, as creatures and videos do.
class TimedObject : public iSceneObject, public CallbackTarget {
public:
    void OnCallback(int) override { ++Calls(0); }
};

class Outsider : public CallbackTarget {
public:
    void OnCallback(int) override { ++Calls(1); }
};

using FrameworkSceneCallbackTest = SceneTest;

// Leaving a data-driven scene cancels its own callbacks and private events and nobody else's
// (the HUD's, the menus', the videos', the next scene's).
TEST_F(FrameworkSceneCallbackTest, StopAndReleaseCancelOnlyTheScenesCallbacks)
{
    for (bool release : {false, true}) {
        Calls(0) = Calls(1) = 0;
        TestScene scene;
        auto* object = new TimedObject;
        scene.Add(object, 1 | 2 | 4 | 8);
        Outsider hud;
        scene.Start();
        object->Schedule(0, 0.5f);
        hud.Schedule(0, 0.5f);
        cEventQueue::Instance().Post(135007, nullptr, -1, 0.5f); // scene 15's own block
        cEventQueue::Instance().Post(136007, nullptr, -1, 0.5f); // scene 16's
        guimgr::Events().clear();
        scene.Stop();
        if (release)
            scene.Release();
        Step(1.0);
        EXPECT_EQ(Calls(0), 0) << "release " << release;
        EXPECT_EQ(Calls(1), 1) << "release " << release;
        EXPECT_EQ(guimgr::CountEvents(135007), 0) << "release " << release;
        EXPECT_EQ(guimgr::CountEvents(136007), 1) << "release " << release;
    }
}

} // namespace
