#pragma once

class cHOList;
class cHudTextureSource;

// EVT_HUD_RESET_LAYOUT, posted once every scene is unloaded: the bottom bar goes back to its
// start state (map and advisor as the profile has them, the puzzle buttons away, the task
// texts and counters as built) and the hidden-object list disappears.
class cHudLayoutReset {
public:
    static constexpr int kBarGroup = 103000;
    static constexpr int kDialogueFrame = 103290;
    // The speaker picture of the dialogue frame is hidden under this key while no advisor
    // is in the bag.
    static constexpr int kAdvisorKey = 2;

    cHudLayoutReset(cHOList& list, cHudTextureSource& textures)
        : m_list(list)
        , m_textures(textures)
    {
    }

    void Run();

private:
    void MapButton(bool available);

    cHOList& m_list;
    cHudTextureSource& m_textures;
};
