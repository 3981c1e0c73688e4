/*
 * Loads a clip into a texture, shows it in a GUI window and fades that window out when the clip
 * ends. LoadInto falls back to an invisible still window when the player refuses the clip. Play
 * schedules the end-of-clip callback, and OnCallback starts the fade. The GUI group may drop the
 * window at any time, so the fade reaches it through LiveWindow, which asks the group first.
 */
#include "Engine/dev/video/cVideoBase.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"

namespace {

// Reported under the derived video's name.
constexpr int kLineNoGroup = 131;

constexpr int kLinearFilter = 2;
constexpr int kEndOfClip = 0;

} // namespace

cVideoBase::cVideoBase(const char* source, int loadTwiceLine)
    : m_source(source)
    , m_loadTwiceLine(loadTwiceLine)
{
}

void cVideoBase::ResetVideo()
{
    m_player = nullptr;
    m_window = nullptr;
    m_settings = Settings{};
}

bool cVideoBase::RefuseSecondLoad() const
{
    if (!m_player)
        return false;
    ReportErrorLine(m_source, m_loadTwiceLine);
    return true;
}

void cVideoBase::LoadInto(cTextureGroup& textures)
{
    const Settings& s = m_settings;
    textures.AddEmpty(s.textureName.c_str());
    cLibtheoraPlayer* player = resourceManager::Instance().CreateVideo();
    cTexture* texture = textures.Find(s.textureName.c_str());
    if (!player->Load(s.hasFile ? s.file.c_str() : nullptr, texture, s.alpha)) {
        // m_player is not set yet, so a refused player has to be handed back here or nothing would
        // release it.
        resourceManager::Instance().Release(player);
        CreateStill();
        return;
    }
    m_player = player;
    // Load has just created the texture's pixels, so the fill has to follow it. It blanks the area
    // beyond the frame, which uploads never touch.
    texture->Fill(0.0f, 0.0f, 0.0f, 0.0f);
    cWindow* window = AddWindow();
    // Without a window the player is still kept: Play works and a second load is still refused.
    if (!window)
        return;
    window->Init(s.layer, s.id, texture, {0.0f, 0.0f}, texture->GetWorldSize());
    window->SetPosition({s.x, s.y});
    window->SetFilter(kLinearFilter);
    m_window = window;
}

void cVideoBase::CreateStill()
{
    cWindow* window = AddWindow();
    if (!window)
        return;
    window->Init(0, m_settings.id, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
    window->SetAlpha(0.0f);
    m_window = window;
}

cWindow* cVideoBase::AddWindow()
{
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* window = gui ? gui->AddWindow(m_settings.groupId) : nullptr;
    if (!window) {
        ReportErrorLine(m_source, kLineNoGroup);
        m_window = nullptr;
    }
    return window;
}

void cVideoBase::ReleasePlayer()
{
    // When the resource manager is already gone, the pointer is simply dropped.
    if (m_player && resourceManager::Exists())
        resourceManager::Instance().Release(m_player);
    m_player = nullptr;
}

int cVideoBase::Play()
{
    if (!m_player)
        return 0;
    m_player->Play();
    // One end-of-clip callback at a time: a replay restarts the wait.
    CancelCallback(kEndOfClip);
    Schedule(kEndOfClip, m_player->GetDuration());
    return 1;
}

void cVideoBase::Stop()
{
    if (m_player)
        m_player->Stop();
}

void cVideoBase::SetLooping(bool looping)
{
    m_settings.looping = looping;
    if (m_player)
        m_player->SetAutoRestart(looping);
}

void cVideoBase::Update()
{
    if (m_player)
        m_player->Update();
}

void cVideoBase::OnCallback(int param)
{
    // Looping is read when the callback fires, so switching it on during playback still prevents
    // the fade.
    if (param != kEndOfClip || m_settings.looping)
        return;
    iGUIComponent* window = LiveWindow();
    if (!window)
        return;
    // Fading from the current alpha avoids a jump: a window at 0.4 goes from 0.4 to 0.
    if (cGUITransform* tween = window->GetTransform())
        tween->Fade(window->GetAlpha(), 0.0f, m_settings.fadeOutTime, -1, 0, 0.0f, false);
}

iGUIComponent* cVideoBase::LiveWindow() const
{
    if (!m_window)
        return nullptr;
    cGUIManager* gui = cGUIManager::Instance();
    const cGUIMenu* group = gui ? gui->FindGroup(m_settings.groupId) : nullptr;
    // The stored pointer may be stale, so it is only passed to the group for lookup and not
    // dereferenced here.
    return group && group->Contains(m_window) ? m_window : nullptr;
}
