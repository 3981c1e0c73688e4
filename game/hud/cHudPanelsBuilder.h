#pragma once

class cHudTextureSource;

// Builds the HUD groups other than the bottom bar, in the order the HUD creates them. The
// groups whose contents belong to the panels not built yet are created empty, so that what
// shows, hides or tests them finds them.
class cHudPanelsBuilder {
public:
    static constexpr int kRecipeBook = 103292;
    static constexpr int kBagEmptyNotice = 103293;
    static constexpr int kBagWindow = 103291;
    static constexpr int kNoticeCatcher = 103402;
    static constexpr int kCloseUpBackdrop = 103015;
    static constexpr int kHelpPanel = 103014;
    static constexpr int kCollectiblesBook = 103397;
    static constexpr int kCollectiblesNotice = 103398;
    static constexpr int kSnoopTip = 103401;
    static constexpr int kTravelMap = 103294;
    static constexpr int kMapNotice = 103399;
    static constexpr int kSkipConfirm = 103016;
    static constexpr int kHintWindow = 103175;
    static constexpr int kHOList = 103178;
    static constexpr int kHeldItem = 103177;
    static constexpr int kRewardWindow = 103003;
    static constexpr int kTextWindow = 103002;
    static constexpr int kCurtain = 103001;
    static constexpr int kDialogueFrame = 103290;
    static constexpr int kTutorial = 103400;

    explicit cHudPanelsBuilder(cHudTextureSource& textures);

    // The groups built before the bottom bar, then the ones after it.
    void BuildBeforeBar();
    void BuildAfterBar();

private:
    void Empty(int groupId);
    void NoticeCatcher();
    void CloseUpBackdrop();
    void HelpPanel();
    void Curtain();
    void DialogueFrame();

    cHudTextureSource& m_textures;
};
