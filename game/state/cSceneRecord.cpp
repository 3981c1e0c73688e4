/*
 * Changes and reads the map marks and state bits of one scene's record. The four map changes end
 * by posting the same event, which carries no payload and so does not say what changed. SetBit and
 * ResetProgress post nothing, so a caller that wants listeners told must see to it.
 */
#include "game/state/cSceneRecord.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/utils.h"

namespace {

void PostStateChanged()
{
    cEventQueue::Instance().Post(EVT_SCENE_STATE_CHANGED, nullptr, -1);
}

} // namespace

bool cSceneRecord::MarkMapRevealed()
{
    bool changed = false;
    // A visited scene is not marked revealed as well, but one revealed first keeps that bit when
    // visited.
    if (!getBit(map_sceneDiscoveredFlag, kMapVisitedBit) && !getBit(map_sceneDiscoveredFlag, kMapRevealedBit)) {
        setBit(map_sceneDiscoveredFlag, kMapRevealedBit, true);
        changed = true;
    }
    PostStateChanged();
    return changed;
}

// Leaves the separate visited field as it is.
bool cSceneRecord::MarkMapVisited()
{
    bool changed = false;
    if (!getBit(map_sceneDiscoveredFlag, kMapVisitedBit)) {
        setBit(map_sceneDiscoveredFlag, kMapVisitedBit, true);
        changed = true;
    }
    PostStateChanged();
    return changed;
}

void cSceneRecord::SetMapInterest(int n)
{
    setBit(map_sceneDiscoveredInterests, n, true);
    PostStateChanged();
}

void cSceneRecord::ClearMapInterest(int n)
{
    setBit(map_sceneDiscoveredInterests, n, false);
    PostStateChanged();
}

bool cSceneRecord::IsOnMap() const
{
    return getBit(map_sceneDiscoveredFlag, kMapVisitedBit) || getBit(map_sceneDiscoveredFlag, kMapRevealedBit);
}

bool cSceneRecord::GetBit(int bit) const
{
    return getBit(bits, bit) != 0;
}

void cSceneRecord::SetBit(int bit, bool on)
{
    setBit(bits, bit, on);
}

void cSceneRecord::ResetProgress()
{
    // These repeat the initial values in the class; a new progress field needs its line here too.
    map_sceneDiscoveredObjective = -1;
    map_sceneDiscoveredInterests = 0;
    map_sceneDiscoveredFlag = 0;
    visited = false;
    bits = 0;
    originalActiveItems.clear();
    originalActiveDuplicateItems.clear();
    activeItems.clear();
    activeDuplicateItems.clear();
    extrainfo.clear();
}
