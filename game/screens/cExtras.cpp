#include "game/screens/cExtras.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/screens/mainMenuEventIds.h"

void cExtras::Start()
{
    cEventQueue::Instance().PostDeferred(EVT_EXTRAS_BACK);
}
