/*
 * Looks a texture up by its path, so that scenes sharing a picture can use one copy.
 */
#include "game/scenekit/sharedTexture.h"

#include "Engine/dev/gfx/cTextureGroup.h"

cTexture* SharedTexture(cTextureGroup& textures, const wchar_t* path)
{
    if (cTexture* t = FindTexture(path))
        return t;
    textures.Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    cTexture* t = FindTexture(path);
    return t ? t : &GetNullTexture();
}
