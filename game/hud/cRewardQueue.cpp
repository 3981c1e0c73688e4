/*
 * Decides whether a reward is shown at once or kept waiting, and hands the waiting ones out oldest
 * first.
 */
#include "game/hud/cRewardQueue.h"

#include "Engine/dev/core/cLogger.h"

#include <algorithm>

cRewardQueue::eArrival cRewardQueue::Arrive(const sItemReceived& r, bool windowOpen, int shownItem)
{
    // Negative ids mean no item, so several such rewards may wait together without being reported
    // as duplicates.
    if (r.itemId >= 0 && ((windowOpen && r.itemId == shownItem) || IsWaiting(r.itemId)))
        ReportErrorLine(kReportSource, kTwiceLine);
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

bool cRewardQueue::IsWaiting(int itemId) const
{
    return std::any_of(m_waiting.begin(), m_waiting.end(), [itemId](const sItemReceived& w) { return w.itemId == itemId; });
}
