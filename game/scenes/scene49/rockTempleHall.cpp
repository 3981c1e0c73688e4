/*
 * Thin wrappers that fix the hall's scene number; the two marker calls differ only in the flag
 * they hand to SetSceneMapMark.
 */
#include "game/scenes/scene49/rockTempleHall.h"

#include "Engine/dev/core/eventIds.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/sceneUtils.h"

namespace rockTempleHall {

void SetBackTarget()
{
    PostLocationMode(GotoSceneEvent(kHallScene));
}

void ClearParentMapMarker(int bit)
{
    SetSceneMapMark(kHallScene, bit, false);
}

void SetParentMapMarker(int bit)
{
    SetSceneMapMark(kHallScene, bit, true);
}

} // namespace rockTempleHall
