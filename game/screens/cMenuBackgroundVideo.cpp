/*
 * Owns the menu's clip from loading to release: Load creates the player and its texture and fits
 * the main page's video window to it, Play and Pause switch playback and that window together, and
 * Update drives the player. Without a player, Play, Pause, Release and Update do nothing, so they
 * may be called before Load.
 */
#include "game/screens/cMenuBackgroundVideo.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/screens/mainPage.h"

namespace {
constexpr float kEnlarge = 1.005f;

iGUIComponent* VideoWindow()
{
    return FindMainPageComponent(kMainPageVideo);
}
} // namespace

cTexture* cMenuBackgroundVideo::GetTexture() const
{
    return m_textures.Find(kTextureName);
}

void cMenuBackgroundVideo::ShowOn(iGUIComponent* window, cTexture* texture)
{
    cWindow* w = window ? window->AsWindow() : nullptr;
    if (!w)
        return;
    // Position and size start again from the scene origin and the texture's own size, so a
    // repeated call does not multiply the enlargement.
    w->SetPosition(sceneOriginWorld());
    w->SetTexture(texture);
    w->SetSize(textureWorldSize(texture));
    // Scaled about the screen centre: both corners move away from it by the factor.
    const Vec2 centre = pixelToWorld(512, 384);
    const Vec2 pos = *w->GetPosition();
    const Vec2 size = *w->GetSize();
    // A corner 512 pixels left of the centre ends up 514.56 pixels left of it, since 512 * 1.005 =
    // 514.56.
    w->SetPosition({centre.x + (pos.x - centre.x) * kEnlarge, centre.y + (pos.y - centre.y) * kEnlarge});
    w->SetSize({size.x * kEnlarge, size.y * kEnlarge});
    w->SetFilter(2);
}

void cMenuBackgroundVideo::Load()
{
    SetTheoraWorkerThreadCount(1);
    // The old player goes before the texture it decodes into; both are made anew below.
    if (m_player) {
        resourceManager::Instance().Release(m_player);
        m_player = nullptr;
        m_textures.ReleaseAll();
    }
    m_textures.AddEmpty(kTextureName);
    cTexture* texture = GetTexture();
    m_player = resourceManager::Instance().CreateVideo();
    // Without the clip the texture stays empty and the window draws nothing: a black backdrop.
    if (m_player->Load(kClipPath, texture, false))
        texture->Fill(0.0f, 0.0f, 0.0f, 0.0f);
    m_player->SetAutoRestart(true);
    ShowOn(VideoWindow(), texture);
}

void cMenuBackgroundVideo::Pause()
{
    if (!m_player)
        return;
    m_player->Stop();
    if (iGUIComponent* window = VideoWindow())
        window->SetVisible(false);
}

void cMenuBackgroundVideo::Release()
{
    if (!m_player)
        return;
    resourceManager::Instance().Release(m_player);
    m_player = nullptr;
    m_textures.ReleaseAll();
    if (iGUIComponent* window = VideoWindow())
        window->SetVisible(false);
}

void cMenuBackgroundVideo::Play()
{
    if (!m_player)
        return;
    m_player->Play();
    if (iGUIComponent* window = VideoWindow())
        window->SetVisible(true);
}

void cMenuBackgroundVideo::Update()
{
    if (m_player)
        m_player->Update();
}
