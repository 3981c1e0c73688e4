#pragma once

// An object that asks to be called back after a delay. The request travels through the event
// queue as EVT_CALLBACK (data = the target, parameter = the caller's value), so callbacks
// stop with the pause, can be cancelled like any event and keep their order with other
// delayed events.
class CallbackTarget {
public:
    CallbackTarget();
    CallbackTarget(const CallbackTarget& other);
    CallbackTarget& operator=(const CallbackTarget&) = default;
    // A target that goes away takes its pending callbacks with it.
    virtual ~CallbackTarget();

    virtual void OnCallback(int param) = 0;

    // Delays below 0.00001 s call OnCallback at once, inside this call.
    void Schedule(int param, float delaySeconds);
    // Cancels this target's pending callbacks with this parameter.
    void CancelCallback(int param);
    // Cancels every pending callback of this target.
    void CancelAllCallbacks();

    // The target is alive (built and not yet destroyed).
    static bool IsLive(const void* target);
};

// The queue's first listener: EVT_CALLBACK with a live target as data calls its OnCallback;
// every other event, and callbacks naming no live target, are ignored.
void CallbackDispatcher(int eventId, void* data, int param);
