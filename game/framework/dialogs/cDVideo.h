#pragma once
#include "Engine/dev/video/cVideoBase.h"
#include "Engine/dev/video/tVideoSettings.h"

class cTextureGroup;

// The talking video of a dialogue in a data-driven scene. Its frame texture goes into the
// scene's texture group; its owner (the dialog action) hands the player and the window to
// the dialogue player, which plays and updates the clip, and calls Release before deleting it.
class cDVideo : public cVideoBase, public tVideoSettings<cDVideo> {
public:
    cDVideo();
    ~cDVideo() override = default;

    // Group 0, layer 1000, id -1, position (0, 0), no file, texture name "vid", no alpha,
    // no loop, fade-out time 0, no player or window.
    cDVideo& Init(cTextureGroup* textureGroup);
    cDVideo& SetFadeTime(float seconds);

    // The texture, the player and a window of the texture's size; an invisible still window
    // and no player when the clip cannot be played.
    void Load();
    // Hands the player back (the dialogue player forgets it first); the texture stays in the
    // scene's group.
    void Release();

    float GetFadeTime() const { return GetFadeOut(); }

private:
    cTextureGroup* m_textures = nullptr;
};
