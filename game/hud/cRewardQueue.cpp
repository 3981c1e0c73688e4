#include "game/hud/cRewardQueue.h"

cRewardQueue::eArrival cRewardQueue::Arrive(const sItemReceived& r, bool windowOpen)
{
    if (!windowOpen)
        return eArrival::Show;
    m_waiting.push_back(r);
    return eArrival::CloseAndWait;
}

bool cRewardQueue::TakeNext(sItemReceived& out)
{
    if (m_waiting.empty())
        return false;
    out = m_waiting.front();
    m_waiting.pop_front();
    return true;
}
