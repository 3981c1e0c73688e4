#pragma once

class cHudTextureSource;

// The skip confirmation (group 103016): the darkened scene, the question and the yes and no
// buttons in a frame. The skip button's confirmation events show and answer it.
class cSkipConfirmBuilder {
public:
    static constexpr int kGroup = 103016;
    static constexpr int kYes = 107376;
    static constexpr int kNo = 107372;

    // Fills the group once; a group that already has its parts is left alone.
    static void Build(cHudTextureSource& textures);
};
