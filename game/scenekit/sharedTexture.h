#pragma once

class cTexture;
class cTextureGroup;

// The texture of the path that some group already holds, or else loaded into the given group;
// the null texture when it cannot be loaded.
cTexture* SharedTexture(cTextureGroup& textures, const wchar_t* path);
