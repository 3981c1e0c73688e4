#pragma once

class cHudTextureSource;

// Builds the travel map group 103294 and its amulet notice 103399 into the groups the HUD has
// made for them. The map's pictures come when it opens; only the point, marker, page and legend
// pictures are set here.
class cTravelMapBuilder {
public:
    explicit cTravelMapBuilder(cHudTextureSource& textures) : m_textures(textures) {}
    void Build();

private:
    void BuildMap();
    void BuildNotice();

    cHudTextureSource& m_textures;
};
