#pragma once

class cHudTextureSource;

// Builds the dialogue frame, group 103290: on layer 1 the letterbox bands 100 and 101, the
// speaker picture 9999 and the skip button 102 (hidden until an exclusive dialogue opens the
// frame); on layer 0 five subtitle box sets of ten parts each (ids 10 k + 0..9).
class cDialogueFrameBuilder {
public:
    static constexpr int kGroup = 103290;
    static constexpr int kBoxSets = 5;

    explicit cDialogueFrameBuilder(cHudTextureSource& textures) : m_textures(textures) {}

    void Build();

private:
    void BuildBoxSet(int k);

    cHudTextureSource& m_textures;
};
