#pragma once
// A framework scene as the game runs one, for the targets whose files a scene reads: scene 15
// (group 135900, folder "data/Scene15/") over the recording graphics device, with the
// flowgraph, game-object and video factories installed, a few pictures and a dictionary in its
// folder, and every dispatched event handed to it as the cartridge manager would.
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cFrameUpdateList.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "fuzz/FuzzSupport.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/flowgraph/sceneGraphFactory.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/iFrameworkScene.h"
#include "game/framework/sceneobjects/CSOVideo.h"
#include "platform/os/Clock.h"
#include "support/ImageTestFiles.h"

#include <functional>
#include <string>

namespace fuzz {

class FuzzScene : public iFrameworkScene {
public:
    static constexpr int kGroup = 135900;

    FuzzScene()
    {
        SetSceneNumber(15);
        SetSceneGuid(kGroup);
        SetFolder("data/Scene15/");
        SetHintParentScene(2);
        SetMapParentScene(2);
    }
    ~FuzzScene() override { Release(); }
    void Init() override { Load(GetFolder().c_str(), "scene.mis", kGroup); }
};

inline FuzzScene*& LiveScene()
{
    static FuzzScene* scene = nullptr;
    return scene;
}

inline void ForwardToScene(int eventId, void* data, int param)
{
    if (LiveScene())
        LiveScene()->HandleEvent(eventId, data, param);
}

// Once per process: the log, the device, the factories and the scene folder's fixed files.
inline void OpenSceneWorld()
{
    QuietLog();
    OpenGraphics();
    InstallFlowgraphFactory();
    cSOGameObject::InstallFactory();
    CSOVideo::InstallFactory();
    for (const char* name : {"a.png", "b.png", "bug.png"}) {
        plat::CpuImage image = plat::CpuImage::Make(16, 16);
        image.Fill(0xFF336699u);
        for (int x = 0; x < 8; ++x)
            image.SetArgb(x, 3, 0x00000000u); // some transparent pixels for the hit tests
        WriteFile(std::string("data/Scene15/") + name, testsupport::AsString(testsupport::MakePng(image)));
    }
    WriteFile("data/Common/dust_particle.png", testsupport::AsString(testsupport::MakePng(plat::CpuImage::Make(4, 4))));
    // "text.txt": UTF-16LE with a byte-order mark.
    const std::u16string text = u"\xFEFFh1=First^hint\nh2=Second\n";
    WriteFile("data/Scene15/text.txt", text.data(), text.size() * sizeof(char16_t));
}

// Loads the scene from "data/Scene15/scene.mis", starts it, runs frames of 1/30 s with a hint
// request and clicks among them, calls extra, then lets the scene go with everything it made
// and leaves the GUI manager and the event queue as new.
inline void RunScene(int frames, const std::function<void(FuzzScene&)>& extra = {})
{
    static plat::FakeClock clock;
    cEventQueue::Instance().Reset();
    cEventQueue::Instance().AddListener(&ForwardToScene);
    {
        FuzzScene scene;
        LiveScene() = &scene;
        scene.Init();
        scene.Start();
        for (int frame = 0; frame < frames; ++frame) {
            clock.Advance(1.0 / 30.0);
            scene.Update();
            cGUIManager::Instance()->Update();
            cFrameUpdateList::Instance().UpdateAll();
            cEventQueue::Instance().ClearFrameLog();
            if (frame == 1)
                cEventQueue::Instance().Post(EVT_HINT_REQUEST);
            if (frame == 2)
                cEventQueue::Instance().Post(EVT_MOUSE_LEFT_UP);
        }
        if (extra)
            extra(scene);
        scene.Stop();
        LiveScene() = nullptr;
    }
    SetCurrentScene(nullptr);
    Actions::ReleaseActions();
    // The manager's sprite batch belongs to the resource manager: let it go with the manager.
    cSpriteRenderEngine* batch = cGUIManager::Instance()->GetSpriteBatch();
    cGUIManager::Reset();
    resourceManager::Instance().Release(batch);
    cEventQueue::Instance().Reset();
    ForgetGraphicsCalls();
}

} // namespace fuzz
