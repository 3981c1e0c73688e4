#include "game/scenes/scene49/rockTempleHall.h"

#include "Engine/dev/core/eventIds.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

namespace rockTempleHall {

namespace {

cSceneRecord* HallRecord()
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    return profile ? &profile->GetSceneRecord(kHallScene) : nullptr;
}

} // namespace

void SetBackTarget()
{
    PostLocationMode(GotoSceneEvent(kHallScene));
}

void ClearParentMapMarker(int bit)
{
    if (cSceneRecord* record = HallRecord())
        record->ClearMapInterest(bit);
}

void SetParentMapMarker(int bit)
{
    if (cSceneRecord* record = HallRecord())
        record->SetMapInterest(bit);
}

} // namespace rockTempleHall
