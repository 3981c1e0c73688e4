#pragma once
#include "Engine/dev/gfx/cResourceHold.h"
#include "Engine/dev/gfx/cTextureGroup.h"

#include <vector>

class cTexture;

// Where the HUD's pictures come from: the preloaded textures first (the main menu loads the
// shared ones by path), else a texture of the HUD's own group, loaded once at build time.
class cHudTextureSource {
public:
    // Never null: a picture that cannot be had is the null texture. For a component to show
    // now: while a component shows it, a screen that lent it keeps it.
    cTexture* Get(const wchar_t* path);
    // Get, for a picture kept aside to be shown later: held as long as this source lives,
    // though the screen that lent it lets it go.
    cTexture* Keep(const wchar_t* path);
    cTextureGroup& Group() { return m_group; }

private:
    cTextureGroup m_group;
    std::vector<cResourceHold> m_kept;
};
