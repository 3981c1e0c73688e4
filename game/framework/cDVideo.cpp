#include "game/framework/cDVideo.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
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

constexpr const char* kSource = "cDVideo";

// Passed to ReportErrorLine in place of __LINE__, so the reported numbers stay the same when code
// moves.
enum : int {
    kLineLoadTwice = 96,
    kLineNoTextures = 101,
    kLineNoGroup = 131,
};

constexpr int kLinearFilter = 2;
constexpr int kEndOfClip = 0;

} // namespace

cDVideo& cDVideo::Init(cTextureGroup* textureGroup)
{
    // The pointers are cleared without handing a player back, so Init belongs before Load or after
    // Release.
    m_textures = textureGroup;
    m_player = nullptr;
    m_window = nullptr;
    ResetSettings();
    return *this;
}

cDVideo& cDVideo::SetFadeTime(float seconds)
{
    m_fadeOutTime = seconds;
    return *this;
}

void cDVideo::Load()
{
    // A second player would keep decoding with nothing to hand it back.
    if (m_player) {
        ReportErrorLine(kSource, kLineLoadTwice);
        return;
    }
    if (!m_textures) {
        ReportErrorLine(kSource, kLineNoTextures);
        CreateStill();
        return;
    }
    // The texture must exist under its name first, because the player is given it as its target.
    m_textures->AddEmpty(m_textureName.c_str());
    cLibtheoraPlayer* player = resourceManager::Instance().CreateVideo();
    if (!player->Load(m_hasFile ? m_file.c_str() : nullptr, m_textures->Find(m_textureName.c_str()), m_alpha)) {
        resourceManager::Instance().Release(player);
        CreateStill();
        return;
    }
    // Kept before the window is made, so Release can still hand the player back if there is no
    // group for the window.
    m_player = player;
    cTexture* texture = m_textures->Find(m_textureName.c_str());
    // Transparent black, so the window shows nothing until a frame is drawn.
    texture->Fill(0.0f, 0.0f, 0.0f, 0.0f);
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* window = gui ? gui->AddWindow(m_groupId) : nullptr;
    if (!window) {
        ReportErrorLine(kSource, kLineNoGroup);
        m_window = nullptr;
        return;
    }
    window->Init(m_layer, m_id, texture, {0.0f, 0.0f}, texture->GetWorldSize());
    window->SetPosition({m_x, m_y});
    window->SetFilter(kLinearFilter);
    m_window = window;
}

void cDVideo::CreateStill()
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

void cDVideo::Release()
{
    // Comes before the player check, so callbacks are cancelled even when Load made only a still.
    CancelAllCallbacks();
    if (!m_player)
        return;
    // The dialogue player must not keep driving a player that is gone.
    if (cNPCDialogs* dialogs = cNPCDialogs::IfExists())
        dialogs->ForgetVideo(m_player);
    if (resourceManager::Exists())
        resourceManager::Instance().Release(m_player);
    m_player = nullptr;
}

void cDVideo::OnCallback(int param)
{
    if (param != kEndOfClip || m_looping)
        return;
    iGUIComponent* window = LiveWindow();
    if (!window)
        return;
    // Starts from the current alpha, so a window already half faded does not jump back to full.
    if (cGUITransform* tween = window->GetTransform())
        tween->Fade(window->GetAlpha(), 0.0f, m_fadeOutTime, -1, 0, 0.0f, false);
}

iGUIComponent* cDVideo::LiveWindow() const
{
    if (!m_window)
        return nullptr;
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(m_groupId) : nullptr;
    if (!group)
        return nullptr;
    // The group may have dropped the window since Load, so m_window is only compared as a pointer
    // and returned if the group still lists it.
    for (int i = 0, n = group->GetComponentCount(); i < n; ++i)
        if (group->GetComponentAt(i) == m_window)
            return m_window;
    return nullptr;
}
