#include "Engine/dev/video/cVideo.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"

namespace {

constexpr const char* kSource = "cVideo";

// Report sites.
enum : int {
    kLineLoadTwice = 112,
    kLineNoGroup = 131,
};

constexpr int kLinearFilter = 2;
constexpr int kEndOfClip = 0;

} // namespace

cVideo::cVideo()
{
    SetDefaults();
}

cVideo& cVideo::SetDefaults()
{
    if (m_player || m_textures.GetCount() > 0)
        Release();
    m_player = nullptr;
    m_window = nullptr;
    ResetSettings();
    return *this;
}

cVideo& cVideo::SetFadeOutTime(float seconds)
{
    m_fadeOutTime = seconds;
    return *this;
}

void cVideo::Create(bool asVideo)
{
    if (asVideo)
        Load();
    else
        CreateStill();
}

void cVideo::Load()
{
    // A second player would keep decoding with nothing to hand it back.
    if (m_player) {
        ReportErrorLine(kSource, kLineLoadTwice);
        return;
    }
    m_textures.AddEmpty(m_textureName.c_str());
    cLibtheoraPlayer* player = resourceManager::Instance().CreateVideo();
    cTexture* texture = m_textures.Find(m_textureName.c_str());
    if (!player->Load(m_hasFile ? m_file.c_str() : nullptr, texture, m_alpha)) {
        resourceManager::Instance().Release(player);
        CreateStill();
        return;
    }
    m_player = player;
    texture->Fill(0.0f, 0.0f, 0.0f, 0.0f);
    const Vec2 size = texture->GetWorldSize();
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* window = gui ? gui->AddWindow(m_groupId) : nullptr;
    if (!window) {
        ReportErrorLine(kSource, kLineNoGroup);
        m_window = nullptr;
        return;
    }
    window->Init(m_layer, m_id, texture, {0.0f, 0.0f}, size);
    window->SetPosition({m_x, m_y});
    window->SetFilter(kLinearFilter);
    m_window = window;
}

void cVideo::CreateStill()
{
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* window = gui ? gui->AddWindow(m_groupId) : nullptr;
    if (!window) {
        ReportErrorLine(kSource, kLineNoGroup);
        m_window = nullptr;
        return;
    }
    window->Init(0, m_id, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
    window->SetAlpha(0.0f);
    m_window = window;
}

int cVideo::Play()
{
    if (!m_player)
        return 0;
    m_player->Play();
    // One end-of-clip callback at a time: a replay restarts the wait.
    CancelCallback(kEndOfClip);
    Schedule(kEndOfClip, m_player->GetDuration());
    return 1;
}

void cVideo::Stop()
{
    if (m_player)
        m_player->Stop();
}

void cVideo::SetLooping(bool looping)
{
    m_looping = looping;
    if (m_player)
        m_player->SetAutoRestart(looping);
}

void cVideo::Update()
{
    if (m_player)
        m_player->Update();
}

void cVideo::Release()
{
    CancelAllCallbacks();
    if (iGUIComponent* window = LiveWindow()) {
        // The window outlives the texture it showed.
        if (cWindow* w = window->AsWindow(); w && w->GetTexture() != &GetNullTexture()) {
            w->SetTexture(&GetNullTexture());
            w->SetVisible(false);
        }
    }
    m_textures.ReleaseAll();
    if (m_player && resourceManager::Exists())
        resourceManager::Instance().Release(m_player);
    m_player = nullptr;
}

void cVideo::OnCallback(int param)
{
    if (param != kEndOfClip || m_looping)
        return;
    iGUIComponent* window = LiveWindow();
    if (!window)
        return;
    if (cGUITransform* tween = window->GetTransform())
        tween->Fade(window->GetAlpha(), 0.0f, m_fadeOutTime, -1, 0, 0.0f, false);
}

iGUIComponent* cVideo::LiveWindow() const
{
    if (!m_window)
        return nullptr;
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(m_groupId) : nullptr;
    if (!group)
        return nullptr;
    for (int i = 0, n = group->GetComponentCount(); i < n; ++i)
        if (group->GetComponentAt(i) == m_window)
            return m_window;
    return nullptr;
}
