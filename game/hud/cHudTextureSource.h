#pragma once
#include "Engine/dev/gfx/cTextureGroup.h"

class cTexture;

// Where the HUD's pictures come from: the preloaded textures first (the main menu loads the
// shared ones by path), else a texture of the HUD's own group, loaded once at build time.
class cHudTextureSource {
public:
    // Never null: a picture that cannot be had is the null texture.
    cTexture* Get(const wchar_t* path);
    cTextureGroup& Group() { return m_group; }

private:
    cTextureGroup m_group;
};
