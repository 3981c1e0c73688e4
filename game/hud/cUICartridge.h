#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "game/hud/cBackNavigation.h"
#include "game/hud/cBarFade.h"
#include "game/hud/cDialogueFrame.h"
#include "game/hud/cGearTrain.h"
#include "game/hud/cHOFoundFlight.h"
#include "game/hud/cHOList.h"
#include "game/hud/cHintButton.h"
#include "game/hud/cHintMarker.h"
#include "game/hud/cHintRouter.h"
#include "game/hud/cHudLayoutReset.h"
#include "game/hud/cHudPause.h"
#include "game/hud/cHudTextWindow.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/cInventoryBag.h"
#include "game/hud/cBagFlight.h"
#include "game/hud/cHeldItem.h"
#include "game/hud/cRewardWindow.h"
#include "game/hud/cPanelSlide.h"
#include "game/hud/cPuzzleButtons.h"
#include "game/hud/cSkipButton.h"
#include "game/hud/cSparkleList.h"
#include "game/hud/cTaskText.h"
#include "game/hud/cTutorialPanel.h"
#include "game/hud/cZoomController.h"
#include "game/hud/cCollectibleCounter.h"
#include "game/hud/cCollectibleFoundAnimation.h"
#include "game/hud/cCollectiblesBook.h"
#include "game/hud/cOutsideClickCatcher.h"
#include "game/hud/cRecipeBagWindow.h"
#include "game/hud/cRecipeBook.h"
#include "game/hud/cTeleportCharge.h"
#include "game/hud/cTravelMap.h"
#include "game/hud/sHudState.h"

class cLibtheoraPlayer;
class iGUIComponent;

// The in-game HUD (cartridge 102101): it stays active beside the scene container and the scene
// during play, owns every window group of the in-game interface (103000-103402) and answers
// the scenes' requests through the event queue. The bottom bar 103000 holds the buttons, the
// bag and the back area; the other groups are the panels that open over a scene.
class cUICartridge : public iFrameworkCartridge {
public:
    static constexpr int kCartridgeId = 102101;
    static constexpr int kBarGroup = 103000;
    static constexpr int kTransitionGroup = 103001;
    static constexpr int kHOListGroup = 103178;
    static constexpr int kFoundFlashGroup = 103180;
    static constexpr int kItemFlightGuard = 103181;
    static constexpr int kHOFlightGuard = 103176;
    static constexpr int kDialogueTextGroup = 103015;
    static constexpr int kDialogueFrame = 103290;
    static constexpr int kAdvisorDialogue = 1;
    static constexpr int kMaxDialoguePasses = 10;

    cUICartridge();
    // Touches no GUI object: it may run after the GUI manager is gone.
    ~cUICartridge() override;
    void Init() override;
    void Start() override;
    void Stop() override;
    void Update() override;
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    void UpdatePanelSlide() { m_slide.Update(); }
    void UpdateGears() { m_gears.Update(); }
    HudSparkle* AddSparkle(iGUIComponent* sparkleWindow, iGUIComponent* watchedWindow, int kind, float x, float y,
                           float period, float scale)
    {
        return m_sparkles.Add(sparkleWindow, watchedWindow, kind, x, y, period, scale);
    }
    void UpdateSparkles() { m_sparkles.Update(); }
    void RestoreSavedComponentStates();
    // The bag shows the end of the current player's list; the menu calls it on the way into
    // play, so a scroll left by another player or game never hides this one's objects.
    void RefreshInventoryPanel();
    void PumpDialogues();
    // Text 506 shows the collectibles found; the counter shows once the map is available.
    void RefreshCollectibleCounter(bool animate);

    // The hint search over the map from the scene that had nothing to hint.
    void FindHintScene(int scene) { m_hintRouter.FindHintScene(scene); }
    void SetHintButtonHitPolygon() { cHintButton::SetHitPolygon(); }
    void SetHintButtonPixelHit() { cHintButton::SetPixelHit(); }
    cHintRouter& GetHintRouter() { return m_hintRouter; }
    const cHintMarker& GetHintMarker() const { return m_hintMarker; }

    const sHudState& GetState() const { return m_state; }
    const cSparkleList& GetSparkles() const { return m_sparkles; }
    const cBackNavigation& GetBackNavigation() const { return m_back; }
    const cHudTextWindow& GetTextWindow() const { return m_textWindow; }
    const cHOList& GetHOList() const { return m_hoList; }
    const cHOFoundFlight& GetHOFlight() const { return m_hoFlight; }
    const cDialogueFrame& GetDialogueFrame() const { return m_dialogue; }
    cInventoryBag& GetBag() { return m_bag; }
    const cHeldItem& GetHeldItem() const { return m_held; }
    const cRewardWindow& GetRewardWindow() const { return m_reward; }
    const cBagFlight& GetFlight() const { return m_flight; }
    // Seconds for a straight flight between two world points.
    static float TravelTime(const Vec2& from, const Vec2& to, float secondsPerUnit)
    {
        return cBagFlight::TravelTime(from, to, secondsPerUnit);
    }
    cLibtheoraPlayer* GetAdvisorVideo() const { return m_advisorVideo; }
    cTravelMap& GetTravelMap() { return m_map; }
    cRecipeBook& GetRecipeBook() { return m_recipeBook; }
    cRecipeBagWindow& GetRecipeWindow() { return m_recipeWindow; }
    cCollectiblesBook& GetCollectiblesBook() { return m_book; }
    cCollectibleFoundAnimation& GetFoundAnimation() { return m_found; }

private:
    void BuildAdvisorVideo();
    void ApplyLock();
    void UndoInventorySnapshot();
    void OnSceneStateChanged(int param);
    void OnScenesUnloaded();
    void OnShowSparkle(void* data, int param);
    void OnRewardClosed();
    void ClosePanels();
    void ShowHelp();
    void SetHelpText(void* data, int param);
    void FadeInBarComponent(int componentId);
    void UpdateDialoguePicture();
    void PlaceHintButton();
    void UpdateNoticeCatcher();
    void KeepOptionsOnTop();

    sHudState m_state;
    cHudTextureSource m_textures;
    cTextureGroup m_advisorTextures;
    cLibtheoraPlayer* m_advisorVideo = nullptr;
    cBarFade m_barFade;
    cPanelSlide m_slide;
    cGearTrain m_gears;
    cBackNavigation m_back;
    cZoomController m_zoom;
    cSparkleList m_sparkles;
    cHudPause m_pause;
    cHudTextWindow m_textWindow{m_dialogueStep};
    cTutorialPanel m_tutorial;
    cInventoryBag m_bag;
    cBagFlight m_flight{m_state, m_bag, m_textures};
    cHeldItem m_held{m_state, m_bag, m_flight, m_textures};
    cRewardWindow m_reward{m_state, m_bag, m_flight, m_slide, m_back, m_textures};
    cSkipButton m_skip;
    cHintButton m_hint;
    cHintRouter m_hintRouter{m_state};
    cHintMarker m_hintMarker{m_state};
    cPuzzleButtons m_puzzleButtons{m_state, m_back, *this};
    cTaskText m_taskText;
    cHOList m_hoList{m_state};
    cHOFoundFlight m_hoFlight{m_state, m_hoList, m_taskText};
    cHudLayoutReset m_layoutReset{m_hoList, m_textures};
    cDialogueFrame m_dialogue{m_state, m_dialogueStep, m_textWindow, m_textures};
    int m_dialogueStep = -1;
    cTravelMap m_map{m_state};
    cTeleportCharge m_teleport;
    cOutsideClickCatcher m_catcher;
    cTextureGroup m_recipeTextures;
    cRecipeBagWindow m_recipeWindow{m_recipeTextures, m_textures};
    cRecipeBook m_recipeBook{m_recipeTextures};
    cCollectibleCounter m_counter{m_textures};
    cCollectiblesBook m_book;
    cCollectibleFoundAnimation m_found{m_counter};
};
