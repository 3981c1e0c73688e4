#include "game/scenes/scene57/cScene57.h"

#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

cScene57::cScene57() : cDataScenePlaceholder(57) {}

void cScene57::ForgetVisit()
{
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
        profile->GetSceneRecord(57).visited = false;
}
