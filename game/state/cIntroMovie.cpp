#include "game/state/cIntroMovie.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

namespace {
constexpr int kIntroducedBit = 31; // of scene 40: the intro has been seen
}

void cIntroMovie::Start()
{
    m_ended = false;
    // Ended by the next update rather than inside the entered event that starts it.
    cEventQueue::Instance().PostDeferred(kEndEvent, nullptr, -1);
}

void cIntroMovie::OnEvent(int eventId, void*, int)
{
    if (eventId != kEndEvent || m_ended)
        return;
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
        profile->GetSceneRecord(40).SetBit(kIntroducedBit, true);
    cEventQueue::Instance().Post(GotoSceneEvent(40), nullptr, -1);
    m_ended = true;
}
