/*
 * Puts one video on screen, with its frame texture in a group of its own. Create chooses between
 * loading the clip and making the still window; Release cancels callbacks, detaches the window if
 * it is still alive, then gives back the textures and the player.
 */
#include "Engine/dev/video/cVideo.h"

#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cWindow.h"

namespace {

constexpr const char* kSource = "cVideo";

// Report sites.
enum : int {
    kLineLoadTwice = 112,
};

} // namespace

cVideo::cVideo()
    : cVideoBase(kSource, kLineLoadTwice)
{
    SetDefaults();
}

cVideo& cVideo::SetDefaults()
{
    // Must come before ResetVideo, which only forgets the player and window pointers and would
    // leave the player with no holder.
    if (GetPlayer() || m_textures.GetCount() > 0)
        Release();
    ResetVideo();
    return *this;
}

cVideo& cVideo::SetFadeOutTime(float seconds)
{
    SetFadeOut(seconds);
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
    if (!RefuseSecondLoad())
        LoadInto(m_textures);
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
    ReleasePlayer();
}
