/*
 * Runs the game's frame: checks and restores the graphics device, advances the game, draws the
 * picture and presents it. Frame does the device work and calls Render once the frame time has
 * passed; Render calls Update, queues the groups' sprites once and draws that queue, sometimes
 * after a signing pass over the same queue. Events come from cEventQueue through
 * FrameworkEventListener to OnQueueEvent and OnEvent, which act at once or set flags that a later
 * Frame picks up. Init adds that listener, so no event reaches the framework before it.
 */
#include "game/app/cFramework.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cException.h"
#include "Engine/dev/core/cIniFileWriter.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/frameTime.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cRenderTargetTexture.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/iSoundPlayer.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/app/appGlobals.h"
#include "game/app/frameworkEventIds.h"
#include "game/app/mainWindow.h"
#include "game/framework/lua/cLuaInstructionBudget.h"
#include "game/hud/cBackNavigation.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cAtomicIniWriter.h"
#include "game/state/cGameSettings.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSaveNotices.h"
#include "game/state/cSoundHolds.h"
#include "game/state/cStreamingConfig.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/Clock.h"
#include "platform/os/GameWindow.h"
#include "platform/os/MessagePump.h"

#include <algorithm>

namespace {
constexpr const char* kSource = "cFramework";

cFramework*& FrameworkPointer()
{
    static cFramework* framework = nullptr;
    return framework;
}

// Set by Destroy, so that a late Instance call during shutdown gets null instead of building a
// second framework. Only Reset clears it.
bool& DestroyedFlag()
{
    static bool destroyed = false;
    return destroyed;
}

float& FrameDelta()
{
    static float delta = 0.0f;
    return delta;
}

void Post(int eventId, int param = -1)
{
    cEventQueue::Instance().Post(eventId, nullptr, param);
}

// Sound calls go to the engine only while it exists; it goes before the framework at exit.
cSoundEngine& Sound()
{
    return cSoundEngine::Instance();
}

// Called after a display toggle and after a restore attempt, when the states the batch has cached
// may no longer be those of the device.
void ResetSpriteStates()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cSpriteRenderEngine* batch = gui->GetSpriteBatch())
            batch->ResetStateCache();
}

// Changes the caller's variable as well as returning it, so the setting itself is corrected and
// not only what the sound engine hears: 1.3 becomes 1 in both.
float Clamp01(float& value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    return value;
}
} // namespace

// Creates the framework on first use, and returns null once Destroy has run, so callers have to
// check the result.
cFramework* cFramework::Instance()
{
    if (DestroyedFlag())
        return nullptr;
    cFramework*& framework = FrameworkPointer();
    if (!framework)
        framework = new cFramework();
    return framework;
}

// Never creates: the result is null before the first Instance call as well as after Destroy.
cFramework* cFramework::Existing()
{
    return DestroyedFlag() ? nullptr : FrameworkPointer();
}

void cFramework::Destroy()
{
    // The flag goes up before the delete, so whatever the destructor sets off gets null from
    // Instance and Existing, not a framework half destroyed.
    DestroyedFlag() = true;
    cFramework*& framework = FrameworkPointer();
    delete framework;
    framework = nullptr;
}

bool cFramework::IsDestroyed()
{
    return DestroyedFlag();
}

// Leaves no framework behind but allows a new one: the next Instance call builds it with its
// members at their defaults.
void cFramework::Reset()
{
    Destroy();
    DestroyedFlag() = false;
}

cTimer& cFramework::GameClock()
{
    return GameClockTimer();
}

float cFramework::GetFrameDelta()
{
    return FrameDelta();
}

cFramework::cFramework() = default;

cFramework::~cFramework()
{
    // The engine goes first; the member cartridges are destroyed after it and must not need it.
    if (cCartridgeManager::IsAlive())
        cCartridgeManager::Instance().Shutdown();
    if (resourceManager::Exists()) {
        resourceManager::Instance().ReleaseAll();
        resourceManager::DestroyInstance();
    }
    cGUIManager::Destroy();
    cSoundEngine::Destroy();
    cDirect3D9Graphics::DestroyInstance();
}

// Always returns 0. Sound is initialised before StartShell because that begins by handing the
// volumes to the sound engine.
int cFramework::Init(plat::GameWindow* window, bool windowed)
{
    cDirect3D9Graphics::Instance().Init(window, !windowed);
    Sound().Init(1);
    cEventQueue::Instance().AddListener(&FrameworkEventListener);
    StartShell();
    return 0;
}

void cFramework::ApplyVolumes()
{
    cGameSettings& live = cGameSettings::Live();
    cSoundEngine& sound = Sound();
    sound.SetMusicVolume(Clamp01(live.scorevol));
    // Reads scorevol after the line above has clamped it, so both music volumes get the same value
    // between 0 and 1.
    sound.SetSceneMusicVolume(live.scorevol);
    sound.SetAmbientVolume(Clamp01(live.envvol));
    sound.SetSfxVolume(Clamp01(live.sfxvol));
    sound.SetVoiceVolume(Clamp01(live.vovol));
}

void cFramework::StartShell()
{
    ApplyVolumes();

    // A press the HUD takes reaches no group of the scene beneath it.
    cGUIManager::SetSceneGroupTest(&IsSceneGroupId);
    // The back area yields to a press a component beneath takes; to an item target's bare click
    // only where its scene answered it.
    cGUIManager::SetBarePressTest(&cBackNavigation::ItemTargetWithoutItem);
    cGUIManager::SetAnswerStamp(&cBackNavigation::AnswerStamp);
    // The manager's fallback group: lookups of missing groups land here.
    cGUIManager* gui = cGUIManager::Instance();
    if (gui) {
        gui->AddGroup(0);
        if (cWindow* window = gui->AddWindow(0))
            window->Init(0, 0, nullptr, Vec2{0.0f, 0.0f}, Vec2{0.0f, 0.0f});
    }

    // The main page treats a press dragged out of the picture on the left as released.
    m_mainMenu.SetLeftButtonFlag(&g_leftButtonDown);

    cCartridgeManager& cartridges = cCartridgeManager::Instance();
    cartridges.Register(&m_cursor, kCursorCartridge);
    cartridges.Start(kCursorCartridge);
    // Registered but not started: EVT_SHOW_LOADING_SCREEN or EVT_CURTAIN_COVERED starts it later.
    cartridges.Register(&m_loadingScreen, kLoadingCartridge);
    cartridges.Register(&m_splash, kSplashCartridge);
    cartridges.Start(kSplashCartridge);
}

void cFramework::CompletePause()
{
    // A click may have resumed the game before this frame came; then there is nothing to pause.
    m_deferredPause = false;
    if (!m_paused)
        return;
    // One more Update before the freeze, so cartridges and groups run once with the pause already
    // marked. As m_paused is set, this Update dispatches no mouse input.
    Update();
    FreezeWorld();
}

// A left release can get here twice, from TakesRelease and from EVT_MOUSE_LEFT_UP; once the first
// call has ended the pause, the second finds m_paused false and returns. OnRelease stands first in
// the test so that it is told of each of these releases, paused or not.
void cFramework::EndPauseByClick()
{
    if (!m_resumeClick.OnRelease() || !m_paused)
        return;
    // Update counts this down by one per unpaused call and leaves the mouse alone until it reaches
    // 0, so the click that resumes the game does not also press something in it. A delay of 3
    // would skip three updates and dispatch in the fourth.
    m_resumeCountdown = kResumeMouseDelay;
    m_paused = false;
    // A click before the frame that completes the pause cancels that pause.
    m_deferredPause = false;
    ThawWorld(false);
}

// Returns true only when TakeUp claims the release. A left release that ends the pause still
// returns false, so the caller treats it like any other.
bool cFramework::TakesRelease(cWithheldPresses::Button button)
{
    if (m_withheldPresses.TakeUp(button))
        return true;
    if (button == cWithheldPresses::kLeft)
        EndPauseByClick();
    return false;
}

// Counterpart of ThawWorld, which starts music, timers and resources again in the same order. The
// event is posted last, when all three have already been told to stop.
void cFramework::FreezeWorld()
{
    Sound().PauseSoundSetMusic(true);
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    if (resourceManager::Exists())
        resourceManager::Instance().OnPause();
    Post(EVT_GAME_PAUSED);
}

// The end of a window move resyncs the timers, the click that ends a pause does not. It can run
// without a FreezeWorld before it, when that click comes before the frame that would have
// completed the pause.
void cFramework::ThawWorld(bool resyncTimers)
{
    Sound().PauseSoundSetMusic(false);
    cTimer::SetChannelFrozen(false, 0, 1, 0);
    if (resyncTimers)
        cTimer::ResyncAll();
    if (resourceManager::Exists())
        resourceManager::Instance().OnResume();
    Post(EVT_GAME_RESUMED);
}

void cFramework::DispatchFrameMessage(plat::MessagePump& pump, const plat::WindowMessage& msg)
{
    // Opened by the first message since the last Frame and kept for those that follow; Frame
    // closes it.
    if (!m_messagesScriptTime)
        m_messagesScriptTime.emplace();
    pump.DispatchMessage(msg);
}

void cFramework::Frame()
{
    // Whatever the scene scripts do, this frame's input, drawing and a quit request come soon.
    // The scripts its messages ran count in its time: the two scopes make one frame.
    const cLuaInstructionBudget::cFrameScope scriptTime;
    // Closed only now that scriptTime is open: the two scopes overlap, and closing this one first
    // would leave a gap between the messages and the frame.
    m_messagesScriptTime.reset();
    if (m_deferredPause)
        CompletePause();

    // Such a pass still runs the rest of the frame, but sleeps 50 ms first, which keeps it to at
    // most 20 passes a second. The save is asked for once on entering this state, not on each
    // pass; m_sleepNotified is cleared when the state ends.
    if (m_deviceLost || !m_active) {
        if (!m_sleepNotified) {
            m_sleepNotified = true;
            Post(EVT_SAVE_PROFILE);
        }
        plat::SleepMs(50);
    } else {
        m_sleepNotified = false;
    }

    if (m_displayToggleRequest) {
        m_presentFailures = 0;
        m_ignoreDisplayChange = true;
        // Cleared before the toggle, so a request raised while the toggle runs is kept for the
        // next frame instead of being wiped out.
        m_displayToggleRequest = false;
        if (cDirect3D9Graphics::Exists())
            cDirect3D9Graphics::Instance().TryToggleFullscreen(false);
        ResetSpriteStates();
        Post(EVT_DISPLAY_MODE_CHANGED);
        Post(EVT_STORE_SETTINGS);
    }

    resourceManager& resources = resourceManager::Instance();
    plat::DeviceState level = resources.TestCooperativeLevel();
    if (level == plat::DeviceState::Lost || m_resetRequest) {
        // A requested reset must also make a device that is fine ask for one, or the recovery
        // below would never run and the device would stay "lost" for good.
        if (m_resetRequest) {
            if (cDirect3D9Graphics::Exists())
                cDirect3D9Graphics::Instance().RequestDeviceReset();
            else if (plat::GfxDevice* device = resources.GetDevice())
                device->RequestReset();
        }
        m_resetRequest = false;
        // Nothing is updated or drawn in this pass. The restore below is left to a later Frame,
        // one in which the device reports NotReset.
        m_deviceLost = true;
        return;
    }

    if (m_deviceLost && level == plat::DeviceState::NotReset) {
        bool restored = false;
        std::wstring thrown;
        // A cException counts as a failed restore: restored stays false and the text is kept, to
        // be logged in one block ahead of error 301. Other exceptions are not caught here.
        try {
            restored = cDirect3D9Graphics::Exists() ? cDirect3D9Graphics::Instance().RestoreDevice()
                                                    : resources.ResetDevice();
        } catch (const cException& e) {
            thrown = e.GetMessage();
        }
        if (restored) {
            m_deviceLost = false;
        } else {
            // What the device threw leads the report it caused.
            const cLogger::cBlock block(GetLogger());
            if (!thrown.empty())
                GetLogger().Log(thrown.c_str());
            ReportErrorLineAndEvents(kSource, 301);
        }
        ResetSpriteStates();
        // Done after a failed restore too, so that the time spent on the attempt does not reach
        // the game as one long step.
        cTimer::ResyncAll();
        m_presentFailures = 0;
    }

    const cStreamingConfig& streaming = cStreamingConfig::Instance();
    // With streaming on, the frame time follows its FPS: 25 gives 0.04 s between renders, and 0 or
    // less gives 0, so each pass renders. With streaming off, m_frameTime keeps the value it had.
    if (streaming.enabled)
        m_frameTime = streaming.FPS > 0 ? 1.0f / static_cast<float>(streaming.FPS) : 0.0f;

    m_frameTimer.Update();
    // A pass that comes too early neither draws nor updates, since Update is called from Render.
    // The timer is reset only there, so the elapsed time goes on growing until it is enough.
    if (m_frameTimer.GetElapsed() >= m_frameTime) {
        if (!Render())
            return;
    }

    // The device can be lost while the frame is drawn. Noting it here makes the next pass sleep
    // and look for a chance to restore it.
    if (resources.TestCooperativeLevel() == plat::DeviceState::Lost)
        m_deviceLost = true;
}

// Updates first, then ends in one of three ways: drawn with the pixels discarded, signed and left
// out, or drawn and presented. Returns false only when too many presents in a row have failed and
// a reset has been requested; a missing device is reported and still returns true.
bool cFramework::Render()
{
    // Read before the timer is reset below and kept, because the emitters and the save notice in
    // Update must get the same step.
    FrameDelta() = m_frameTimer.GetElapsed();
    SetFrameTime(FrameDelta());
    m_frameTimer.Reset();
    // Emitters pace their births by the frame timer, which the pause does not stop.
    iParticleEmitter::SetFrameStep(FrameDelta());
    Update();

    const cGameSettings& live = cGameSettings::Live();
    cScreenGeometry& geometry = cScreenGeometry::Get();
    geometry.framePortrait = live.portrait;
    geometry.frameWidescreen = live.widescreen;

    plat::GfxDevice* device = resourceManager::Exists() ? resourceManager::Instance().GetDevice() : nullptr;
    if (!device) {
        ReportErrorLineAndEvents(kSource, 401);
        return true;
    }
    cDirect3D9Graphics* graphics = cDirect3D9Graphics::Exists() ? &cDirect3D9Graphics::Instance() : nullptr;
    // A pending transition capture is drawn even with m_drawFrames off: the drawing pass of
    // DrawFrame is what carries it out and clears the flag, so without this exception it would
    // stay pending.
    if (!m_drawFrames && !m_captureTransition) {
        m_signing.Forget();
        // The groups still run their render step, which changes more than pixels (a button's
        // hover picture lasts until it is drawn); only the pixels are left out. An undrawn frame
        // also tells the pages what a drawn one would.
        device->SetDrawsDiscarded(true);
        RenderGroups();
        device->SetDrawsDiscarded(false);
        if (!(graphics && graphics->UsesOffscreenTarget() && graphics->GetOffscreenTarget()))
            Post(EVT_RENDER_PLAIN);
        return true;
    }

    // The groups queue their records once; the queue is drawn, or only signed, below.
    QueueGroups();

    // The same test as in DrawFrame. When it fails, the frame does not pass through the off-screen
    // target, and EVT_RENDER_PLAIN is posted whether the frame is then drawn or left out.
    const bool offscreen = graphics && graphics->UsesOffscreenTarget() && graphics->GetOffscreenTarget();
    if (m_skipUnchanged && !m_captureTransition && !m_repaint && m_signing.SignsFirst()) {
        // The whole frame once more with every pixel left alone, for its signature: when the
        // back buffer already holds that very frame and the window shows it, nothing is drawn
        // or presented, and the pacer lets the thread sleep.
        ++m_signedFirst;
        device->SetDrawsDiscarded(true);
        device->BeginSignature();
        DrawFrame(*device, graphics, false);
        const plat::FrameSignature::Result frame = device->EndSignature();
        device->SetDrawsDiscarded(false);
        if (device->BackBufferShows(frame)) {
            // The signing pass kept the queue for a drawing pass that does not come now. Left in
            // place, these records would be drawn together with those of the next frame.
            ClearQueued();
            ++m_unchangedFrames;
            m_signing.OnLeftOut();
            if (!offscreen)
                Post(EVT_RENDER_PLAIN);
            return true;
        }
    }
    // A captured transition or a repaint draws what the frames around it do not.
    const bool ordinary = !m_captureTransition && !m_repaint;
    // Cleared only after the line above has read it, and only on the way to a real drawing: a
    // frame whose pixels were discarded earlier leaves the repaint pending.
    m_repaint = false;

    if (m_skipUnchanged)
        device->BeginSignature();
    DrawFrame(*device, graphics, true);
    if (m_skipUnchanged) {
        const plat::FrameSignature::Result frame = device->EndSignature();
        if (ordinary)
            m_signing.OnDrawn(frame);
        else
            m_signing.Forget();
    } else {
        m_signing.Forget();
    }
    if (!offscreen)
        Post(EVT_RENDER_PLAIN);

    // Ends the scene that the drawing pass of DrawFrame began. The signing pass begins none, so
    // leaving a frame out above needs no EndScene.
    if (!device->EndScene())
        ReportErrorLineAndEvents(kSource, 413);
    if (device->Present()) {
        m_presentFailures = 0; // failures count only in a row
    } else if (++m_presentFailures > kMaxPresentFailures) {
        // The count starts over once a reset is requested. With a limit of 3, three failed
        // presents in a row are let pass and the fourth gets here; the next Frame then acts on
        // m_resetRequest.
        m_presentFailures = 0;
        m_resetRequest = true;
        return false;
    }
    return true;
}

// Runs with draw false to sign a frame and with draw true to show it. Both passes make the same
// clears, target switches and copies, so that their signatures can be compared. Only BeginScene,
// the error reports, the emptying of the queue and the transition capture depend on draw; a step
// added for one pass alone could keep equal frames from matching.
void cFramework::DrawFrame(plat::GfxDevice& device, cDirect3D9Graphics* graphics, bool draw)
{
    // The signing pass reports nothing: the drawing pass that may follow reports it once.
    const auto check = [draw](bool ok, int line) {
        if (!ok && draw)
            ReportErrorLineAndEvents(kSource, line);
    };
    const cGameSettings& live = cGameSettings::Live();
    if (draw)
        check(device.BeginScene(), 402);

    const bool offscreen = graphics && graphics->UsesOffscreenTarget() && graphics->GetOffscreenTarget();
    const plat::Rect* destRect = nullptr;
    if (offscreen) {
        destRect = graphics->SelectFrameDestRect(live.portrait, live.widescreen);
        // A frame copied into only a part of the back buffer would leave old pixels around it, so
        // the back buffer is cleared here, while it is still the render target.
        if (destRect)
            check(device.Clear(0xFF000000u), 403);
        // Remembered before the target is switched: the code after DrawQueued finds its way back
        // to the back buffer through this value, and sets it to 0 once the target is restored.
        graphics->SetBackBufferSurface(device.GetRenderTarget());
        check(device.SetRenderTarget(graphics->GetOffscreenTarget()->GetSurface()), 404);
    } else if (m_captureTransition && graphics && graphics->GetTransitionTarget()
               && graphics->GetTransitionTarget()->IsCreated()) {
        // Without an off-screen target the frame is drawn straight into the transition texture and
        // copied to the back buffer at the end, so the window still shows it.
        graphics->SetBackBufferSurface(device.GetRenderTarget());
        check(device.SetRenderTarget(graphics->GetTransitionTarget()->GetSurface()), 405);
    }

    // Clears whichever target was chosen above; the earlier clear, under 403, was for the back
    // buffer alone.
    check(device.Clear(0xFF000000u), 406);

    DrawQueued(!draw);

    if (offscreen) {
        const plat::RenderTargetId backBuffer = graphics->GetBackBufferSurface();
        if (!backBuffer) {
            check(false, 407);
        } else {
            const plat::RenderTargetId surface = graphics->GetOffscreenTarget()->GetSurface();
            if (m_captureTransition && draw) {
                // Cleared before the texture is checked, so one transition event captures one
                // frame, and a texture that has gone since ends the request instead of repeating
                // it.
                m_captureTransition = false;
                cRenderTargetTexture* transition = graphics->GetTransitionTarget();
                if (transition && transition->IsCreated())
                    check(device.StretchRect(surface, nullptr, transition->GetSurface(), nullptr,
                                             graphics->GetStretchFilter()),
                          408);
            }
            check(device.StretchRect(surface, nullptr, backBuffer, destRect, graphics->GetStretchFilter()), 409);
            check(device.SetRenderTarget(backBuffer), 410);
            graphics->SetBackBufferSurface(0);
        }
    } else if (m_captureTransition && draw) {
        m_captureTransition = false;
        // The back buffer remembered above tells that the drawing was redirected. If it was not,
        // because no transition texture was there, the frame is already in place and nothing needs
        // copying.
        if (graphics && graphics->GetBackBufferSurface()) {
            const plat::RenderTargetId backBuffer = graphics->GetBackBufferSurface();
            cRenderTargetTexture* transition = graphics->GetTransitionTarget();
            if (transition && transition->IsCreated())
                check(device.StretchRect(transition->GetSurface(), nullptr, backBuffer, nullptr,
                                         graphics->GetStretchFilter()),
                      411);
            check(device.SetRenderTarget(backBuffer), 412);
            graphics->SetBackBufferSurface(0);
        }
    }
}

// Only fills the queue; drawing it is a separate step, which lets Render sign and then draw the
// same records without running the groups' render step twice. The pause overlay is rendered by
// hand, only while paused, and the cursor is queued after everything else.
void cFramework::QueueGroups()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    gui->Render();
    if (m_paused)
        if (cGUIMenu* overlay = gui->FindGroup(kPauseOverlayGroup))
            overlay->Render();
    m_saveNotice.Render();
    if (cGUIMenu* cursor = gui->FindGroup(kCursorGroup))
        cursor->Render();
}

// The signing pass sets keepQueue, because the drawing pass after it must find the same records.
// That branch goes to the batch directly with the current eye and view instead of through
// DrawSprites.
void cFramework::DrawQueued(bool keepQueue)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    if (!keepQueue) {
        gui->DrawSprites();
        return;
    }
    // Held until DrawBatch returns, to keep others who take this lock off the batch while its
    // queue is being read.
    const auto lock = cGUIManager::Lock();
    cSpriteRenderEngine* batch = gui->GetSpriteBatch();
    if (batch && cDirect3D9Graphics::Exists()) {
        cDirect3D9Graphics& graphics = cDirect3D9Graphics::Instance();
        batch->DrawBatch(graphics.GetCamera().GetEye(), graphics.GetViewMatrix());
    }
}

void cFramework::ClearQueued()
{
    const auto lock = cGUIManager::Lock();
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cSpriteRenderEngine* batch = gui->GetSpriteBatch())
            batch->ClearQueue();
}

// Queues and draws in one go, for frames that are not signed; Render calls it while the device
// discards its draws.
void cFramework::RenderGroups()
{
    QueueGroups();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->DrawSprites();
}

// The order counts: the clock moves first, then input, cartridges, groups and sound run. The event
// queue's frame log is cleared only after them, since DispatchMouse reads this frame's mouse
// events from it.
void cFramework::Update()
{
    // A nested call, from something that Update itself set off, is reported and does nothing, so
    // the clock and the cartridges never advance twice in one update.
    if (m_inUpdate) {
        ReportErrorLineAndEvents(kSource, 501);
        return;
    }
    m_inUpdate = true;

    GameClock().Update();

    if (!m_paused) {
        if (m_resumeCountdown > 0)
            --m_resumeCountdown;
        else
            DispatchMouse();
    }

    cCartridgeManager::Instance().Update();

    cGUIManager* gui = cGUIManager::Instance();
    if (gui) {
        gui->Update();
        if (cGUIMenu* cursor = gui->FindGroup(kCursorGroup))
            cursor->Update();
    }
    m_saveNotice.Update(FrameDelta());

    cEventQueue& queue = cEventQueue::Instance();
    cSoundHolds::Update();
    Sound().Update();
    UpdateSoundPlayers(&queue);

    // Read before the log is cleared and posted again after it, so a held button is still logged
    // as held in the next frame without a new window message. A frame that logs both the hold and
    // the release posts nothing, which ends the chain.
    const bool leftHeld = queue.WasPostedThisFrame(EVT_MOUSE_LEFT_HELD) && !queue.WasPostedThisFrame(EVT_MOUSE_LEFT_UP);
    const bool rightHeld =
        queue.WasPostedThisFrame(EVT_MOUSE_RIGHT_HELD) && !queue.WasPostedThisFrame(EVT_MOUSE_RIGHT_UP);
    queue.ClearFrameLog();
    if (leftHeld)
        Post(EVT_MOUSE_LEFT_HELD);
    if (rightHeld)
        Post(EVT_MOUSE_RIGHT_HELD);

    m_inUpdate = false;
}

// Handles one kind of left-button event a frame, tested in the order release, press, hold; the
// first one found ends the method. A frame that logs both a press and a release therefore calls
// only OnLeftUp.
void cFramework::DispatchMouse()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    const cEventQueue& queue = cEventQueue::Instance();
    const Vec2 pos = getMouseWorldPos();
    if (queue.WasPostedThisFrame(EVT_MOUSE_LEFT_UP)) {
        gui->OnLeftUp(pos.x, pos.y);
        return;
    }
    if (queue.WasPostedThisFrame(EVT_MOUSE_LEFT_DOWN)) {
        gui->OnLeftDown(pos.x, pos.y);
        // The press brings its own drag-over, because this branch returns before the one for a
        // held button is reached.
        gui->OnMouseDragOver(pos.x, pos.y);
        if (cGUIMenu* cursor = gui->FindGroup(kCursorGroup))
            cursor->OnMouseDragOver(pos.x, pos.y);
        return;
    }
    if (queue.WasPostedThisFrame(EVT_MOUSE_LEFT_HELD)) {
        gui->OnMouseDragOver(pos.x, pos.y);
        return;
    }
    // Reached only when no left-button event was logged. Moves depend on m_pointerOver, while the
    // right button below is handled wherever the pointer is.
    if (m_pointerOver)
        gui->OnMouseMove(pos.x, pos.y);
    if (queue.WasPostedThisFrame(EVT_MOUSE_RIGHT_UP)) {
        gui->OnRightUp(pos.x, pos.y);
    } else if (queue.WasPostedThisFrame(EVT_MOUSE_RIGHT_DOWN)) {
        gui->OnRightDown(pos.x, pos.y);
        gui->OnRightHeld(pos.x, pos.y);
    } else if (queue.WasPostedThisFrame(EVT_MOUSE_RIGHT_HELD)) {
        gui->OnRightHeld(pos.x, pos.y);
    }
}

// For keys the roles are swapped: param holds the event code and eventId the key, so EVT_KEY_CHAR
// as param with 65 as id types an A. While paused, the GUI gets no keys and nothing is posted
// again, but cartridges, sound and OnEvent are still called.
void cFramework::OnQueueEvent(int eventId, void* data, int param)
{
    if (param == EVT_KEY_CHAR) {
        if (!m_paused) {
            if (cGUIManager* gui = cGUIManager::Instance())
                gui->OnChar(static_cast<wchar_t>(eventId));
            // Posted with the code as id and the default param of -1, so this announcement is not
            // taken for another typed character when it arrives.
            Post(EVT_KEY_CHAR);
        }
    } else if (param == EVT_KEY_UP) {
        if (!m_paused) {
            if (cGUIManager* gui = cGUIManager::Instance())
                gui->OnKeyUp(eventId);
            Post(EVT_KEY_UP);
        }
    }
    cCartridgeManager::Instance().Broadcast(eventId, data, param);
    Sound().OnEvent(eventId, data, param);
    OnEvent(eventId, data, param);
}

// The framework's destructor does not remove this listener, so events may still arrive after
// Destroy; Instance then returns null and they are dropped.
void FrameworkEventListener(int eventId, void* data, int param)
{
    if (cFramework* framework = cFramework::Instance())
        framework->OnQueueEvent(eventId, data, param);
}

void cFramework::OnWindowMoved()
{
    // The window exists before Init hands it to the graphics, so a move can come before there is
    // anything to refresh.
    if (cDirect3D9Graphics::Exists() && cDirect3D9Graphics::Instance().IsReady())
        cDirect3D9Graphics::Instance().RefreshWindowInfo();
}

namespace {
// Shows the curtain (on top when asked) with its picture at this alpha.
iGUIComponent* ShowCurtain(float alpha, bool onTop = true)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return nullptr;
    gui->ShowGroup(cFramework::kCurtainGroup);
    if (onTop)
        gui->BringGroupToTop(cFramework::kCurtainGroup);
    iGUIComponent* picture = gui->GetGroup(cFramework::kCurtainGroup)->GetComponent(0);
    if (picture)
        picture->SetAlpha(alpha);
    return picture;
}

void FadeCurtain(iGUIComponent* picture, float from, float to, float duration, int endEvent)
{
    // Accepts the null that ShowCurtain may return, so callers need no check of their own. Without
    // a picture no tween starts, and endEvent is not handed on.
    if (!picture)
        return;
    if (cGUITransform* tween = picture->GetTransform())
        tween->Fade(from, to, duration, endEvent, 0, 0.03f, false);
}
} // namespace

void cFramework::OnEvent(int eventId, void* /*data*/, int param)
{
    // Typed characters and released keys carry a key code as id, never one of ours.
    if (IsKeyboardEvent(param))
        return;

    cEventQueue& queue = cEventQueue::Instance();
    cCartridgeManager& cartridges = cCartridgeManager::Instance();
    cGUIManager* gui = cGUIManager::Instance();

    // Start-up is a chain of events: EVT_SPLASH_FINISHED, EVT_SPLASH_DONE,
    // EVT_SHOW_LOADING_SCREEN, EVT_BUILD_MAIN_MENU, EVT_MAIN_MENU_BUILT, EVT_START_MAIN_MENU,
    // EVT_HIDE_LOADING_SCREEN. Each case posts the next, except that EVT_MAIN_MENU_BUILT is not
    // posted from this switch.
    switch (eventId) {
    case EVT_WINDOW_MOVE_BEGIN:
        if (cTimer::IsMostlyFrozen())
            break;
        // Remembers that the move froze the world, so that its end thaws only what it froze. A
        // move during a pause finds the timers frozen and stops above; its end then sees the flag
        // unset and leaves the pause alone.
        m_movePaused = true;
        // The event can arrive while Update is running, and a nested call would only report an
        // error.
        if (!m_inUpdate)
            Update();
        FreezeWorld();
        Post(EVT_SAVE_PROFILE);
        break;
    case EVT_WINDOW_MOVE_END:
        if (!cTimer::IsMostlyFrozen() || !m_movePaused)
            break;
        m_movePaused = false;
        ThawWorld(true);
        Post(EVT_SAVE_PROFILE);
        break;
    case EVT_SCENE_TRANSITION: {
        cRenderTargetTexture* target =
            cDirect3D9Graphics::Exists() ? cDirect3D9Graphics::Instance().GetTransitionTarget() : nullptr;
        // The next drawn frame makes the capture. With no created target the request is dropped,
        // not kept for later.
        m_captureTransition = target && target->IsCreated();
        break;
    }
    case EVT_SPLASH_SKIP:
        // A skipped splash must not also end by itself: the pending finish is cancelled, so only
        // one of the two endings runs.
        queue.CancelPending(EVT_SPLASH_FINISHED);
        cartridges.Stop(kSplashCartridge);
        // Stopped at once but removed by a later event, not in the middle of handling this one.
        queue.PostDeferred(EVT_SPLASH_REMOVE);
        break;
    case EVT_SPLASH_REMOVE:
        cartridges.Remove(kSplashCartridge);
        FadeCurtain(ShowCurtain(1.0f), 1.0f, 0.0f, 1.0f, 0);
        break;
    case EVT_CURTAIN_FADE_IN: {
        queue.CancelPending(EVT_SPLASH_FINISHED);
        iGUIComponent* picture = ShowCurtain(0.0f);
        // From and to are equal in both fades, so the tween changes nothing and serves as a wait
        // before EVT_CURTAIN_COVERED: none with param above 0, otherwise one second.
        if (param > 0) {
            const float alpha = picture ? picture->GetAlpha() : 0.0f;
            FadeCurtain(picture, alpha, alpha, 0.0f, EVT_CURTAIN_COVERED);
        } else {
            FadeCurtain(picture, 0.0f, 0.0f, 1.0f, EVT_CURTAIN_COVERED);
        }
        break;
    }
    case EVT_CURTAIN_COVERED:
        if (gui)
            gui->HideAllGroups();
        cartridges.Start(kLoadingCartridge);
        Post(EVT_BUILD_MAIN_MENU);
        break;
    case EVT_MOUSE_LEFT_UP:
        EndPauseByClick();
        break;
    case EVT_QUIT:
        m_quit = true;
        break;
    case EVT_DISPLAY_MODE_CHANGE:
        // Only noted here. Frame makes the switch near its start, outside Update and before
        // anything is drawn.
        m_displayToggleRequest = true;
        break;
    case EVT_SAVE_PROFILE:
        SaveSettings();
        break;
    case EVT_SPLASH_FINISHED:
        queue.CancelPending(EVT_SPLASH_FINISHED);
        cartridges.Stop(kSplashCartridge);
        queue.PostDeferred(EVT_SPLASH_DONE);
        break;
    case EVT_SPLASH_DONE:
        Post(EVT_SHOW_LOADING_SCREEN);
        break;
    case EVT_APP_DEACTIVATED:
        // Told of each loss of focus, even when the test below finds a pause already running or no
        // overlay group to show for one.
        m_resumeClick.OnFocusLost();
        if (!gui || !gui->FindGroup(kPauseOverlayGroup) || m_paused)
            break;
        // Marked as paused at once, which already keeps mouse and keys from the GUI; the freeze
        // itself waits for CompletePause in the next Frame.
        m_paused = true;
        m_deferredPause = true;
        {
            cGUIMenu* overlay = gui->FindGroup(kPauseOverlayGroup);
            if (overlay->HasComponent(1))
                overlay->GetComponent(1)->SetCentre(Vec2{0.0f, 0.07f});
            if (overlay->HasComponent(2))
                overlay->GetComponent(2)->SetCentre(Vec2{0.0f, -0.03f});
        }
        Post(EVT_SAVE_PROFILE);
        break;
    case EVT_SHOW_LOADING_SCREEN:
        cartridges.Remove(kSplashCartridge);
        cartridges.Start(kLoadingCartridge);
        Post(EVT_LOADING_SCREEN_SHOWN, 0);
        FadeCurtain(ShowCurtain(1.0f, false), 1.0f, 0.0f, 0.0f, 0);
        Post(EVT_BUILD_MAIN_MENU, 0);
        break;
    case EVT_BUILD_MAIN_MENU:
        // Init runs inside Register and must find the flag already set.
        m_mainMenu.SetActive(true);
        m_mainMenu.SetLoadingDisplay(&GetMessagePump(), GetMainWindow() ? GetMainWindow()->GetRefreshRate() : 0);
        cartridges.Register(&m_mainMenu, kMainMenuCartridge);
        break;
    case EVT_MAIN_MENU_BUILT:
        queue.PostDeferred(EVT_START_MAIN_MENU);
        // The time spent building the menu should not count as game time when the menu starts.
        cTimer::ResyncAll();
        break;
    case EVT_START_MAIN_MENU:
        cartridges.Start(kMainMenuCartridge);
        queue.Post(EVT_HIDE_LOADING_SCREEN, nullptr, 0, 0.05f);
        if (gui) {
            // Puts the loading picture back over the menu just started, until
            // EVT_HIDE_LOADING_SCREEN takes it away.
            gui->ShowGroup(kLoadingGroup);
            gui->BringGroupToTop(kLoadingGroup);
        }
        break;
    case EVT_HIDE_LOADING_SCREEN:
        if (gui)
            gui->HideGroup(kCurtainGroup);
        cartridges.Stop(kLoadingCartridge);
        if (gui)
            gui->HideGroup(kCurtainGroup);
        cartridges.Remove(kLoadingCartridge);
        break;
    case EVT_STORE_SETTINGS:
        StoreSettings();
        break;
    case EVT_APPLY_SETTINGS:
        if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
            cGameSettings::Live() = profile->settings;
        ApplyVolumes();
        // Equal values mean that the wish and the state differ: windowed true with full screen
        // true asks for a window while full screen is on. Only then is a toggle posted, since
        // toggling a mode that already fits would leave it.
        if (cDirect3D9Graphics::Exists()
            && cGameSettings::Live().windowed == cDirect3D9Graphics::Instance().IsFullscreen())
            Post(EVT_DISPLAY_MODE_CHANGE);
        break;
    default:
        break;
    }
}

void cFramework::StoreSettings()
{
    cGameSettings& live = cGameSettings::Live();
    if (!cDirect3D9Graphics::Exists() || !cDirect3D9Graphics::Instance().IsReady()) {
        // Without ready graphics there is no window state to read: the live settings go back to
        // their defaults, and the profile keeps what it has.
        live = cGameSettings{};
        return;
    }
    const cSoundEngine& sound = Sound();
    live.scorevol = sound.GetMusicVolume();
    live.envvol = sound.GetAmbientVolume();
    live.sfxvol = sound.GetSfxVolume();
    live.vovol = sound.GetVoiceVolume();
    const cDirect3D9Graphics& graphics = cDirect3D9Graphics::Instance();
    if (graphics.IsFullscreen()) {
        // The window position is left as it was, so the last place of the window outlives a spell
        // in full screen.
        live.windowed = false;
    } else {
        live.windowed = true;
        live.wndPosX = graphics.GetWindowInfo().window.left;
        live.wndPosY = graphics.GetWindowInfo().window.top;
    }
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
        profile->settings = live;
}

// The file gets the name of the last profile; volumes and window state go to the live settings and
// the current profile through StoreSettings, which runs even when the path is empty or the commit
// fails.
void cFramework::SaveSettings()
{
    const std::wstring& path = g_settingsFilePath;
    if (!path.empty()) {
        cAtomicIniWriter writer;
        // Committed even when the temporary file could not be made: a settings file that holds
        // these lines already is no failed save.
        writer.Open(path, g_settingsStamp);
        // With no profile chosen yet, the name read from the settings file is written back, so
        // that an early save does not lose it.
        if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
            writer.Write(L"lastprofile", profile->name.c_str());
        else if (const wchar_t* last = GetSettingsTable().Get(L"lastprofile"))
            writer.Write(L"lastprofile", last);
        if (writer.Commit()) {
            // The stamp has to follow each successful commit, since a save may replace only the
            // file it stands for; with the old stamp the next save would not know the game's own
            // file.
            g_settingsStamp = writer.Written();
        } else {
            // A file the game could not read was left as it is, and said so.
            if (!writer.WasHeld())
                ReportErrorLine(kSource, 601);
            cSaveNotices::Instance().Report(
                {cSaveNotices::eWhat::kSettings, L"", path, writer.Problem(), writer.Error(), L""});
        }
    }
    StoreSettings();
}
