// Action files ("animations.anim"): the scene's actions, loaded into the action list, started
// as the scene starts them, played by id and run for a few frames.
#include "fuzz/SceneFuzzSupport.h"

#include <cstdint>

// The scene is written once and stays the same for every input; only the action file changes
// between runs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::OpenSceneWorld();
    fuzz::WriteFile("data/Scene15/scene.mis",
                    "<scene dictionary=\"text.txt\"><layers><layer>"
                    "<sprite guid=\"1\" x=\"100\" y=\"100\" texture=\"a.png\"/>"
                    "<sprite guid=\"2\" x=\"400\" y=\"300\" texture=\"b.png\"/>"
                    "<hotlink guid=\"3\" x=\"300\" y=\"200\" w=\"100\" h=\"50\"/>"
                    "</layer></layers></scene>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile("data/Scene15/animations.anim", data, size);
    fuzz::RunScene(2, [](fuzz::FuzzScene& scene) {
        static plat::FakeClock clock;
        Actions::ActionList& actions = Actions::ActionList::Instance();
        if (!actions.Load(scene.JoinPath("animations.anim").c_str()))
            return;
        actions.AutoStart();
        // The count is read again on each pass, in case playing an action changes the list, and
        // the limit of 16 bounds the time a long file takes.
        for (int i = 0; i < actions.GetCount() && i < 16; ++i)
            if (Actions::IAction* action = actions.GetAt(i))
                actions.Play(action->GetId(), false);
        // Twenty steps of 0.1 s play two seconds.
        for (int frame = 0; frame < 20; ++frame) {
            clock.Advance(0.1);
            // The list is asked for anew in each frame, and only while it exists, in case a frame
            // has released it; the reference taken above is not used from here on.
            if (!Actions::ActionList::Exists())
                break;
            Actions::ActionList::Instance().Update();
            cGUIManager::Instance()->Update();
            cEventQueue::Instance().ClearFrameLog();
        }
        if (Actions::ActionList::Exists() && Actions::ActionList::Instance().GetCount() > 0)
            Actions::ActionList::Instance().Cancel(Actions::ActionList::Instance().GetAt(0)->GetId());
    });
    return 0;
}
