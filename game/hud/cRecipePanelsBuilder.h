#pragma once

class cHudTextureSource;

// Builds the bag window 103291, the recipe book 103292 and the bag-empty notice 103293 into the
// groups the HUD has made for them.
class cRecipePanelsBuilder {
public:
    explicit cRecipePanelsBuilder(cHudTextureSource& textures) : m_textures(textures) {}
    void Build();

private:
    void BuildBagWindow();
    void BuildBook();
    void BuildEmptyNotice();

    cHudTextureSource& m_textures;
};
