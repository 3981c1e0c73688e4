#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "game/state/cHiddenObjectManager.h"

// A cartridge that owns one round's hidden-object lists and turns hint requests into
// EVT_HO_HINT_OBJECT. The cartridge operations are left to the derived class.
class cHOGameCartridge : public iFrameworkCartridge {
public:
    cHOGameCartridge() = default;
    ~cHOGameCartridge() override = default;

    // The hint chain; sender is the component (or hidden object) that asked.
    void HandleHintEvent(int eventId, void* sender, int param);
    // The same chain over any lists: scenes that carry their lists elsewhere enter it here.
    static void RunHintChain(cHiddenObjectManager& lists, int eventId, void* sender, int param);

    // A click on a hidden object (EVT_HO_OBJECT_CLICKED: the window, its id). Ignored on the
    // frame of a back-area click, while HUD group 103176 or 103180 is shown and for an id that
    // is not active; otherwise 103180 is shown, the object marked found, its texture given
    // back, its window hidden and disabled, EVT_HO_LIST_SOURCE and EVT_HO_FOUND_EFFECT posted,
    // and while objects remain the lists are saved into the scene's record. True for a find.
    static bool FindObject(cHiddenObjectManager& lists, int sceneNumber, void* window, int id);

    static constexpr int kHudPopupGroup = 103176;
    static constexpr int kHudFoundGuardGroup = 103180;

    cHiddenObjectManager& GetHiddenObjects() { return m_hiddenObjects; }

protected:
    cHiddenObjectManager m_hiddenObjects;
};
