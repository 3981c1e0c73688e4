/*
 * Builds a dialogue's video on the shared video base: Init stores the texture group and resets the
 * base state, and Load relies on that group.
 */
#include "game/framework/dialogs/cDVideo.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cLogger.h"

namespace {

constexpr const char* kSource = "cDVideo";

enum : int {
    kLineLoadTwice = 96,
    kLineNoTextures = 101,
};

} // namespace

cDVideo::cDVideo()
    : cVideoBase(kSource, kLineLoadTwice)
{
}

cDVideo& cDVideo::Init(cTextureGroup* textureGroup)
{
    m_textures = textureGroup;
    ResetVideo();
    return *this;
}

cDVideo& cDVideo::SetFadeTime(float seconds)
{
    SetFadeOut(seconds);
    return *this;
}

void cDVideo::Load()
{
    if (RefuseSecondLoad())
        return;
    // Without a group there is nowhere to put the frame texture, so the still stands in.
    if (!m_textures) {
        ReportErrorLine(kSource, kLineNoTextures);
        CreateStill();
        return;
    }
    LoadInto(*m_textures);
}

void cDVideo::Release()
{
    // Comes before the player check, so callbacks are cancelled even when no player was made.
    CancelAllCallbacks();
    cLibtheoraPlayer* player = GetPlayer();
    if (!player)
        return;
    // The dialogue player must not keep driving a player that is gone.
    if (cNPCDialogs* dialogs = cNPCDialogs::IfExists())
        dialogs->ForgetVideo(player);
    ReleasePlayer();
}
