/*
 * Puts a graphics device and the GUI under test without a real screen or pointer, so that a test
 * can read back what was asked of either. SetUp works from the bottom up: adapter, graphics
 * singleton, virtual window, sprite batch, then the base GUI fixture, and last the working folder
 * and the pointer. Much of this is process-wide state, so TearDown has to put it back or the next
 * test would inherit it.
 */
#pragma once
#include "engine/gui/GuiManagerTestSupport.h"

#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/CpuImage.h"
#include "platform/gfx/RecordingGfxAdapter.h"
#include "platform/os/DataPath.h"
#include "platform/os/GameWindow.h"
#include "platform/os/SystemCursor.h"
#include "support/ImageTestFiles.h"
#include "support/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

// The system pointer as the cursor cartridge drives it, counted.
class FakeSystemCursor : public plat::SystemCursor {
public:
    void Show(bool show) override { (show ? shows : hides) += 1; }
    plat::CursorHandle LoadFromFile(std::wstring_view path) override
    {
        // The request is noted before its outcome is decided, so LoadsOf counts failed loads too.
        // The fake hands out its own address as a handle that is not null.
        loads.emplace_back(path);
        return missing == path ? nullptr : this;
    }
    plat::CursorHandle LoadArrow() override
    {
        ++arrows;
        return this;
    }
    void Set(plat::CursorHandle) override { ++sets; }

    int LoadsOf(const std::wstring& path) const
    {
        int n = 0;
        for (const std::wstring& p : loads)
            n += p == path;
        return n;
    }

    int shows = 0;
    int hides = 0;
    int arrows = 0;
    int sets = 0;
    std::vector<std::wstring> loads;
    std::wstring missing; // this file does not load
};

struct sDisplay {
    int width;
    int height;
};

// The GUI manager, the graphics device on a recording adapter whose desktop and only wide mode
// have the given size (1024 x 768 runs in a window on a larger desktop), a fake clock, a
// recording event listener, a fake system pointer and an empty data folder as the working
// folder.
class ShellFixture : public guimgr::GuiManagerTest {
protected:
    // SetUp reads the size once, so this has to be called before it, for example at the start of a
    // derived SetUp.
    void UseDisplay(sDisplay display) { m_display = display; }

    void SetUp() override
    {
        cScreenGeometry::Reset();
        plat::RecordingGfxAdapter::Config config;
        // With 1024 x 768 the desktop becomes 1280 x 1024. With 1920 x 1080 the desktop and the
        // second mode are both 1920 x 1080, beside the 1024 x 768 mode.
        const bool plain = m_display.width == 1024 && m_display.height == 768;
        const int desktopW = plain ? 1280 : m_display.width;
        const int desktopH = plain ? 1024 : m_display.height;
        config.desktop = {desktopW, desktopH, 60, plat::PixelFormat::X8R8G8B8};
        config.modes = {{1024, 768, 60, plat::PixelFormat::X8R8G8B8},
                        {desktopW, desktopH, 60, plat::PixelFormat::X8R8G8B8}};
        m_adapter = std::make_shared<plat::RecordingGfxAdapter>(config);
        plat::SetGfxAdapter(m_adapter);
        cDirect3D9Graphics& g = cDirect3D9Graphics::Instance();
        // The window takes the client size the graphics object reports, so the two agree when Init
        // receives it.
        const plat::Vec2 client = g.GetWindowClientSize();
        m_window = plat::GameWindow::CreateVirtual(0, 0, static_cast<int>(client.x), static_cast<int>(client.y));
        EXPECT_TRUE(g.Init(m_window.get(), false));
        m_batch = resourceManager::Instance().CreateSpriteRenderEngine();
        m_batch->Reserve(64);
        iGUIComponent::SetSpriteBatch(m_batch);

        guimgr::GuiManagerTest::SetUp();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        plat::ClearDataPathCache();
        m_cursor = std::make_shared<FakeSystemCursor>();
        plat::SetSystemCursor(m_cursor);
    }

    // The GUI is cleaned while the device and the batch still exist, and the components' shared
    // batch pointer is cleared before the resource manager that made the batch is destroyed. The
    // working folder is restored before m_dir is destroyed with the fixture.
    void TearDown() override
    {
        plat::SetSystemCursor(nullptr);
        Clean();
        std::filesystem::current_path(m_previous);
        plat::ClearDataPathCache();
        iGUIComponent::SetSpriteBatch(nullptr);
        cDirect3D9Graphics::DestroyInstance();
        resourceManager::DestroyInstance();
        plat::SetGfxAdapter(nullptr);
        cScreenGeometry::Reset();
        guimgr::GuiManagerTest::TearDown();
    }

    void WritePicture(const std::string& path, int w, int h, uint32_t argb = 0xFF336699u)
    {
        plat::CpuImage image = plat::CpuImage::Make(w, h);
        image.Fill(argb);
        const std::vector<uint8_t> png = testsupport::MakePng(image);
        m_dir.Write(path, std::string(png.begin(), png.end()));
    }

    plat::RecordingGfxDevice& Device() { return *m_adapter->LastDevice(); }
    cGUIMenu* Group(int id) { return Gui().FindGroup(id); }

    sDisplay m_display{1024, 768};
    TempDir m_dir;
    std::filesystem::path m_previous;
    std::shared_ptr<FakeSystemCursor> m_cursor;
    std::shared_ptr<plat::RecordingGfxAdapter> m_adapter;
    std::unique_ptr<plat::GameWindow> m_window;
    // Borrowed from the resource manager; the fixture does not delete it.
    cSpriteRenderEngine* m_batch = nullptr;
};

} // namespace shelltest
