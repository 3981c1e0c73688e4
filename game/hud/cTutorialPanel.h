#pragma once

class cHudTextureSource;
class iGUIComponent;
struct TutorialStepParams;

// The tutorial panel (group 103400): one step of the interface tutorial with its texts,
// pictures, blinking markers and optional yes, no and skip buttons. The scene owns the step
// and closes the panel itself; the HUD only shows what the step record asks for.
class cTutorialPanel {
public:
    static constexpr int kGroup = 103400;
    static constexpr int kBarGroup = 103000;
    static constexpr int kFrameFirstId = 2000;
    // The border around the panel: corners and edges, no close button or decorations.
    static constexpr int kFramePieceCount = 8;
    static constexpr int kFrameWidth = 480;
    static constexpr int kFrameHeight = 284;
    static constexpr int kShowSound = 79;
    static constexpr int kSkipSound = 80;

    void Build(cHudTextureSource& textures);
    // 108052; a null record is refused.
    void Show(const TutorialStepParams* step);
    // 108054: the scene ends its tutorial itself.
    void OnSkip();
    // 108070.
    void OnClosed();
};
