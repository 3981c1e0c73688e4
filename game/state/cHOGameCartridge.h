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

    cHiddenObjectManager& GetHiddenObjects() { return m_hiddenObjects; }

protected:
    cHiddenObjectManager m_hiddenObjects;
};
