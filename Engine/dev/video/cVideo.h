#pragma once
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/video/cVideoBase.h"
#include "Engine/dev/video/tVideoSettings.h"

// One video on screen with a texture group of its own for the frame texture. Configured by
// chained setters, then made with Create or Load.
//
// Play schedules a callback for the clip's end, which fades the window out unless the video
// loops. Release (and the owner's cancelling of callbacks) ends that; the destructor leaves
// the textures and the player to the owner's Release.
class cVideo : public cVideoBase, public tVideoSettings<cVideo> {
public:
    cVideo();
    ~cVideo() override = default;

    // Layer 1000, id -1, position (0, 0), no file, texture name "vid", no alpha, no loop,
    // fade-out time 0, no player or window. A player or textures still held are released first.
    cVideo& SetDefaults();
    cVideo& SetFadeOutTime(float seconds);

    // asVideo: Load; else the still window.
    void Create(bool asVideo);
    // The frame texture, the player and a window of the texture's size; the still window when
    // the clip cannot be played. Nothing (error report) while a player is held.
    void Load();
    using cVideoBase::Play;
    using cVideoBase::Stop;
    using cVideoBase::SetLooping;
    // Every frame, by the owner.
    using cVideoBase::Update;
    // Hands the textures and the player back and cancels the end-of-clip callback. A window
    // still alive stops showing the released texture.
    void Release();

    using cVideoBase::IsLooping;
    float GetFadeOutTime() const { return GetFadeOut(); }
    cTextureGroup& GetTextures() { return m_textures; }

private:
    cTextureGroup m_textures;
};
