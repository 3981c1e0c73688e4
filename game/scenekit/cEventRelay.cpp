/*
 * Keeps events in numbered slots until their relay step arrives and Pass posts them. A negative
 * event id marks a free slot, which Hold reuses before the list grows.
 */
#include "game/scenekit/cEventRelay.h"

#include "Engine/dev/core/cEventQueue.h"

int cEventRelay::Hold(int eventId, void* data, int param)
{
    for (std::size_t i = 0; i < m_held.size(); ++i)
        if (m_held[i].eventId < 0) {
            m_held[i] = {eventId, data, param};
            return static_cast<int>(i);
        }
    m_held.push_back({eventId, data, param});
    return static_cast<int>(m_held.size()) - 1;
}

bool cEventRelay::Pass(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(m_held.size()) || m_held[static_cast<std::size_t>(slot)].eventId < 0)
        return false;
    // Copied and freed before posting, so the slot can be taken again and no reference into the
    // vector is needed if the post leads back to Hold.
    sHeld& held = m_held[static_cast<std::size_t>(slot)];
    const sHeld event = held;
    held = {};
    cEventQueue::Instance().Post(event.eventId, event.data, event.param, 0.0f);
    return true;
}

void cEventRelay::Clear()
{
    // Numbering restarts at 0, so a relay step left pending across this could pass a newer event.
    m_held.clear();
}

