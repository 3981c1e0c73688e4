#pragma once

class cHudTextureSource;

// Builds the collectibles book 103397, its missing-figures notice 103398 and the collectibles
// tip 103401 into the groups the HUD has made for them. The counter and the found animation's
// windows are part of the bottom bar.
class cCollectiblesBuilder {
public:
    explicit cCollectiblesBuilder(cHudTextureSource& textures) : m_textures(textures) {}
    void Build();

private:
    void BuildBook();
    void BuildMissingNotice();
    void BuildTip();

    cHudTextureSource& m_textures;
};
