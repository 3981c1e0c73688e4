/*
 * Owns the graphics device and decides how the game is shown: game and back-buffer size, window or
 * full screen, letterboxing and projection. The constructor picks the sizes with a briefly opened
 * adapter; Init then opens the adapter until destruction, creates the device and its frame targets
 * and sets the states. ToggleFullscreen and RestoreDevice share one pattern: OnLostDevice,
 * ResetDevice, OnResetDevice, then the states again. PublishGeometry copies the outcome to
 * cScreenGeometry, where the coordinate helpers read it, so a change of size, window or mode has
 * to end with it.
 */
#include "Engine/dev/gfx/cDirect3D9Graphics.h"

#include "Engine/dev/core/cException.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/gfx/cDisplayModeRules.h"
#include "Engine/dev/gfx/cRenderTargetTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/GfxAdapter.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/GameWindow.h"
#include "platform/os/MessageBox.h"

#include <climits>
#include <exception>

namespace {

constexpr const char* kSource = "cDirect3D9Graphics";

// Report sites.
enum : int {
    kLineNoModesPatch = 212,
    kLineNoModesChoose = 318,
    kLineNoWindow = 402,
    kLineNoModesRefresh = 488,
    kLineOffscreenResource = 611,
    kLineRenderTarget = 623,
    kLineRenderTargetDesc = 627,
    kLineOffscreenTexture = 640,
    kLineTransitionResource = 655,
    kLineTransitionTexture = 682,
    kLineClientSize = 741,
    kLineToggleWindowReset = 803,
    kLineToggleFullscreenReset = 811,
    kLineToggleWindowPos = 829,
    kLineRestoreWindowPos = 861,
    kLineRestoreReset = 871,
    kLineToggleThrew = 905,
};

// Texts thrown in a cException; TryInstance and TryInit hand them to the caller through error.
const wchar_t* const kE001 = L"E001 - Cannot aquire DirectX9 iterface";
const wchar_t* const kE002 =
    L"E002 - Failed to enumerate any DirectX 9 compatible graphics adapters in this system! Please make sure you "
    L"have a DirectX 9 compatible graphics adapters and have installed the latest manufacturer provided "
    L"driver.The applicaton will now terminate!!";
const wchar_t* const kE003 = L"E003 - Failed to retrieve device capabilities";
const wchar_t* const kE004 = L"E004 - Failed to retrieve current display mode";
const wchar_t* const kE006 = L"E006 - Cannot find an appropriate back buffer format";
const wchar_t* const kE007 = L"E007 - Cannot create the device.";
const wchar_t* const kE008 = L"E008 - WINDOWED::Cannot create device";

const wchar_t* const kSafeModeToggle =
    L"Due to possible display settings changes, the game is running in Safe Mode with limited graphics "
    L"functionality. Please restart the game to fix this issue.";
const wchar_t* const kSafeModeRestore =
    L"Due to possible display settings changes, the game is running in Safe Mode with limited graphics "
    L"functionality. Please restart the game to fix this issue!";

// Owns the single instance. If the constructor throws, the slot stays empty and the next Instance
// call tries again.
std::unique_ptr<cDirect3D9Graphics>& Slot()
{
    static std::unique_ptr<cDirect3D9Graphics> graphics;
    return graphics;
}

// Kept outside the instance because the constructor already reads it, and so that it outlives
// DestroyInstance.
bool& FallbackForced()
{
    static bool forced = false;
    return forced;
}

void LogLines(const std::vector<std::string>& lines)
{
    const cLogger::cBlock block(GetLogger());
    for (const std::string& line : lines)
        GetLogger().Log(line.c_str());
}

sScreenRect ToScreenRect(const plat::Rect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

std::string Truncated(const std::string& text, size_t limit)
{
    return text.size() > limit ? text.substr(0, limit) : text;
}

} // namespace

// Opens the adapter for a query unless Init holds it open; closes it again on every exit,
// exceptions included.
class cDirect3D9Graphics::AdapterUse {
public:
    explicit AdapterUse(cDirect3D9Graphics& graphics)
        : m_graphics(graphics)
    {
        // An adapter held open by Init is used as it is; m_opened stays false, so the destructor
        // does not close it under Init.
        if (m_graphics.m_adapterOpen)
            return;
        // A throw from here skips the destructor, as the object was never completed, so an adapter
        // that failed to open is not closed.
        if (!m_graphics.m_adapter->Open())
            throw cException(kE001);
        m_opened = true;
    }
    ~AdapterUse()
    {
        if (m_opened)
            m_graphics.m_adapter->Close();
    }
    AdapterUse(const AdapterUse&) = delete;
    AdapterUse& operator=(const AdapterUse&) = delete;

private:
    cDirect3D9Graphics& m_graphics;
    bool m_opened = false;
};

// --- Singleton ---

cDirect3D9Graphics& cDirect3D9Graphics::Instance()
{
    auto& slot = Slot();
    if (!slot)
        slot.reset(new cDirect3D9Graphics());
    return *slot;
}

// For callers that cannot let exceptions through: null on failure, with the text in error unless
// error is null.
cDirect3D9Graphics* cDirect3D9Graphics::TryInstance(std::wstring* error) noexcept
{
    try {
        return &Instance();
    } catch (const cException& e) {
        if (error)
            *error = e.GetMessage();
    } catch (const std::exception&) {
        if (error)
            *error = L"Unknown exception.";
    }
    return nullptr;
}

bool cDirect3D9Graphics::Exists()
{
    return Slot() != nullptr;
}

void cDirect3D9Graphics::DestroyInstance()
{
    Slot().reset();
}

// Read while an instance is being built, so it has to be called before the first Instance; a live
// instance does not change.
void cDirect3D9Graphics::ForceFallback1024x768()
{
    FallbackForced() = true;
}

bool cDirect3D9Graphics::IsFallback1024x768Forced()
{
    return FallbackForced();
}

// The order matters: patch detection gives the extra sizes, these give the game size
// ChooseDisplayMode starts from, and the final game size feeds the projection that PublishGeometry
// copies. There is no window or device yet, so the first published client area is a plain
// rectangle at (0, 0).
cDirect3D9Graphics::cDirect3D9Graphics()
    : m_adapter(plat::GetGfxAdapter())
{
    DetectWidescreenPatch();
    // -1 marks the desktop size as unknown; WindowFitsDesktop asks the adapter when it first needs
    // it.
    m_desktopWidth = -1;
    m_desktopHeight = -1;
    m_gameWidth = 1024;
    m_gameHeight = 768;
    if (m_widescreenPatch) {
        m_gameWidth = 1024 + m_extraWidth;
        m_gameHeight = 768 + m_extraHeight;
    }
    ChooseDisplayMode(-1, -1);
    m_widescreenDestRect = {0, 0, m_backBufferWidth, m_backBufferHeight};
    ComputeProjection();
    PublishGeometry();
}

cDirect3D9Graphics::~cDirect3D9Graphics()
{
    if (resourceManager::Exists()) {
        resourceManager& rm = resourceManager::Instance();
        // The frame targets go with the device that made them.
        rm.Release(m_offscreenTarget);
        rm.Release(m_transitionTarget);
        // Detached before the device is destroyed, so that the manager is not left with a dangling
        // pointer, and only if the manager still uses this device.
        if (rm.GetDevice() == m_device.get())
            rm.SetDevice(nullptr, nullptr);
    }
    m_device.reset();
    if (m_adapterOpen)
        m_adapter->Close();
}

// --- Display mode ---

bool cDirect3D9Graphics::FormatTestPasses()
{
    // Either 32-bit or 16-bit colour is enough. The callers throw kE002 when both tests fail.
    return m_adapter->CheckDeviceType(plat::PixelFormat::X8R8G8B8, plat::PixelFormat::A8R8G8B8)
           || m_adapter->CheckDeviceType(plat::PixelFormat::R5G6B5, plat::PixelFormat::R5G6B5);
}

// Hands the desktop size, the mode list and the fallback flag to cDisplayModeRules and stores its
// answer. An empty mode list is reported but not fatal: the fields are still taken from the
// result.
void cDirect3D9Graphics::DetectWidescreenPatch()
{
    m_widescreenPatch = false;
    AdapterUse use(*this);
    if (!FormatTestPasses())
        throw cException(kE002);
    plat::DisplayMode desktop;
    if (!m_adapter->GetDesktopMode(desktop))
        throw cException(kE004);
    sWidescreenPatch patch = cDisplayModeRules::DetectWidescreenPatch(desktop.width, desktop.height,
                                                                      m_adapter->ListModes(), FallbackForced());
    {
        const cLogger::cBlock block(GetLogger());
        if (patch.noModes)
            ReportErrorLine(kSource, kLineNoModesPatch);
        LogLines(patch.log);
    }
    m_widescreenPatch = patch.widescreenPatch;
    m_emulatedWidescreen = patch.emulatedWidescreen;
    m_fallback1024x768Available = patch.fallback1024x768Available;
    m_extraWidth = patch.extraWidth;
    m_extraHeight = patch.extraHeight;
}

void cDirect3D9Graphics::ChooseDisplayMode(int desktopWidth, int desktopHeight)
{
    // These defaults stand when the adapter lists no modes: a back buffer as large as the game
    // area and no offscreen target.
    m_backBufferWidth = m_gameWidth;
    m_backBufferHeight = m_gameHeight;
    m_usesOffscreenTarget = false;
    AdapterUse use(*this);
    // A size below 1, such as the constructor's -1, means that the adapter is asked.
    // m_displayFormat is chosen on this path alone; a call with a real size leaves it as it was.
    if (desktopWidth < 1 || desktopHeight < 1) {
        if (!FormatTestPasses())
            throw cException(kE002);
        plat::DisplayMode desktop;
        if (!m_adapter->GetDesktopMode(desktop))
            throw cException(kE004);
        desktopWidth = desktop.width;
        desktopHeight = desktop.height;
        // The first match wins: 32-bit colour, then the desktop's own format, then 16-bit. Init
        // tests in the same order and picks the back-buffer format along with it.
        if (m_adapter->CheckDeviceType(plat::PixelFormat::X8R8G8B8, plat::PixelFormat::A8R8G8B8))
            m_displayFormat = plat::PixelFormat::X8R8G8B8;
        else if (m_adapter->CheckDeviceType(desktop.format, desktop.format))
            m_displayFormat = desktop.format;
        else if (m_adapter->CheckDeviceType(plat::PixelFormat::R5G6B5, plat::PixelFormat::R5G6B5))
            m_displayFormat = plat::PixelFormat::R5G6B5;
        else
            throw cException(kE006);
    }
    // The current patch fields go in and the choice below overwrites them, the game size included,
    // so the projection has to be computed after this call.
    sWidescreenPatch patch;
    patch.widescreenPatch = m_widescreenPatch;
    patch.emulatedWidescreen = m_emulatedWidescreen;
    patch.extraWidth = m_extraWidth;
    patch.extraHeight = m_extraHeight;
    sDisplayModeChoice choice =
        cDisplayModeRules::ChooseDisplayMode(patch, desktopWidth, desktopHeight, m_adapter->ListModes());
    if (choice.noModes) {
        ReportErrorLine(kSource, kLineNoModesChoose);
        return;
    }
    LogLines(choice.log);
    m_widescreenPatch = choice.widescreenPatch;
    m_emulatedWidescreen = choice.emulatedWidescreen;
    m_extraWidth = choice.extraWidth;
    m_extraHeight = choice.extraHeight;
    m_gameWidth = choice.gameWidth;
    m_gameHeight = choice.gameHeight;
    m_backBufferWidth = choice.backBufferWidth;
    m_backBufferHeight = choice.backBufferHeight;
    m_usesOffscreenTarget = choice.usesOffscreenTarget;
    m_portraitMode = choice.portraitMode;
}

// --- Device creation ---

bool cDirect3D9Graphics::Init(plat::GameWindow* window, bool fullscreenRequest)
{
    // A missing window is reported and gives false, while adapter and device failures throw. After
    // a throw m_ready is still false, so Init can be called again.
    if (!window) {
        ReportErrorLine(kSource, kLineNoWindow);
        return false;
    }
    if (m_ready)
        return true; // one device per run
    m_window = window;
    // Stays open until the destructor, so AdapterUse opens nothing from here on, and a repeated
    // Init does not open the adapter twice.
    if (!m_adapterOpen) {
        if (!m_adapter->Open())
            throw cException(kE001);
        m_adapterOpen = true;
    }
    if (!FormatTestPasses())
        throw cException(kE002);
    plat::DisplayMode desktop;
    if (!m_adapter->GetDesktopMode(desktop))
        throw cException(kE004);
    m_desktopRefreshRate = desktop.refreshRate;

    // A window that would not fit the desktop becomes full screen even when a window was asked
    // for.
    m_fullscreen = fullscreenRequest || !WindowFitsDesktop();
    // Taken before the style changes, because leaving full screen later puts the window back at
    // this corner.
    m_savedWindowRect = window->GetWindowRect();
    ReadWindowInfo();
    if (m_fullscreen)
        window->SetStyle(plat::WindowStyle::Popup);

    if (!m_adapter->GetCaps(m_caps))
        throw cException(kE003);
    m_widescreenDestRect = {0, 0, m_backBufferWidth, m_backBufferHeight};

    plat::PresentParams params;
    params.backBufferCount = 2;
    // Immediate presents without waiting for the vertical blank and is preferred; One waits for it
    // and comes second.
    if (m_caps.presentImmediate) {
        params.interval = plat::PresentInterval::Immediate;
    } else if (m_caps.presentOne) {
        params.interval = plat::PresentInterval::One;
    } else {
        params.interval = plat::PresentInterval::Default;
        GetLogger().Log("No support for D3DPRESENT_INTERVAL_ONE, selecting D3DPRESENT_INTERVAL_DEFAULT");
    }

    if (m_adapter->CheckDeviceType(plat::PixelFormat::X8R8G8B8, plat::PixelFormat::A8R8G8B8)) {
        m_displayFormat = plat::PixelFormat::X8R8G8B8;
        params.backBufferFormat = plat::PixelFormat::A8R8G8B8;
    } else if (m_adapter->CheckDeviceType(desktop.format, desktop.format)) {
        m_displayFormat = desktop.format;
        params.backBufferFormat = desktop.format;
    } else if (m_adapter->CheckDeviceType(plat::PixelFormat::R5G6B5, plat::PixelFormat::R5G6B5)) {
        m_displayFormat = plat::PixelFormat::R5G6B5;
        params.backBufferFormat = plat::PixelFormat::R5G6B5;
    } else {
        throw cException(kE006);
    }

    std::vector<plat::DisplayMode> modes = m_adapter->ListModes();
    if (modes.empty())
        ReportErrorLine(kSource, kLineNoModesRefresh);
    // Worked out for a windowed start too, because ToggleFullscreen takes the refresh rate, format
    // and interval from the copy saved below.
    params.refreshRate =
        cDisplayModeRules::FullscreenRefreshRate(modes, m_backBufferWidth, m_backBufferHeight, m_desktopRefreshRate);
    m_savedFullscreenParams = params;

    params.backBufferWidth = m_backBufferWidth;
    params.backBufferHeight = m_backBufferHeight;
    if (m_fullscreen) {
        params.refreshRate = m_savedFullscreenParams.refreshRate;
        params.windowed = false;
    } else {
        // As in Direct3D 9, Unknown takes the desktop's format, and a window has no refresh rate
        // of its own.
        params.backBufferFormat = plat::PixelFormat::Unknown;
        params.refreshRate = 0;
        params.windowed = true;
    }
    m_presentParams = params;

    m_device = m_adapter->CreateDevice(*window, m_presentParams);
    // A failed creation gets one retry before it is given up.
    if (!m_device)
        m_device = m_adapter->CreateDevice(*window, m_presentParams);
    if (!m_device) {
        std::string reason = m_adapter->LastError();
        if (!reason.empty())
            GetLogger().LogText("Device creation failed", reason.c_str());
        throw cException(m_fullscreen ? kE007 : kE008);
    }

    // Has to come before CreateFrameTargets, which makes its targets through the manager. The
    // manager gets the address of m_presentParams, not a copy, so that member must live as long as
    // the manager uses the device.
    resourceManager::Instance().SetDevice(m_device.get(), &m_presentParams);
    CreateFrameTargets();
    ApplyRenderStates();
    ReadWindowInfo();
    m_ready = true;
    PublishGeometry();
    return true;
}

// error is filled for a caught exception alone; a missing window gives false and leaves it as it
// was.
bool cDirect3D9Graphics::TryInit(plat::GameWindow* window, bool fullscreenRequest, std::wstring* error) noexcept
{
    try {
        return Init(window, fullscreenRequest);
    } catch (const cException& e) {
        if (error)
            *error = e.GetMessage();
    } catch (const std::exception&) {
        if (error)
            *error = L"Unknown exception.";
    }
    return false;
}

// Takes the best filter the device can stretch with: linear, then point, then none.
void cDirect3D9Graphics::DeriveStretchFilter()
{
    if (m_caps.stretchLinear)
        m_stretchFilter = plat::TextureFilter::Linear;
    else if (m_caps.stretchPoint)
        m_stretchFilter = plat::TextureFilter::Point;
    else
        m_stretchFilter = plat::TextureFilter::None;
}

// Makes the offscreen target, if the display mode asks for it, and the transition target. Without
// stretching from textures, the offscreen target and both letterbox modes are switched off first.
// Failures are reported and lead to a plainer setup; this method throws nothing of its own.
void cDirect3D9Graphics::CreateFrameTargets()
{
    if (!m_caps.stretchFromTextures) {
        m_usesOffscreenTarget = false;
        m_widescreenMode = false;
        m_portraitMode = false;
    }
    resourceManager& rm = resourceManager::Instance();
    rm.Release(m_offscreenTarget);
    rm.Release(m_transitionTarget);
    m_offscreenTarget = nullptr;
    m_transitionTarget = nullptr;

    plat::RenderTargetDesc backBuffer;
    // The targets below take their format from this description; if it cannot be had, backBuffer
    // keeps its default format.
    bool haveDesc = m_device && m_device->GetRenderTargetDesc(m_device->GetBackBuffer(), backBuffer);

    // With both letterbox modes off, GetPortraitDestRect and GetWidescreenDestRect return null
    // from then on, so no frame is placed in a band.
    auto fallBack = [this](int line) {
        m_usesOffscreenTarget = false;
        m_widescreenMode = false;
        m_portraitMode = false;
        m_backBufferWidth = m_gameWidth;
        m_backBufferHeight = m_gameHeight;
        ReportErrorLine(kSource, line);
    };
    if (m_usesOffscreenTarget) {
        m_offscreenTarget = rm.CreateRenderTarget();
        if (!m_offscreenTarget) {
            fallBack(kLineOffscreenResource);
        } else {
            if (!m_device || m_device->GetRenderTarget() == 0)
                ReportErrorLine(kSource, kLineRenderTarget);
            if (!haveDesc)
                ReportErrorLine(kSource, kLineRenderTargetDesc);
            if (!m_offscreenTarget->Create(m_gameWidth, m_gameHeight, backBuffer.format))
                fallBack(kLineOffscreenTexture);
            else
                DeriveStretchFilter();
        }
    }

    m_transitionTarget = rm.CreateRenderTarget();
    if (!m_transitionTarget) {
        ReportErrorLine(kSource, kLineTransitionResource);
        return;
    }
    // The transition target object exists at this point, but no texture has been created for it.
    if (!m_caps.stretchFromTextures)
        return;
    const plat::PixelFormat formats[2] = {plat::PixelFormat::X8R8G8B8, backBuffer.format};
    bool failed = false;
    for (plat::PixelFormat format : formats) {
        int w = m_gameWidth;
        int h = m_gameHeight;
        bool made = false;
        // Tries full, half and quarter size before moving to the next format: 1024 x 768, 512 x
        // 384, 256 x 192. The next format starts from the full size again, and a side below 2
        // pixels ends the attempts.
        for (int step = 0; step < 3; ++step) {
            if (step > 0) {
                w /= 2;
                h /= 2;
                if (w < 2 || h < 2)
                    break;
            }
            if (m_transitionTarget->Create(w, h, format)) {
                made = true;
                if (step > 0) {
                    const cLogger::cBlock block(GetLogger());
                    GetLogger().Log("Transition render target created with lower resolution");
                    GetLogger().LogInt("width", w);
                    GetLogger().LogInt("height", h);
                }
                break;
            }
        }
        if (made)
            break;
        ReportErrorLine(kSource, kLineTransitionTexture);
        failed = true;
    }
    if (!failed)
        DeriveStretchFilter();
}

// --- Window and full screen ---

bool cDirect3D9Graphics::WindowFitsDesktop()
{
    // The adapter is asked once; the answer is then reused until SetDesktopSize replaces it.
    if (m_desktopWidth < 0 || m_desktopHeight < 0) {
        AdapterUse use(*this);
        plat::DisplayMode desktop;
        if (!m_adapter->GetDesktopMode(desktop))
            throw cException(kE004);
        m_desktopWidth = desktop.width;
        m_desktopHeight = desktop.height;
    }
    plat::Vec2 size = GetWindowClientSize();
    // Strictly smaller on both axes: a 1024 x 768 client area does not fit a 1024 x 768 desktop,
    // which would leave no room for the frame.
    return static_cast<int>(size.x) < m_desktopWidth && static_cast<int>(size.y) < m_desktopHeight;
}

// Replaces the cached size that WindowFitsDesktop compares with. A negative size makes it ask the
// adapter again.
void cDirect3D9Graphics::SetDesktopSize(int width, int height)
{
    if (width == m_desktopWidth && height == m_desktopHeight)
        return;
    m_desktopWidth = width;
    m_desktopHeight = height;
}

// Changes the style and, for a framed window, works out the rectangle it should get. The window
// itself is moved there by ToggleFullscreen, after the device reset.
void cDirect3D9Graphics::SetWindowStyle(bool windowed)
{
    if (!m_window)
        return;
    if (!windowed) {
        m_window->SetStyle(plat::WindowStyle::Popup);
        return;
    }
    m_window->SetStyle(plat::WindowStyle::Framed);
    plat::Vec2 client = GetWindowClientSize();
    plat::Rect outer = m_window->AdjustRect({0, 0, static_cast<int>(client.x), static_cast<int>(client.y)},
                                            plat::WindowStyle::Framed);
    // Keeps the top-left corner and sizes the window around its client area. If the frame added 16
    // and 39 pixels, a 1024 x 768 client area would give 1040 x 807.
    m_savedWindowRect = {m_savedWindowRect.left, m_savedWindowRect.top, m_savedWindowRect.left + outer.Width(),
                         m_savedWindowRect.top + outer.Height()};
}

// GetClientArea answers from this copy, so it is only as recent as the last call here.
void cDirect3D9Graphics::ReadWindowInfo()
{
    if (m_window)
        m_windowInfo = {m_window->GetWindowRect(), m_window->GetClientRect()};
}

// Needed after the window has moved or changed size, because getMouseWorldPos measures the pointer
// from the published client area.
void cDirect3D9Graphics::RefreshWindowInfo()
{
    ReadWindowInfo();
    PublishGeometry();
}

plat::Rect cDirect3D9Graphics::GetClientArea() const
{
    if (m_window)
        return m_windowInfo.client;
    plat::Vec2 client = GetWindowClientSize();
    return {0, 0, static_cast<int>(client.x), static_cast<int>(client.y)};
}

void cDirect3D9Graphics::ShowSafeModeBox(const wchar_t* text)
{
    // Once per run: a device that stays lost retries every frame.
    if (m_safeModeShown)
        return;
    // Set before the box opens, so that a call arriving while it is up returns at once.
    m_safeModeShown = true;
    plat::ShowMessageBox(nullptr, text, L"Warning", plat::MessageBoxIcon::Warning);
}

// With forceWindowed the result is a window from either state. True also covers the case where
// full screen is kept because a window would not fit the desktop. False means no device or window,
// or a failed reset, even when the fallback to a window worked.
bool cDirect3D9Graphics::ToggleFullscreen(bool forceWindowed)
{
    if (!m_device || !m_window)
        return false;
    if (!forceWindowed && m_fullscreen && !WindowFitsDesktop())
        return true;

    if (m_fullscreen) {
        SetWindowStyle(true);
    } else {
        // Remembers where the window stands now, since SetWindowStyle(true) builds its rectangle
        // from this corner on the way back.
        m_savedWindowRect = m_window->GetWindowRect();
        // A forced toggle of a window keeps it a framed window.
        if (!forceWindowed)
            SetWindowStyle(false);
    }
    m_fullscreen = !m_fullscreen;
    if (forceWindowed)
        m_fullscreen = false;

    plat::PresentParams params;
    params.backBufferCount = 2;
    params.interval = m_savedFullscreenParams.interval;
    params.backBufferWidth = m_backBufferWidth;
    params.backBufferHeight = m_backBufferHeight;
    if (m_fullscreen) {
        params.windowed = false;
        params.backBufferFormat = m_savedFullscreenParams.backBufferFormat;
        params.refreshRate = m_savedFullscreenParams.refreshRate;
    } else {
        params.windowed = true;
        params.backBufferFormat = plat::PixelFormat::Unknown;
        params.refreshRate = 0;
    }
    // The manager was given this member's address in Init, so the new values have to be in place
    // before ResetDevice.
    m_presentParams = params;

    resourceManager& rm = resourceManager::Instance();
    // A Direct3D 9 reset fails while resources in the default pool are still alive, so they are
    // let go first. OnResetDevice brings them back once the reset has worked.
    rm.OnLostDevice();
    bool reset = rm.ResetDevice();
    SetProjection();
    if (!reset) {
        // A window has no simpler setup to fall back to, so the failure is reported and returned.
        // OnResetDevice is not called, as the device was not reset.
        if (!m_fullscreen) {
            ReportErrorLine(kSource, kLineToggleWindowReset);
            PublishGeometry();
            return false;
        }
        ReportErrorLine(kSource, kLineToggleFullscreenReset);
        // Recurses once at most: the forced call sets m_fullscreen to false, so a second failure
        // ends in the window branch above.
        ToggleFullscreen(true);
        ShowSafeModeBox(kSafeModeToggle);
        PublishGeometry();
        return false;
    }

    rm.OnResetDevice();
    if (!m_fullscreen) {
        // The window gets its size only now, when the device has already left full screen.
        if (!m_window->SetWindowRect(m_savedWindowRect, false))
            ReportErrorLine(kSource, kLineToggleWindowPos);
        plat::Rect client = m_window->GetClientRect();
        plat::Vec2 wanted = GetWindowClientSize();
        // A client area of another size than the back buffer needs is reported, but the window is
        // kept.
        if (client.Width() != static_cast<int>(wanted.x) || client.Height() != static_cast<int>(wanted.y))
            ReportErrorLine(kSource, kLineClientSize);
    }
    // A Direct3D 9 reset puts the states and transforms back to their defaults, so they are set
    // again.
    ApplyRenderStates();
    ReadWindowInfo();
    PublishGeometry();
    return true;
}

// An exception, for example from WindowFitsDesktop, is logged and counts as a failed switch.
bool cDirect3D9Graphics::TryToggleFullscreen(bool forceWindowed) noexcept
{
    try {
        return ToggleFullscreen(forceWindowed);
    } catch (const cException& e) {
        const cLogger::cBlock block(GetLogger());
        ReportErrorLine(kSource, kLineToggleThrew);
        GetLogger().Log(e.GetMessage());
    } catch (const std::exception&) {
        ReportErrorLine(kSource, kLineToggleThrew);
    }
    return false;
}

// Resets the device with the present parameters already in use. If that fails it forces a window
// and still returns false, whatever came of the forced switch, so a caller sees success only from
// a later call.
bool cDirect3D9Graphics::RestoreDevice()
{
    if (!m_device)
        return false;
    if (m_window && !m_window->SetWindowRect(m_savedWindowRect, true))
        ReportErrorLine(kSource, kLineRestoreWindowPos);
    resourceManager& rm = resourceManager::Instance();
    rm.OnLostDevice();
    if (!rm.ResetDevice()) {
        ReportErrorLine(kSource, kLineRestoreReset);
        ToggleFullscreen(true);
        ShowSafeModeBox(kSafeModeRestore);
        PublishGeometry();
        return false;
    }
    SetProjection();
    rm.OnResetDevice();
    ApplyRenderStates();
    ReadWindowInfo();
    PublishGeometry();
    return true;
}

void cDirect3D9Graphics::RequestDeviceReset()
{
    if (m_device)
        m_device->RequestReset();
}

// --- Sizes ---

plat::Vec2 cDirect3D9Graphics::GetGameSize() const
{
    return {static_cast<float>(m_gameWidth), static_cast<float>(m_gameHeight)};
}

plat::Vec2 cDirect3D9Graphics::GetBackBufferSize() const
{
    return {static_cast<float>(m_backBufferWidth), static_cast<float>(m_backBufferHeight)};
}

// The client size a window needs, whatever the current state. Portrait mode swaps the sides: a
// 1024 x 768 back buffer needs a client area of 768 x 1024.
plat::Vec2 cDirect3D9Graphics::GetWindowClientSize() const
{
    if (m_portraitMode)
        return {static_cast<float>(m_backBufferHeight), static_cast<float>(m_backBufferWidth)};
    return GetBackBufferSize();
}

// Differs from GetWindowClientSize in full-screen portrait, where the sides are not swapped
// because the picture then sits in a band of the unturned back buffer.
plat::Vec2 cDirect3D9Graphics::GetDisplayedSize() const
{
    if (m_portraitMode && !m_fullscreen)
        return {static_cast<float>(m_backBufferHeight), static_cast<float>(m_backBufferWidth)};
    return GetBackBufferSize();
}

// Null outside full-screen portrait. Otherwise the rectangle is worked out anew into a member, so
// the pointer stays valid as long as this object and later calls write to the same place.
const plat::Rect* cDirect3D9Graphics::GetPortraitDestRect()
{
    if (!m_portraitMode || !m_fullscreen)
        return nullptr;
    m_portraitDestRect = cDisplayModeRules::PortraitDestRect(m_backBufferWidth, m_backBufferHeight);
    return &m_portraitDestRect;
}

const plat::Rect* cDirect3D9Graphics::GetWidescreenDestRect()
{
    if (!m_widescreenMode || !m_fullscreen)
        return nullptr;
    return &m_widescreenDestRect;
}

// Portrait comes first: once its setting and mode agree, the widescreen rectangle is not tried,
// even if the portrait getter gives null for a window.
const plat::Rect* cDirect3D9Graphics::SelectFrameDestRect(bool portraitSetting, bool widescreenSetting)
{
    if (portraitSetting && m_portraitMode)
        return GetPortraitDestRect();
    if (widescreenSetting && m_widescreenMode)
        return GetWidescreenDestRect();
    return nullptr;
}

// --- Transforms and states ---

void cDirect3D9Graphics::ComputeProjection()
{
    // 1.0471976 is 60 degrees, which makes the vertical scale 1.732 at a height of 768. Width and
    // height are both measured against 768, so one pixel stays about 0.0015 world units and a
    // larger game area shows more instead of a bigger picture. At a height of 868 the scale
    // becomes 1.532 and the visible height 1.305 units, against 1.155 at 768. The near and far
    // planes, 0.5 and 2, enclose the sprites one unit away.
    m_projection = plat::MatrixPerspectiveFovLH(1.0471976f, static_cast<float>(m_gameWidth) / 768.0f, 0.5f, 2.0f);
    m_projection.m[1][1] *= 768.0f / static_cast<float>(m_gameHeight);
}

void cDirect3D9Graphics::SetProjection()
{
    ComputeProjection();
    if (m_device)
        m_device->SetTransform(plat::TransformType::Projection, m_projection);
}

void cDirect3D9Graphics::ApplyRenderStates()
{
    if (!m_device)
        return;
    plat::DrawState state; // blending, clamped linear sampling, texture x diffuse
    state.alphaRef = m_caps.alphaCompareGreaterEqual ? 1 : 0;
    m_device->SetDrawState(state);
    m_device->SetTransform(plat::TransformType::World, plat::MatrixIdentity());
    SetProjection();
    m_camera.Reset();
    m_camera.Apply(*m_device);
}

// Copies values, so cScreenGeometry goes stale when one of them changes without a call here. p11
// and p22 come from m_projection, so ComputeProjection has to run first.
void cDirect3D9Graphics::PublishGeometry()
{
    cScreenGeometry& g = cScreenGeometry::Get();
    g.gameWidth = static_cast<float>(m_gameWidth);
    g.gameHeight = static_cast<float>(m_gameHeight);
    g.widescreenPatch = m_widescreenPatch;
    g.extraWidth = m_extraWidth;
    g.extraHeight = m_extraHeight;
    g.p11 = m_projection.m[0][0];
    g.p22 = m_projection.m[1][1];
    plat::Vec2 displayed = GetDisplayedSize();
    g.displayedWidth = displayed.x;
    g.displayedHeight = displayed.y;
    g.clientArea = ToScreenRect(GetClientArea());
    g.fullscreen = m_fullscreen;
    g.portraitMode = m_portraitMode;
    const plat::Rect* portrait = GetPortraitDestRect();
    // The flag tells readers whether the rectangle counts; without one a default rectangle
    // replaces the previous one.
    g.portraitDestValid = portrait != nullptr;
    g.portraitDestRect = portrait ? ToScreenRect(*portrait) : sScreenRect{};
    const plat::Rect* wide = GetWidescreenDestRect();
    g.widescreenMode = m_widescreenMode;
    g.widescreenDestValid = wide != nullptr;
    g.widescreenDestRect = wide ? ToScreenRect(*wide) : sScreenRect{};
}

// --- Adapter log ---

void cDirect3D9Graphics::LogAdapterInfo()
{
    cLogger& log = GetLogger();
    const cLogger::cBlock block(log);
    log.Log("Here is the video adapter log:");
    if (!m_adapterOpen) {
        log.Log("The DX9 interface was not initialized");
    } else {
        plat::AdapterIdentifier id;
        if (!m_adapter->GetIdentifier(id)) {
            log.Log("Cannot retrieve adapter identifier.");
        } else {
            // A longer driver name is left out altogether, while the description and the device
            // name are cut at 256 characters.
            if (id.driver.size() <= 56)
                log.LogText("Driver name:", id.driver.c_str());
            // The renderer name given by the device is preferred; the adapter's description serves
            // when there is no device or the name is empty.
            std::string description = m_device ? m_device->GetRendererName() : std::string();
            if (description.empty())
                description = id.description;
            log.LogText("Device description:", Truncated(description, 256).c_str());
            log.LogText("Device name:", Truncated(id.deviceName, 256).c_str());
        }
        if (m_device) {
            int64_t bytes = m_device->GetAvailableTextureMemory();
            // A negative amount means unknown. LogInt takes an int, so larger amounts are held at
            // INT_MAX: 4294967296 bytes are logged as 2147483647.
            if (bytes >= 0)
                log.LogInt("Tex mem. available:", static_cast<int>(bytes > INT_MAX ? INT_MAX : bytes));
            else
                log.LogText("Tex mem. available:", "unknown");
        } else {
            log.Log("The D3D Device was not initialized");
        }
    }
    log.Log("End video adapter log:");
}
