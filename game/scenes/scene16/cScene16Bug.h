#pragma once
#include "Engine/dev/vfx/cVFXRoamingCreature.h"

// One bug of the griffon gate's three flocks. It roams its flock's polygon until the whistle:
// then a bug of the first two flocks leaves to the left at its next path, and once the flee
// flag is up every bug that starts a path leaves to the right. A bug that leaves is halted, so
// the end of its last move starts no other and it stays off screen.
class cScene16Bug : public cVFXRoamingCreature {
public:
    // Flocks 1 and 2 have the windows below this id.
    static constexpr int kThirdFlockFirstWindow = 12225;
    // Posted 6 s after a bug starts to leave to the right: the per-frame bug work stops.
    static constexpr int kBugsGoneEvent = 136041;

    void OnCallback(int param) override;
    cScene16Bug& Reset() override;
    void BuildPath() override;

    bool IsHalted() const { return m_halted; }
    int GetWindowId() const { return m_id; }

private:
    bool m_halted = false;
};
