#pragma once
#include "platform/gfx/GfxTypes.h"

#include <string>
#include <vector>

class cTexture;
struct sDecodedPicture;

// The textures a screen or scene owns, in insertion order. Every group is listed globally
// while it exists, so FindTexture finds a texture by name from anywhere. The group does not
// delete its textures by itself: owners call ReleaseAll before the group goes.
class cTextureGroup {
public:
    cTextureGroup();
    ~cTextureGroup();
    cTextureGroup(const cTextureGroup&) = delete;
    cTextureGroup& operator=(const cTextureGroup&) = delete;

    // Loads a picture as a texture named by its path (an atlas with it when atlasPath is
    // given). True at once when the group already holds that name; false for a null path, and
    // for an atlas that did not load. A picture that is missing still gives true: its texture
    // stays in the group, empty and nameless.
    bool Load(const wchar_t* path, plat::PixelFormat format = plat::PixelFormat::A8R8G8B8,
              const wchar_t* atlasPath = nullptr);
    // Load without an atlas, for a picture decoded beforehand by cTexture::DecodePicture.
    bool LoadDecoded(const wchar_t* path, plat::PixelFormat format, sDecodedPicture picture);
    // A new empty texture with this name (the target of video frames); false for null.
    bool AddEmpty(const wchar_t* name);
    // The first texture of that name, compared without regard to case; else the null texture.
    cTexture* Find(const wchar_t* name) const;
    // Hands every texture back to the resource manager and empties the group.
    void ReleaseAll();

    int GetCount() const { return static_cast<int>(m_textures.size()); }
    cTexture* GetAt(int i) const;

private:
    cTexture* FindFolded(const std::wstring& folded) const;
    friend cTexture* FindTexture(const wchar_t* name);

    std::vector<cTexture*> m_textures;
};

// The named texture from any group, groups in construction order; the null texture when none
// has it. Never null.
cTexture* FindTexture(const wchar_t* name);
// The shared texture without a picture or a name (0.1 x 0.1 world units).
cTexture& GetNullTexture();
