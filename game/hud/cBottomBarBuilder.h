#pragma once

class cGUIMenu;
class cHudTextureSource;
class cTexture;
struct sHudState;

// Builds the HUD's bottom bar, group 103000: the back hotlink, the scene dimmer, the panel and
// its mask, the buttons, gears, bag slots, counters and effect emitters, in drawing order. It
// fills the slide list and the bar component list of the state as it goes.
class cBottomBarBuilder {
public:
    static constexpr int kGroup = 103000;

    cBottomBarBuilder(sHudState& state, cHudTextureSource& textures);
    // The group, or null when it cannot be made. advisorTexture is the video texture of the
    // advisor window 10000.
    cGUIMenu* Build(cTexture* advisorTexture);

private:
    void AddSlide(int componentId);
    void FillBarList(cGUIMenu& group);

    sHudState& m_state;
    cHudTextureSource& m_textures;
    cGUIMenu* m_group = nullptr;
};
