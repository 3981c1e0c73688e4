#pragma once
#include "game/state/sItemReceived.h"

#include <deque>

// Rewards that arrive while the reward window shows another one. The open reward is closed
// (its object flies into the bag) and the newcomer waits here for its own turn, half a second
// later. The rewards wait in a queue, not in one slot, so a burst of rewards neither loses
// one nor shows another twice: every reward reaches the bag exactly once.
//
// The delayed EVT_ITEM_RECEIVED that shows a waiting reward carries no record (the poster's
// record is gone by then) but kFromQueue as its param; the HUD then takes the oldest waiting
// reward with TakeNext.
//
// An item that arrives while the same item is shown or waits would be shown twice: the
// sender handed it out twice. That is reported (kReportSource, kTwiceLine) and the reward is
// treated as any other, so the log and the soak see the fault where it happens.
class cRewardQueue {
public:
    static constexpr int kFromQueue = -2;
    static constexpr const char* kReportSource = "cRewardQueue";
    static constexpr int kTwiceLine = 30;

    enum class eArrival {
        Show,          // the window is free: show the reward now
        CloseAndWait,  // close the open window; post the delayed EVT_ITEM_RECEIVED (kFromQueue)
    };

    // r is copied; the caller's record may go away after the call. shownItem: the item the
    // open window shows (-1: none, or no item).
    eArrival Arrive(const sItemReceived& r, bool windowOpen, int shownItem = -1);
    // The oldest waiting reward; false (out untouched) when none waits.
    bool TakeNext(sItemReceived& out);
    int Waiting() const { return static_cast<int>(m_waiting.size()); }

private:
    bool IsWaiting(int itemId) const;

    std::deque<sItemReceived> m_waiting;
};
