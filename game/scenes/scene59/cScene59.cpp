#include "game/scenes/scene59/cScene59.h"

#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

cScene59::cScene59() : cDataScenePlaceholder(59) {}

void cScene59::ForgetVisit()
{
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
        profile->GetSceneRecord(59).visited = false;
}
