#pragma once
#include <utility>
#include <vector>

class CallbackTarget;
class cEventTimer;
class cSequencePlayer;

// What a scene owns across its visits and must quieten when one ends: event ranges and ids of
// its own, objects that call themselves back, event timers, sequence players and locked input.
// Both scene bases keep one; leaving reopens the input, stops the timers and cancels only what
// is written here, so other cartridges' pending events live on. Registering twice keeps one
// entry.
class cVisitLedger {
public:
    void CancelRangeOnLeave(int first, int last);
    // The scene's block of private events, sparing the shared ones in it.
    void CancelPrivateBlockOnLeave(int sceneNumber);
    void CancelOnLeave(int eventId);
    void OwnCallbacks(CallbackTarget* target);
    void OwnEventTimer(cEventTimer* timer);
    void OwnSequencePlayer(cSequencePlayer* player);
    // Forgotten, its pending steps cancelled, so its owner may free it. False when not owned.
    bool DisownSequencePlayer(cSequencePlayer* player);
    // Forgotten without touching the queue (its steps were cancelled already).
    void ForgetSequencePlayer(cSequencePlayer* player);
    // Leaving calls step(owner): for members that quieten themselves (particle sets, camera
    // paths). The step checks for itself whether the event queue still lives.
    using LeaveStep = void (*)(void* owner);
    void OwnLeaveStep(void* owner, LeaveStep step);

    // All mouse input shut out (input rectangle -1, -1, -1, -1) or the whole screen again.
    void LockInput(bool locked);
    bool IsInputLocked() const { return m_inputLocked; }

    // EVT_SEQUENCE_STEP data of an owned player: its next step (Advance(0)). True when owned.
    bool AdvanceSequence(const void* data) const;

    // Leaving: locked input reopens, the timers stop, the leave steps run, then every owned range, id, callback
    // and sequence step is cancelled (the latter only while the event queue lives).
    void Leave();

private:
    std::vector<std::pair<int, int>> m_ranges;
    std::vector<int> m_privateBlocks;
    std::vector<int> m_ids;
    std::vector<CallbackTarget*> m_callbackTargets;
    std::vector<cEventTimer*> m_timers;
    std::vector<cSequencePlayer*> m_sequences;
    std::vector<std::pair<void*, LeaveStep>> m_leaveSteps;
    bool m_inputLocked = false;
};
