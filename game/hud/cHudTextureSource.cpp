/*
 * Resolves a texture path first among the textures already loaded and then by loading it into its
 * own group, with the null texture standing in for a failure.
 */
#include "game/hud/cHudTextureSource.h"

#include "Engine/dev/gfx/cTexture.h"

cTexture* cHudTextureSource::Get(const wchar_t* path)
{
    if (!path)
        return &GetNullTexture();
    cTexture* found = FindTexture(path);
    if (found && found != &GetNullTexture())
        return found;
    m_group.Load(path);
    cTexture* loaded = m_group.Find(path);
    return loaded ? loaded : &GetNullTexture();
}

cTexture* cHudTextureSource::Keep(const wchar_t* path)
{
    cTexture* texture = Get(path);
    if (texture != &GetNullTexture())
        m_kept.emplace_back(texture);
    return texture;
}
