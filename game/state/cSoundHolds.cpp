/*
 * Releases volume holds whose holder is gone, with the owner table in the header deciding. Leave
 * starts from the holds in force, so it also meets undeclared owners, while Update starts from the
 * table and looks only at owners tied to a HUD group.
 */
#include "game/state/cSoundHolds.h"

#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/sound/cSoundEngine.h"

#include <vector>

bool cSoundHolds::GoesWithLeave(int owner)
{
    const sOwner* row = Find(owner);
    return !row || row->holder != eHolder::kMenus;
}

const char* cSoundHolds::What(int owner)
{
    const sOwner* row = Find(owner);
    return row ? row->what : "an owner nobody declared";
}

void cSoundHolds::Leave()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // The holds are listed into a local vector first, so lifting one does not disturb the loop
    // over them.
    std::vector<cSoundEngine::sHold> holds;
    sound.GetHolds(holds);
    for (const cSoundEngine::sHold& hold : holds)
        if (GoesWithLeave(hold.owner))
            sound.LiftHolds(hold.owner);
}

void cSoundHolds::Update()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    const cGUIManager* gui = cGUIManager::Instance();
    // With no GUI manager a group counts as not shown, so its hold is lifted too.
    for (const sOwner& row : kOwners)
        if (row.holder == eHolder::kHudGroup && sound.IsHolding(row.id) && !sound.IsGivingBack(row.id) &&
            !(gui && gui->IsGroupShown(row.group)))
            sound.LiftHolds(row.id);
}
