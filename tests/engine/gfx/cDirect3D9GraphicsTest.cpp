/*
 * Checks how the graphics singleton picks a mode, creates its device, toggles full screen and
 * recovers from device loss, without a real display. A recording adapter plays the desktop, its
 * modes and any failures, and the tests then read the parameters, calls, log lines and message
 * boxes that result. The usual path is Use, which installs the adapter, then Start, which builds
 * the singleton, makes a virtual window of the size it asks for and calls Init. That order
 * matters, because the constructor already queries the adapter while the device comes with Init.
 * TearDown removes the singletons, so the next test starts anew.
 */
#include "Engine/dev/core/cException.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cRenderTargetTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/RecordingGfxAdapter.h"
#include "platform/os/GameWindow.h"
#include "platform/os/MessageBox.h"
#include "support/ErrorLogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using plat::DisplayMode;
using plat::PixelFormat;

// The modes share one refresh rate and the X8R8G8B8 format. The refresh test passes 75 so that the
// list can disagree with the desktop.
std::vector<DisplayMode> Modes(std::initializer_list<std::pair<int, int>> sizes, int refresh = 60)
{
    std::vector<DisplayMode> modes;
    for (auto [w, h] : sizes)
        modes.push_back({w, h, refresh, PixelFormat::X8R8G8B8});
    return modes;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The graphics singleton over a recording adapter, a virtual window and a log of its own.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { cScreenGeometry::Reset(); }
    // The graphics object goes first, while the window it was given still exists: the window is a
    // fixture member and is destroyed after TearDown.
    void TearDown() override
    {
        cDirect3D9Graphics::DestroyInstance();
        resourceManager::DestroyInstance();
        plat::SetGfxAdapter(nullptr);
        cScreenGeometry::Reset();
    }

    // Call it before anything touches the singleton, whose constructor reads the modes. The
    // returned reference stays valid while m_adapter holds the adapter, and a test can change the
    // behaviour later through GetConfig.
    plat::RecordingGfxAdapter& Use(DisplayMode desktop, std::vector<DisplayMode> modes)
    {
        plat::RecordingGfxAdapter::Config config;
        config.desktop = desktop;
        config.modes = std::move(modes);
        m_adapter = std::make_shared<plat::RecordingGfxAdapter>(config);
        plat::SetGfxAdapter(m_adapter);
        return *m_adapter;
    }
    // A window of the client size the graphics object asks for, as the main window is made.
    cDirect3D9Graphics& Start(bool fullscreenRequest)
    {
        // The singleton has to exist before the window, since it decides the client size. A test
        // that has already called Instance gets the same object here.
        cDirect3D9Graphics& g = cDirect3D9Graphics::Instance();
        plat::Vec2 client = g.GetWindowClientSize();
        m_window = plat::GameWindow::CreateVirtual(100, 50, static_cast<int>(client.x), static_cast<int>(client.y));
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this function
        // has to return a reference.
        EXPECT_TRUE(g.Init(m_window.get(), fullscreenRequest));
        return g;
    }
    // Needs a device, so it can be used once Start has run Init.
    plat::RecordingGfxDevice& Device() { return *m_adapter->LastDevice(); }
    // Compares whole entries, so the text has to match a recorded call exactly, sizes and mode
    // included.
    bool Called(const std::string& call) const
    {
        const auto& calls = m_adapter->LastDevice()->Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // Declared first and so destroyed last: the log and the box recorder are still in place while
    // the window and the adapter go.
    ErrorLogCapture m_log;
    plat::MessageBoxRecorder m_boxes;
    std::shared_ptr<plat::RecordingGfxAdapter> m_adapter;
    std::unique_ptr<plat::GameWindow> m_window;
};

// With 1366 x 768 in the list the game can run at that size directly. The extra width is what
// exceeds the 1024 of the plain game: 1366 - 1024 = 342.
TEST_F(GraphicsTest, WideDesktopListing1366x768RunsInThatModeWithoutOffscreenTarget)
{
    Use({1920, 1080, 60, PixelFormat::X8R8G8B8}, Modes({{1024, 768}, {1366, 768}, {1920, 1080}}));
    cDirect3D9Graphics& g = Start(false);
    EXPECT_EQ(m_adapter->OpenCount(), 1) << "held from Init on";
    EXPECT_TRUE(g.IsWidescreenPatch());
    EXPECT_EQ(g.GetExtraWidth(), 342);
    EXPECT_EQ(g.GetGameSize().x, 1366.0f);
    EXPECT_EQ(g.GetBackBufferSize().x, 1366.0f);
    EXPECT_EQ(g.GetBackBufferSize().y, 768.0f);
    EXPECT_FALSE(g.UsesOffscreenTarget());
    EXPECT_FALSE(g.IsFullscreen()) << "1366 x 768 fits a 1920 x 1080 desktop";
    EXPECT_TRUE(Contains(m_log.Text(), "DX9:Widescreen patch:1366x768\r\n"));
    const plat::PresentParams& p = m_adapter->LastParams();
    EXPECT_TRUE(p.windowed);
    EXPECT_EQ(p.backBufferWidth, 1366);
    // In a window, Direct3D 9 reads an unknown back-buffer format as the format of the current
    // display mode; the full-screen tests expect A8R8G8B8 instead.
    EXPECT_EQ(p.backBufferFormat, PixelFormat::Unknown);
    EXPECT_EQ(p.interval, plat::PresentInterval::Immediate);

    // What the coordinate conversions read.
    const cScreenGeometry& geo = cScreenGeometry::Get();
    EXPECT_EQ(geo.gameWidth, 1366.0f);
    EXPECT_TRUE(geo.widescreenPatch);
    EXPECT_EQ(geo.extraWidth, 342);
    // 1.7320508 is the cotangent of 30 degrees, so the vertical field of view is 60 degrees. The
    // horizontal entry is that value divided by the aspect ratio: 1.7320508 / 1.77865 is about
    // 0.9738.
    EXPECT_NEAR(geo.p11, 1.7320508f / (1366.0f / 768.0f), 1e-5f);
    EXPECT_NEAR(geo.p22, 1.7320508f, 1e-5f);
    // Start puts the window at x = 100, so the client area runs from 100 to 1466.
    EXPECT_EQ(geo.clientArea.left, 100);
    EXPECT_EQ(geo.clientArea.right, 100 + 1366);
    EXPECT_FALSE(geo.fullscreen);
}

// The list has no 1366 x 768 mode here, so the game draws a 1280 x 768 frame off screen and
// stretches it to the 1920 x 1080 back buffer.
TEST_F(GraphicsTest, EmulatedWidescreenStretchesTheOffscreenFrameOverTheDesktop)
{
    Use({1920, 1080, 60, PixelFormat::X8R8G8B8}, Modes({{800, 600}, {1024, 768}, {1920, 1080}}));
    cDirect3D9Graphics& g = cDirect3D9Graphics::Instance();
    EXPECT_EQ(m_adapter->OpenCount(), 0) << "the constructor's queries give the adapter back";
    EXPECT_TRUE(g.IsEmulatedWidescreen());
    EXPECT_EQ(g.GetGameSize().x, 1280.0f);
    // Start works on the instance built above, so g stays valid and now sees the device.
    Start(false);
    EXPECT_TRUE(g.IsFullscreen()) << "a 1920 x 1080 window does not fit a 1920 x 1080 desktop";
    EXPECT_EQ(m_window->GetStyle(), plat::WindowStyle::Popup);
    EXPECT_FALSE(m_adapter->LastParams().windowed);
    EXPECT_EQ(m_adapter->LastParams().backBufferFormat, PixelFormat::A8R8G8B8);
    ASSERT_TRUE(g.UsesOffscreenTarget());
    cRenderTargetTexture* offscreen = g.GetOffscreenTarget();
    ASSERT_TRUE(offscreen && offscreen->IsCreated());
    EXPECT_EQ(offscreen->GetWidth(), 1280);
    EXPECT_EQ(offscreen->GetHeight(), 768);
    EXPECT_EQ(g.GetStretchFilter(), plat::TextureFilter::Linear);
    ASSERT_TRUE(g.GetTransitionTarget() && g.GetTransitionTarget()->IsCreated());
    EXPECT_EQ(g.SelectFrameDestRect(true, true), nullptr) << "not portrait: the whole back buffer";
    EXPECT_EQ(g.GetWidescreenDestRect(), nullptr) << "nothing turns widescreen mode on";
}

TEST_F(GraphicsTest, PortraitDesktopCopiesTheFrameIntoACentredBand)
{
    // The desktop is taller than it is wide and no listed mode reaches the game's width of 1024,
    // so the frame has to be scaled down.
    Use({768, 1024, 60, PixelFormat::X8R8G8B8}, Modes({{600, 800}, {768, 1024}}));
    cDirect3D9Graphics& g = Start(false);
    EXPECT_TRUE(Contains(m_log.Text(), "DX9:Portrait mode\r\n"));
    ASSERT_TRUE(g.IsPortraitMode());
    EXPECT_TRUE(g.IsFullscreen()) << "the 1024-wide window does not fit";
    EXPECT_EQ(g.GetWindowClientSize().x, 1024.0f);
    ASSERT_NE(g.GetPortraitDestRect(), nullptr);
    // The 1024 x 768 frame scaled to a width of 768 is 768 * 768 / 1024 = 576 rows high. The 1024
    // - 576 = 448 rows left over are split in two, which puts the band at rows 224 to 800.
    EXPECT_EQ(*g.GetPortraitDestRect(), (plat::Rect{0, 224, 768, 800}));
    // With a false first argument no rectangle is chosen even in portrait mode; the band comes
    // back when it is true.
    EXPECT_EQ(g.SelectFrameDestRect(false, false), nullptr);
    const plat::Rect* dest = g.SelectFrameDestRect(true, false);
    ASSERT_EQ(dest, g.GetPortraitDestRect());
    const cScreenGeometry& geo = cScreenGeometry::Get();
    EXPECT_TRUE(geo.portraitMode);
    EXPECT_TRUE(geo.portraitDestValid);
    EXPECT_EQ(geo.portraitDestRect.top, 224);
    EXPECT_EQ(geo.portraitDestRect.bottom, 800);

    // The frame loop's copy: black bars, the frame in the band.
    plat::GfxDevice& d = Device();
    plat::RenderTargetId frame = g.GetOffscreenTarget()->GetSurface();
    // The fill names the frame's surface and the clear works on the current target, so the red
    // frame survives the black clear. Clearing after the copy would wipe the band.
    ASSERT_TRUE(d.ColorFill(frame, nullptr, 0xFFFF0000));
    ASSERT_TRUE(d.Clear(0xFF000000));
    ASSERT_TRUE(d.StretchRect(frame, nullptr, d.GetBackBuffer(), dest, g.GetStretchFilter()));
    std::vector<uint32_t> column;
    ASSERT_TRUE(d.ReadPixels(d.GetBackBuffer(), {400, 0, 401, 1024}, column));
    EXPECT_EQ(column[223], 0xFF000000u);
    EXPECT_EQ(column[224], 0xFFFF0000u);
    EXPECT_EQ(column[799], 0xFFFF0000u);
    EXPECT_EQ(column[800], 0xFF000000u);
}

// Each row spoils one answer of the adapter and names the exact text that has to come out. The
// loop builds a new adapter and singleton for each row, so one failure cannot colour the next.
TEST_F(GraphicsTest, ErrorsCarryTheirTexts)
{
    using Config = plat::RecordingGfxAdapter::Config;
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing, which lets them convert to this plain function
        // pointer.
        void (*setUp)(Config&);
        // False means that construction itself fails and TryInstance returns null; true means that
        // the object is built and TryInit fails.
        bool atInit;
        bool fullscreen;
        const wchar_t* message;
    };
    // Device creation is tried twice, so the last two rows need two failures to reach an error;
    // with one, Init would succeed. They differ in the full-screen request alone, which decides
    // between E007 and E008.
    const Case cases[] = {
        {"no adapter", [](Config& c) { c.openFails = true; }, false, false,
         L"E001 - Cannot aquire DirectX9 iterface"},
        {"no format", [](Config& c) { c.x8WithA8 = c.r5g6b5 = false; }, false, false,
         L"E002 - Failed to enumerate any DirectX 9 compatible graphics adapters in this system! Please make sure "
         L"you have a DirectX 9 compatible graphics adapters and have installed the latest manufacturer provided "
         L"driver.The applicaton will now terminate!!"},
        {"no caps", [](Config& c) { c.capsFail = true; }, true, false, L"E003 - Failed to retrieve device capabilities"},
        {"no desktop", [](Config& c) { c.desktopFails = true; }, false, false,
         L"E004 - Failed to retrieve current display mode"},
        {"display changed between questions", [](Config& c) { c.formatChecksBeforeFailure = 2; }, false, false,
         L"E006 - Cannot find an appropriate back buffer format"},
        {"no device, full screen", [](Config& c) { c.deviceFailures = 2; }, true, true,
         L"E007 - Cannot create the device."},
        {"no device, window", [](Config& c) { c.deviceFailures = 2; }, true, false,
         L"E008 - WINDOWED::Cannot create device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config config;
        config.desktop = {1280, 1024, 60, PixelFormat::X8R8G8B8};
        config.modes = Modes({{1024, 768}});
        c.setUp(config);
        auto adapter = std::make_shared<plat::RecordingGfxAdapter>(config);
        plat::SetGfxAdapter(adapter);
        std::wstring error;
        cDirect3D9Graphics* g = cDirect3D9Graphics::TryInstance(&error);
        if (c.atInit) {
            ASSERT_NE(g, nullptr);
            auto window = plat::GameWindow::CreateVirtual(0, 0, 1024, 768);
            // A failed TryInit leaves the singleton in place but not ready, unlike a failed
            // construction, after which Exists is false.
            EXPECT_FALSE(g->TryInit(window.get(), c.fullscreen, &error));
            EXPECT_FALSE(g->IsReady());
        } else {
            EXPECT_EQ(g, nullptr);
            EXPECT_FALSE(cDirect3D9Graphics::Exists());
            EXPECT_EQ(adapter->OpenCount(), 0) << "a query's adapter is given back before the throw";
        }
        EXPECT_EQ(error, c.message);
        // Runs for both kinds of failure. Without it, a row that got its object built would leave
        // it for the next row, whose adapter would then not be asked during construction.
        cDirect3D9Graphics::DestroyInstance();
        resourceManager::DestroyInstance();
    }
}

// A throw from the constructor must not leave a half-built instance behind: once the desktop can
// be read again, the next call constructs afresh and reports no error.
TEST_F(GraphicsTest, AThrowingConstructorIsTriedAgainLater)
{
    plat::RecordingGfxAdapter& adapter = Use({1280, 1024, 60, PixelFormat::X8R8G8B8}, Modes({{1024, 768}}));
    adapter.GetConfig().desktopFails = true;
    EXPECT_THROW(cDirect3D9Graphics::Instance(), cException);
    adapter.GetConfig().desktopFails = false;
    std::wstring error;
    EXPECT_NE(cDirect3D9Graphics::TryInstance(&error), nullptr);
    EXPECT_TRUE(error.empty());
}

// One failure followed by a success makes two attempts, and Start already expects Init to return
// true.
TEST_F(GraphicsTest, OneFailedDeviceCreationIsRetried)
{
    plat::RecordingGfxAdapter& adapter = Use({1280, 1024, 60, PixelFormat::X8R8G8B8}, Modes({{1024, 768}}));
    adapter.GetConfig().deviceFailures = 1;
    cDirect3D9Graphics& g = Start(false);
    EXPECT_TRUE(g.IsReady());
    EXPECT_EQ(adapter.DeviceAttempts(), 2);
}

// The interval goes from Immediate to One to Default as the capabilities shrink. The listed 75 Hz
// is used with the desktop at 75 or 85, but with the desktop at 60 the rate is 0, which leaves the
// choice to the adapter.
TEST_F(GraphicsTest, PresentIntervalAndRefreshRateFollowTheAdapter)
{
    struct Case {
        bool immediate;
        bool one;
        int desktopRefresh;
        plat::PresentInterval interval;
        int refresh;
    };
    const Case cases[] = {
        {true, true, 60, plat::PresentInterval::Immediate, 0}, // 75 Hz listed, desktop at 60: adapter default
        {false, true, 75, plat::PresentInterval::One, 75},
        {false, false, 85, plat::PresentInterval::Default, 75},
    };
    for (const Case& c : cases) {
        plat::RecordingGfxAdapter::Config config;
        config.desktop = {1280, 1024, c.desktopRefresh, PixelFormat::X8R8G8B8};
        config.modes = Modes({{1024, 768}}, 75);
        config.caps.presentImmediate = c.immediate;
        config.caps.presentOne = c.one;
        // Built by hand because Use offers no way to set the capabilities. It goes into m_adapter
        // all the same, so that LastParams and TearDown see the adapter of the current row.
        m_adapter = std::make_shared<plat::RecordingGfxAdapter>(config);
        plat::SetGfxAdapter(m_adapter);
        Start(true);
        EXPECT_EQ(m_adapter->LastParams().interval, c.interval);
        EXPECT_EQ(m_adapter->LastParams().refreshRate, c.refresh);
        EXPECT_FALSE(m_adapter->LastParams().windowed);
        // The next Start has to construct a new object to read the new adapter. It also replaces
        // m_window, so the graphics object that uses the old window has to be gone first.
        cDirect3D9Graphics::DestroyInstance();
        resourceManager::DestroyInstance();
    }
    // Comes from the last row, the one without either interval; the log gathers the lines of all
    // rows.
    EXPECT_TRUE(Contains(m_log.Text(), "No support for D3DPRESENT_INTERVAL_ONE, selecting D3DPRESENT_INTERVAL_DEFAULT"));
}

TEST_F(GraphicsTest, ToggleGoesFullScreenAndBackIntoTheSameWindow)
{
    Use({1280, 1024, 60, PixelFormat::X8R8G8B8}, Modes({{1024, 768}}));
    cDirect3D9Graphics& g = Start(false);
    ASSERT_FALSE(g.IsFullscreen());
    // Kept for comparison after the second toggle, which has to bring back the position as well as
    // the size.
    plat::Rect before = m_window->GetWindowRect();

    ASSERT_TRUE(g.ToggleFullscreen(false));
    EXPECT_TRUE(g.IsFullscreen());
    EXPECT_EQ(m_window->GetStyle(), plat::WindowStyle::Popup);
    EXPECT_TRUE(m_window->IsFullscreen());
    EXPECT_TRUE(Called("Reset 1024x768 fullscreen"));
    EXPECT_TRUE(cScreenGeometry::Get().fullscreen);
    // The format changes with the mode: the same device was created in a window, where the format
    // is left unknown.
    EXPECT_EQ(Device().GetPresentParams().backBufferFormat, PixelFormat::A8R8G8B8);

    ASSERT_TRUE(g.ToggleFullscreen(false));
    EXPECT_FALSE(g.IsFullscreen());
    EXPECT_EQ(m_window->GetStyle(), plat::WindowStyle::Framed);
    EXPECT_EQ(m_window->GetWindowRect(), before);
    EXPECT_EQ(m_window->GetClientRect().Width(), 1024);
    EXPECT_EQ(g.GetClientArea(), m_window->GetClientRect());
    EXPECT_EQ(m_log.ErrorsFrom("cDirect3D9Graphics"), 0);
    // The frame targets came back after each reset.
    EXPECT_TRUE(g.GetTransitionTarget()->IsCreated());
}

// A 1920 x 1080 window does not fit this desktop, so a toggle out of full screen is answered with
// true but changes nothing.
TEST_F(GraphicsTest, FullScreenThatWouldNotFitAWindowStaysFullScreen)
{
    Use({1920, 1080, 60, PixelFormat::X8R8G8B8}, Modes({{800, 600}, {1024, 768}, {1920, 1080}}));
    cDirect3D9Graphics& g = Start(false);
    ASSERT_TRUE(g.IsFullscreen());
    // Start has already recorded calls, so the record is emptied; whatever it holds afterwards
    // would come from the toggle.
    Device().ClearRecord();
    EXPECT_TRUE(g.ToggleFullscreen(false));
    EXPECT_TRUE(g.IsFullscreen());
    EXPECT_TRUE(Device().Calls().empty());
}

// The single failure hits the full-screen reset and the reset back to a window then succeeds. The
// toggle returns false, since the requested mode was not reached, but the game stays usable in its
// framed window.
TEST_F(GraphicsTest, FailedResetIntoFullScreenEndsInSafeModeWithOneBox)
{
    Use({1280, 1024, 60, PixelFormat::X8R8G8B8}, Modes({{1024, 768}}));
    cDirect3D9Graphics& g = Start(false);
    Device().SimulateResetFailures(1);
    EXPECT_FALSE(g.ToggleFullscreen(false));
    EXPECT_FALSE(g.IsFullscreen());
    EXPECT_EQ(m_window->GetStyle(), plat::WindowStyle::Framed);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].caption, L"Warning");
    EXPECT_EQ(m_boxes.Boxes()[0].icon, plat::MessageBoxIcon::Warning);
    EXPECT_FALSE(m_boxes.Boxes()[0].hasOwner);
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              L"Due to possible display settings changes, the game is running in Safe Mode with limited graphics "
              L"functionality. Please restart the game to fix this issue.");
    EXPECT_EQ(m_log.ErrorsFrom("cDirect3D9Graphics"), 1);

    // A second failed toggle goes the same way, but no other box may appear.
    Device().SimulateResetFailures(1);
    EXPECT_FALSE(g.ToggleFullscreen(false));
    EXPECT_EQ(m_boxes.Boxes().size(), 1u) << "the box is shown once per run";
}

// ToggleFullscreen lets the exception through, while TryToggleFullscreen turns it into false and a
// log entry. That is why there is one error after two failed attempts.
TEST_F(GraphicsTest, AToggleThatThrowsIsRefusedAndLogged)
{
    plat::RecordingGfxAdapter& adapter = Use({1280, 1024, 60, PixelFormat::X8R8G8B8}, Modes({{1024, 768}}));
    cDirect3D9Graphics& g = Start(true); // full screen asked for: the desktop is not read yet
    adapter.GetConfig().desktopFails = true;
    Device().ClearRecord();
    EXPECT_THROW(g.ToggleFullscreen(false), cException);
    EXPECT_FALSE(g.TryToggleFullscreen(false));
    EXPECT_TRUE(g.IsFullscreen());
    EXPECT_TRUE(Device().Calls().empty()) << "nothing was changed";
    EXPECT_EQ(m_log.ErrorsFrom("cDirect3D9Graphics"), 1);
    EXPECT_TRUE(Contains(m_log.Text(), "E004 - Failed to retrieve current display mode"));
}

// A resource that writes what it is told into a shared list.
class Witness : public iResource {
public:
    Witness(std::string name, std::vector<std::string>& told) : m_name(std::move(name)), m_told(told) {}
    // Name and event are joined, as in "a:lost", so one shared list shows the order across several
    // resources.
    void OnLostDevice() override { m_told.push_back(m_name + ":lost"); }
    void Release() override { m_told.push_back(m_name + ":release"); }
    void OnResetDevice() override { m_told.push_back(m_name + ":reset"); }

private:
    std::string m_name;
    std::vector<std::string>& m_told;
};

TEST_F(GraphicsTest, LostDeviceRecoveryTellsResourcesInOrderAndOnlyResetsOnSuccess)
{
    Use({1920, 1080, 60, PixelFormat::X8R8G8B8}, Modes({{800, 600}, {1024, 768}, {1920, 1080}}));
    cDirect3D9Graphics& g = Start(false);
    std::vector<std::string> told;
    resourceManager& rm = resourceManager::Instance();
    rm.Create<Witness>("a", told);
    rm.Create<Witness>("b", told);
    rm.Create<Witness>("c", told);

    // The 2 stands for two Lost answers before the device says NotReset. The failed Present in
    // between does not use one up, as the next query still answers Lost.
    Device().SimulateDeviceLoss(2);
    EXPECT_EQ(rm.TestCooperativeLevel(), plat::DeviceState::Lost);
    EXPECT_FALSE(Device().Present());
    EXPECT_EQ(rm.TestCooperativeLevel(), plat::DeviceState::Lost);
    EXPECT_EQ(rm.TestCooperativeLevel(), plat::DeviceState::NotReset);

    // This reset fails, and so does the switch to a window that follows it.
    Device().SimulateResetFailures(2);
    EXPECT_FALSE(g.RestoreDevice());
    EXPECT_EQ(told, (std::vector<std::string>{"a:lost", "b:lost", "c:lost", "a:lost", "b:lost", "c:lost"}))
        << "a failed reset resets nobody";
    EXPECT_FALSE(g.GetOffscreenTarget()->IsCreated()) << "the frame target stays released";
    EXPECT_FALSE(g.IsFullscreen()) << "Safe Mode: in a window";
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    // The text is compared to the letter and ends in an exclamation mark; the one shown after a
    // failed toggle ends in a full stop.
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              L"Due to possible display settings changes, the game is running in Safe Mode with limited graphics "
              L"functionality. Please restart the game to fix this issue!");
    EXPECT_EQ(rm.TestCooperativeLevel(), plat::DeviceState::NotReset);

    // The next frame's try succeeds.
    told.clear();
    EXPECT_TRUE(g.RestoreDevice());
    EXPECT_EQ(told, (std::vector<std::string>{"a:lost", "b:lost", "c:lost", "a:reset", "b:reset", "c:reset"}));
    EXPECT_EQ(rm.TestCooperativeLevel(), plat::DeviceState::Ok);
    EXPECT_TRUE(g.GetOffscreenTarget()->IsCreated());
    EXPECT_TRUE(Device().Present());
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
}

// Guards against a box for each frame while the device stays unusable.
TEST_F(GraphicsTest, RepeatedFailedRestoresShowOneBox)
{
    Use({1280, 1024, 60, PixelFormat::X8R8G8B8}, Modes({{1024, 768}}));
    cDirect3D9Graphics& g = Start(true);
    Device().SimulateDeviceLoss(1);
    resourceManager::Instance().TestCooperativeLevel();
    // Ten failures outlast the loop: even with two resets per restore, four frames use up no more
    // than eight.
    Device().SimulateResetFailures(10);
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_FALSE(g.RestoreDevice());
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(resourceManager::Instance().TestCooperativeLevel(), plat::DeviceState::NotReset);
}

// After the request the manager answers NotReset although the device itself is fine, which sends
// the frame loop down its usual recovery path. A successful restore has to clear the request, or
// the loop would reset again in the next frame.
TEST_F(GraphicsTest, ResetRequestOnAFineDeviceIsCarriedOutAndCleared)
{
    Use({1280, 1024, 60, PixelFormat::X8R8G8B8}, Modes({{1024, 768}}));
    cDirect3D9Graphics& g = Start(false);
    resourceManager& rm = resourceManager::Instance();
    ASSERT_EQ(rm.TestCooperativeLevel(), plat::DeviceState::Ok);
    g.RequestDeviceReset();
    EXPECT_EQ(rm.TestCooperativeLevel(), plat::DeviceState::NotReset) << "the frame loop will restore it";
    EXPECT_TRUE(g.RestoreDevice());
    EXPECT_EQ(rm.TestCooperativeLevel(), plat::DeviceState::Ok);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(GraphicsTest, TransitionTargetFallsBackToALowerResolution)
{
    plat::RecordingGfxAdapter& adapter = Use({1280, 1024, 60, PixelFormat::X8R8G8B8}, Modes({{1024, 768}}));
    // A target 1024 wide is refused at this limit, while half the size, 512 x 384, fits and is
    // taken.
    adapter.GetConfig().renderTargetMaxWidth = 700;
    cDirect3D9Graphics& g = Start(false);
    ASSERT_TRUE(g.GetTransitionTarget()->IsCreated());
    EXPECT_EQ(g.GetTransitionTarget()->GetWidth(), 512);
    EXPECT_EQ(g.GetTransitionTarget()->GetHeight(), 384);
    EXPECT_TRUE(Contains(m_log.Text(), "Transition render target created with lower resolution\r\nwidth=512\r\nheight=384\r\n"));
    EXPECT_EQ(g.GetStretchFilter(), plat::TextureFilter::Linear);
}

// The desktop is portrait, but the band depends on stretching a render target. Without that
// ability portrait mode stays off and there is no off-screen target. The transition target exists
// as an object but is not created, so users have to ask IsCreated and not just test the pointer.
TEST_F(GraphicsTest, WithoutStretchSupportNothingIsStretched)
{
    plat::RecordingGfxAdapter& adapter = Use({768, 1024, 60, PixelFormat::X8R8G8B8}, Modes({{768, 1024}}));
    adapter.GetConfig().caps.stretchFromTextures = false;
    cDirect3D9Graphics& g = Start(false);
    EXPECT_FALSE(g.UsesOffscreenTarget());
    EXPECT_FALSE(g.IsPortraitMode());
    EXPECT_EQ(g.GetOffscreenTarget(), nullptr);
    EXPECT_FALSE(g.GetTransitionTarget()->IsCreated());
}

TEST_F(GraphicsTest, ProjectionAndCameraAreTheGamesOwn)
{
    Use({1280, 1024, 60, PixelFormat::X8R8G8B8}, Modes({{1024, 768}}));
    cDirect3D9Graphics& g = Start(false);
    const plat::Matrix& p = g.GetProjectionMatrix();
    // 1.7320508 divided by the aspect ratio 1024 / 768 gives 1.2990381.
    EXPECT_NEAR(p.m[0][0], 1.2990381f, 1e-5f);
    EXPECT_NEAR(p.m[1][1], 1.7320508f, 1e-5f);
    // In Direct3D's left-handed projection this entry is far / (far - near), so 4/3 means that the
    // far plane is four times as distant as the near one.
    EXPECT_NEAR(p.m[2][2], 4.0f / 3.0f, 1e-5f);
    plat::Vec3 eye = g.GetCamera().GetEye();
    EXPECT_EQ(eye.z, 0.0f);
    EXPECT_EQ(g.GetCamera().GetLookAt().z, 1.0f);
    // The matrix also has to reach the device during Init, not just sit in the graphics object.
    const plat::Matrix& onDevice = Device().GetTransform(plat::TransformType::Projection);
    EXPECT_EQ(onDevice.m[1][1], p.m[1][1]);
    EXPECT_EQ(Device().GetDrawState().alphaRef, 1);
    EXPECT_EQ(Device().GetDrawState().srcBlend, plat::BlendFactor::SrcAlpha);
    EXPECT_EQ(Device().GetDrawState().address, plat::TextureAddress::Clamp);
}

// The first log is asked for before Init, when the constructor has already given the adapter back,
// so no details can be printed. After Start the adapter is held and the same call lists them.
TEST_F(GraphicsTest, AdapterLog)
{
    Use({1280, 1024, 60, PixelFormat::X8R8G8B8}, Modes({{1024, 768}}));
    cDirect3D9Graphics::Instance().LogAdapterInfo();
    EXPECT_TRUE(Contains(m_log.Text(), "Here is the video adapter log:\r\nThe DX9 interface was not initialized\r\n"
                                       "End video adapter log:\r\n"));
    Start(false).LogAdapterInfo();
    EXPECT_TRUE(Contains(m_log.Text(), "Here is the video adapter log:\r\nDriver name:=recording\r\n"
                                       "Device description:=recording\r\nDevice name:=display 0\r\n"
                                       "Tex mem. available:=unknown\r\nEnd video adapter log:\r\n"));
}

} // namespace
