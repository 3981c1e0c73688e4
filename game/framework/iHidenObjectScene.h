#pragma once
#include "game/framework/iFrameworkScene.h"
#include "game/state/cHOGameCartridge.h"
#include "game/state/cHiddenObjectManager.h"

// The base of the data-driven hidden-object rounds: a framework scene whose scene file may
// hold "object" elements, each a hidden object of the round's lists. Clicking an object that
// is still to be found marks it found; hint requests point the HUD at an object.
//
// The lists live here and go through the hidden-object cartridge's hint chain
// (cHOGameCartridge::RunHintChain): the framework scene already is the cartridge.
class iHidenObjectScene : public iFrameworkScene {
public:
    // HUD groups: while either is shown, object clicks are ignored (103180 is shown after a
    // find and hidden by the HUD at its next update: one find per frame).
    static constexpr int kHudPopupGroup = cHOGameCartridge::kHudPopupGroup;
    static constexpr int kHudFoundGuardGroup = cHOGameCartridge::kHudFoundGuardGroup;

    iHidenObjectScene() = default;
    ~iHidenObjectScene() override = default;

    bool LoadElement(const tinyxml2::XMLElement* element, int sceneGuid, int layer) override;
    // A hidden-object scene has no objective hints.
    bool ShowObjectiveHint() override { return false; }
    // The scene class restores or draws the round here (PrepareRound) at every start.
    virtual void PrepareHiddenObjects() {}
    virtual bool LoadObject(const tinyxml2::XMLElement* element, int sceneGuid, int layer);
    virtual bool CreateHiddenObject(const tinyxml2::XMLElement* element, int sceneGuid, int layer);

    // Every object joins with all flags, whatever was asked.
    iSceneObject* Add(iSceneObject* object, int flags) override;

    void Start() override;
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    cHiddenObjectManager& GetHiddenObjects() { return m_hiddenObjects; }
    int GetRewardObjectId() const { return m_rewardObjectId; }
    void SetRewardObjectId(int id) { m_rewardObjectId = id; }

    // Loads the round from this scene's profile record; with objects still to find hides the
    // found ones, else draws a new round (reset: the drawn lists start empty). Then posts
    // EVT_HO_ROUND_READY (parameter 0). Scene classes and the flowgraph's round node call it.
    void PrepareRound(int count, int set, int forced1 = -1, int forced2 = -1, int forced3 = -1, bool reset = true);

private:
    void OnObjectClicked(void* window, int id);
    // The HUD shows the round's list from these lists (the record lives only for the post).
    void ShowList();

    cHiddenObjectManager m_hiddenObjects;
    int m_rewardObjectId = -1;
};
