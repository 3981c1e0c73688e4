/*
 * Collects the event ids, ranges and objects a scene hands over, and quietens them together in
 * Leave. Leave does not empty the lists, so one registration serves later visits too. The pointers
 * are kept but never deleted here, so each object must outlive its entry.
 */
#include "game/scenekit/cVisitLedger.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenekit/sceneLeaveSteps.h"

#include <algorithm>

using sceneLeave::AddOnce;

// The bounds are sorted first, so 20, 10 and 10, 20 are stored as the same entry.
void cVisitLedger::CancelRangeOnLeave(int first, int last)
{
    AddOnce(m_ranges, std::make_pair(std::min(first, last), std::max(first, last)));
}

void cVisitLedger::CancelPrivateBlockOnLeave(int sceneNumber) { AddOnce(m_privateBlocks, sceneNumber); }

void cVisitLedger::CancelOnLeave(int eventId)
{
    AddOnce(m_ids, eventId);
}

void cVisitLedger::OwnCallbacks(CallbackTarget* target)
{
    if (target)
        AddOnce(m_callbackTargets, target);
}

void cVisitLedger::OwnEventTimer(cEventTimer* timer)
{
    if (timer)
        AddOnce(m_timers, timer);
}

void cVisitLedger::OwnSequencePlayer(cSequencePlayer* player)
{
    if (player)
        AddOnce(m_sequences, player);
}

bool cVisitLedger::DisownSequencePlayer(cSequencePlayer* player)
{
    auto it = std::find(m_sequences.begin(), m_sequences.end(), player);
    if (it == m_sequences.end())
        return false;
    m_sequences.erase(it);
    // Pending steps carry the player's address, so they must go before the owner frees it.
    if (cEventQueue::IsAlive())
        cEventQueue::Instance().CancelPendingWithData(EVT_SEQUENCE_STEP, player);
    return true;
}

void cVisitLedger::ForgetSequencePlayer(cSequencePlayer* player)
{
    m_sequences.erase(std::remove(m_sequences.begin(), m_sequences.end(), player), m_sequences.end());
}

void cVisitLedger::OwnLeaveStep(void* owner, LeaveStep step)
{
    if (owner && step)
        AddOnce(m_leaveSteps, std::make_pair(owner, step));
}

// The data is only compared as an address; a step whose player is not listed is left unhandled.
bool cVisitLedger::AdvanceSequence(const void* data) const
{
    for (cSequencePlayer* player : m_sequences) {
        if (player == data) {
            player->Advance(0.0f);
            return true;
        }
    }
    return false;
}

void cVisitLedger::LockInput(bool locked)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    if (locked)
        gui->SetInputRect(-1.0f, -1.0f, -1.0f, -1.0f);
    else
        gui->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
    // Reached only when a manager took the rectangle, so the flag matches what was really applied.
    m_inputLocked = locked;
}

void cVisitLedger::Leave()
{
    // Input is reopened only if this ledger locked it, which leaves a block set elsewhere alone.
    if (m_inputLocked)
        LockInput(false);
    for (cEventTimer* timer : m_timers)
        timer->Stop();
    for (const auto& [owner, step] : m_leaveSteps)
        step(owner);
    // Timers and leave steps have already been dealt with by now, as they must be even when the
    // queue is gone.
    if (!cEventQueue::IsAlive())
        return;
    cEventQueue& queue = cEventQueue::Instance();
    for (const auto& [first, last] : m_ranges)
        queue.CancelPendingInRange(first, last);
    for (int scene : m_privateBlocks)
        queue.CancelScenePrivateRange(SceneEventBase(scene), SceneEventBase(scene) + 999);
    for (int id : m_ids)
        queue.CancelPending(id);
    for (CallbackTarget* target : m_callbackTargets)
        target->CancelAllCallbacks();
    for (cSequencePlayer* player : m_sequences)
        queue.CancelPendingWithData(EVT_SEQUENCE_STEP, player);
}
