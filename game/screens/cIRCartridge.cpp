/*
 * Builds the windows of the loading screen once, then draws it without the ordinary frame loop:
 * each progress event updates the components, resizes the bar's fill and presents a complete
 * frame. Init loads the pictures and builds the group, Start and Stop show and hide it together
 * with the cursor, and OnEvent runs PlaceBar before DrawFrame so that the frame shows the new step
 * count. No progress is stored here; the bar is worked out afresh from the event's param.
 */
#include "game/screens/cIRCartridge.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cRenderTargetTexture.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/screens/maskBars.h"
#include "game/state/cGameSettings.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/DebugOutput.h"

#include <string>

namespace {
constexpr const char* kSource = "cIRCartridge";
constexpr const wchar_t* kBarTexture = L"data/Branding/loading.png";
constexpr const wchar_t* kBarFillTexture = L"data/Branding/loading1.png";
constexpr const wchar_t* kLogoTexture = L"data/mainmenu/logo.png";
constexpr const wchar_t* kVignetteTexture = L"data/mainmenu/vignette.png";
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// Reports a failed device call and lets the frame go on. The number is a literal given at the
// call, so it stays the same when code moves.
void Check(bool ok, int line)
{
    if (!ok)
        ReportErrorLine(kSource, line);
}
} // namespace

cIRCartridge::~cIRCartridge() = default;

void cIRCartridge::Init()
{
    // BuildGroup finds the pictures by these same paths, so they have to be in m_textures before
    // it runs.
    for (const wchar_t* path : {kBarTexture, kBarFillTexture, kLogoTexture, kVignetteTexture})
        m_textures.Load(path, plat::PixelFormat::A8R8G8B8);
    // Registered for the screens after it; the loading screen itself stays silent.
    cSoundEngine::Instance().LoadSound(L"data/Audio/SFX/47.ogg", kSoundId, false);
    BuildGroup();
}

void cIRCartridge::BuildGroup()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    gui->AddGroup(kGroup);

    // The main menu puts its background video on this one before loading begins.
    if (cWindow* background = gui->AddWindow(kGroup))
        background->Init(0, kBackgroundId, &GetNullTexture(), pixelToWorld(-128, 0), pixelSizeToWorld(1280, 768));

    if (cWindow* vignette = gui->AddWindow(kGroup)) {
        vignette->Init(20, kVignetteId, m_textures.Find(kVignetteTexture), pixelToWorld(0, 0),
                       pixelSizeToWorld(1290, 778));
        // Ten pixels larger than the background each way: centred here it spans x from -133 to
        // 1157 and y from -5 to 773, five pixels past the background on each side.
        vignette->SetCentre(pixelToWorld(512, 384));
        vignette->SetFilter(2);
        // Multiplies what lies under it: it only darkens.
        vignette->SetRenderStates(3, 1, 3, 4, 2, 0);
    }

    cTexture* barTexture = m_textures.Find(kBarTexture);
    const Vec2 barCentre{0.0444f, -0.4698f};
    if (cWindow* bar = gui->AddWindow(kGroup)) {
        bar->Init(0, kBarId, barTexture, pixelToWorld(0, 0), textureWorldSize(barTexture));
        bar->SetCentre(barCentre);
    }
    if (cWindow* fill = gui->AddWindow(kGroup)) {
        // Takes the size of the bar's picture, not its own, so both windows cover the same
        // rectangle until PlaceBar narrows the fill.
        fill->Init(0, kBarFillId, m_textures.Find(kBarFillTexture), pixelToWorld(0, 0), textureWorldSize(barTexture));
        fill->SetCentre(barCentre);
        // Invisible until the first progress event, when PlaceBar sets the alpha to 1.
        fill->SetAlpha(0.0f);
    }
    if (cWindow* logo = gui->AddWindow(kGroup)) {
        cTexture* texture = m_textures.Find(kLogoTexture);
        logo->Init(0, kLogoId, texture, pixelToWorld(0, 0), textureWorldSize(texture));
        logo->SetCentre(Vec2{0.4217f, 0.3932f});
    }
    AddMaskBars(kGroup);
}

void cIRCartridge::Start()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(kGroup, false, false);
    cEventQueue::Instance().Post(EVT_CURSOR_HIDE, nullptr, -1);
}

void cIRCartridge::Stop()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(kGroup);
    cEventQueue::Instance().Post(EVT_CURSOR_SHOW, nullptr, -1);
}

void cIRCartridge::Release()
{
    m_textures.ReleaseAll();
    if (cGUIManager* gui = cGUIManager::Instance())
        if (gui->FindGroup(kGroup))
            gui->RemoveGroup(kGroup);
    cSoundEngine::Instance().UnloadSound(kSoundId);
}

void cIRCartridge::OnEvent(int eventId, void* /*data*/, int param)
{
    // A keyboard event carries a key code as its id, so a matching number is not enough; param
    // tells the two apart.
    if (eventId != EVT_LOADING_PROGRESS || IsKeyboardEvent(param))
        return;
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGroup) : nullptr;
    if (!group)
        return;
    // While the menu builds, no ordinary frame runs between two progress events, so components and
    // their tweens are advanced here.
    for (int i = 0; i < group->GetComponentCount(); ++i) {
        iGUIComponent* component = group->GetComponentAt(i);
        component->Update();
        if (cGUITransform* tween = component->GetTransformIfMade())
            tween->Update();
    }
    PlaceBar(param);
    DrawFrame();
}

// Shows the fill from a tenth of the bar's width up to a point that grows with steps. At 22 steps
// end is 0.1 + 0.5 * 0.8 = 0.5; at 46 it is about 0.936. Needs an existing manager and group,
// which OnEvent has checked.
void cIRCartridge::PlaceBar(int steps)
{
    cGUIMenu* group = cGUIManager::Instance()->FindGroup(kGroup);
    if (!group->HasComponent(kBarId) || !group->HasComponent(kBarFillId))
        return;
    iGUIComponent* bar = group->GetComponent(kBarId);
    iGUIComponent* fill = group->GetComponent(kBarFillId);
    // Past 44 steps the bar runs on beyond its end a little; that is how it has always looked.
    const float end = kBarStart + (static_cast<float>(steps) / kFullSteps) * (kBarEnd - kBarStart);
    fill->SetAlpha(1.0f);
    // The texture is cut to the same span as the window, so the picture is uncovered rather than
    // squeezed.
    fill->SetCornerUV(0, Vec2{kBarStart, 1.0f});
    fill->SetCornerUV(1, Vec2{kBarStart, 0.0f});
    fill->SetCornerUV(2, Vec2{end, 1.0f});
    fill->SetCornerUV(3, Vec2{end, 0.0f});
    const Vec2 barSize = *bar->GetSize();
    const Vec2 barTopLeft = *bar->GetPosition();
    // At 22 steps the fill is 0.4 of the bar's width and starts 0.1 of that width from its left
    // edge.
    fill->SetSize(Vec2{(end - kBarStart) * barSize.x, barSize.y});
    fill->SetPosition(Vec2{barTopLeft.x + barSize.x * kBarStart, barTopLeft.y});
}

void cIRCartridge::DrawFrame()
{
    plat::GfxDevice* device = resourceManager::Exists() ? resourceManager::Instance().GetDevice() : nullptr;
    if (!device)
        return;
    cDirect3D9Graphics* graphics = cDirect3D9Graphics::Exists() ? &cDirect3D9Graphics::Instance() : nullptr;

    Check(device->BeginScene(), 194);
    const bool offscreen = graphics && graphics->UsesOffscreenTarget() && graphics->GetOffscreenTarget();
    const plat::Rect* destRect = nullptr;
    int copyLine = 300;
    if (offscreen) {
        const cGameSettings& live = cGameSettings::Live();
        // Portrait is tried first; without a rectangle for it the widescreen test still runs.
        // copyLine notes the case taken, so a failed copy is reported as 273, 287 or 300.
        if (live.portrait && graphics->IsPortraitMode() && (destRect = graphics->GetPortraitDestRect())) {
            // Blackens the screen's own target before the switch to the offscreen one, because the
            // later copy covers just destRect and leaves the borders as they are.
            Check(device->Clear(kOpaqueBlack), 210);
            copyLine = 273;
        } else if (live.widescreen && graphics->IsWidescreenMode()
                   && (destRect = graphics->GetWidescreenDestRect())) {
            Check(device->Clear(kOpaqueBlack), 224);
            copyLine = 287;
        }
        const plat::RenderTargetId kept = device->GetRenderTarget();
        if (!kept)
            ReportErrorLine(kSource, 237);
        graphics->SetBackBufferSurface(kept);
        Check(device->SetRenderTarget(graphics->GetOffscreenTarget()->GetSurface()), 244);
    }
    Check(device->Clear(kOpaqueBlack), 250);

    if (cGUIManager* gui = cGUIManager::Instance()) {
        gui->Render();
        gui->DrawSprites();
    }

    if (offscreen) {
        const plat::RenderTargetId kept = graphics->GetBackBufferSurface();
        if (!kept) {
            ReportErrorLine(kSource, 261);
        } else {
            Check(device->StretchRect(graphics->GetOffscreenTarget()->GetSurface(), nullptr, kept, destRect,
                                      graphics->GetStretchFilter()),
                  copyLine);
            // Put back before the frame ends, so that the next frame's GetRenderTarget does not
            // pick up the offscreen surface as the screen.
            Check(device->SetRenderTarget(kept), 307);
        }
        graphics->SetBackBufferSurface(0);
    }
    Check(device->EndScene(), 320);
    if (!device->Present()) {
        plat::DebugOutput("Direct3D Error: -1");
        ReportErrorLine(kSource, 329);
    }
}
