#pragma once
#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/frameTime.h"
#include "Engine/dev/gui/cWindow.h"
#include "engine/core/EventTestSupport.h"
#include "framework/SceneTestSupport.h"
#include "game/hud/cUICartridge.h"
#include "game/state/cGameSettings.h"
#include "platform/os/Mouse.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace hudtest {

// The HUD registered and fed every event as the framework feeds it, over a GUI with a
// graphics device, a current profile, a bar mask whose lower half is opaque, and a pointer the
// test places in logical pixels.
class HudTest : public scenetest::SceneTest {
protected:
    static constexpr int kBar = 103000;
    static constexpr int kSceneGroup = 120900;

    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        cCartridgeManager::Instance().Shutdown();
        cEventQueue::Instance().AddListener(&BroadcastToCartridges);
        m_profile = &MakeProfile();
        m_savedLock = cGameSettings::Live().lockinv;
        cGameSettings::Live().lockinv = false;
        WriteMask("data/UI/uipanel_perpixelcheck.png");
        WriteMask("data/UI/uipanel_perpixelcheck_invlocked.png");
        plat::SetCursorPosSource([this] { return m_pointer; });
        SetFrameTime(1.0f / 60.0f);
        m_hud = std::make_unique<cUICartridge>();
        Cartridges().Register(m_hud.get(), cUICartridge::kCartridgeId);
    }
    void TearDown() override
    {
        Cartridges().Shutdown();
        m_hud.reset();
        plat::SetCursorPosSource(nullptr);
        cGameSettings::Live().lockinv = m_savedLock;
        SetFrameTime(0.0f);
        scenetest::SceneTest::TearDown();
    }

    static cCartridgeManager& Cartridges() { return cCartridgeManager::Instance(); }
    void StartHud() { Cartridges().Start(cUICartridge::kCartridgeId); }
    const sHudState& State() const { return m_hud->GetState(); }

    // 1024 x 128 centred on (512, 704), so over the screen rows 640-767: opaque but for a
    // clear window over x 300-959 and the rows from 715 down.
    void WriteMask(const std::string& path)
    {
        static const std::string bytes = [] {
            plat::CpuImage image = plat::CpuImage::Make(1024, 128);
            image.Fill(0xFF808080u);
            for (int y = 75; y < 128; ++y)
                for (int x = 300; x < 960; ++x)
                    image.SetArgb(x, y, 0x00000000u);
            return testsupport::AsString(testsupport::MakePng(image));
        }();
        Write(path, bytes);
    }
    // The scene tests' plain picture of w x h opaque pixels. Encoding a large one takes longer
    // than most tests run, so each size is encoded once for the whole run.
    void WritePng(const std::string& rel, int w, int h)
    {
        static std::map<std::pair<int, int>, std::string> encoded;
        auto [at, added] = encoded.try_emplace({w, h});
        if (added) {
            plat::CpuImage image = plat::CpuImage::Make(w, h);
            image.Fill(0xFF336699u);
            at->second = testsupport::AsString(testsupport::MakePng(image));
        }
        Write(rel, at->second);
    }

    void PointAt(int x, int y) { m_pointer = {x, y}; }

    // One logic frame of dt seconds: the HUD's update, then the GUI's (timers, tweens and
    // delayed events), then the frame's event list is cleared.
    void Frame(float dt = 1.0f / 60.0f)
    {
        SetFrameTime(dt);
        m_clock.Advance(dt);
        m_hud->Update();
        Gui().Update();
        cEventQueue::Instance().ClearFrameLog();
    }
    void Frames(int n, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }

    static void Post(int id, void* data = nullptr, int param = -1) { cEventQueue::Instance().Post(id, data, param); }
    bool Reported(int line) const
    {
        return m_log.Text().find("--->Error in file: cUICartridge, on line:" + std::to_string(line)) !=
               std::string::npos;
    }
    iGUIComponent* BarComponent(int id) { return Gui().FindGroup(kBar)->GetComponent(id); }

    // A shown scene group with one window of the given logical rectangle.
    cWindow* SceneWindow(int groupId, int id, int x, int y, int w, int h)
    {
        if (!Gui().FindGroup(groupId))
            Gui().AddGroup(groupId);
        cWindow* window = Gui().AddWindow(groupId);
        window->Init(0, id, &GetNullTexture(), pixelToWorld(x, y), pixelSizeToWorld(w, h));
        return window;
    }

    // A point of the back area clear of the mask, and one on the mask's opaque part.
    static constexpr int kClearX = 500, kClearY = 740;
    static constexpr int kMaskX = 500, kMaskY = 650;

    cPlayerProfile* m_profile = nullptr;
    std::unique_ptr<cUICartridge> m_hud;
    plat::ScreenPoint m_pointer{512, 300};
    bool m_savedLock = true;
};

} // namespace hudtest
