#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/iFrameUpdatable.h"

#include <vector>

// A listener gets every dispatched event: (event id, data, parameter).
using EventListener = void (*)(int eventId, void* data, int param);

// A delayed record as the queue holds it: who posted it is the cartridge on whose behalf code
// ran then (0: none).
struct sPendingEvent {
    int id;
    const void* data;
    int param;
    int owner;
};

// The global event queue through which all parts of the game talk. An event posted without
// delay is dispatched at once, inside Post, to every listener (so handlers run nested inside
// other handlers); a delayed one waits in the delayed list until the queue's per-frame Update.
// The queue registers itself with cFrameUpdateList when it is built; whoever drives the frame
// calls cFrameUpdateList::UpdateAll, which runs Update here.
class cEventQueue : public iFrameUpdatable {
public:
    static cEventQueue& Instance();
    // False once the queue has been destroyed at exit.
    static bool IsAlive();

    // Delays at or above this many seconds wait for Update; shorter ones dispatch at once.
    static constexpr float kMinDelay = 0.00001f;

    // Ids below 1 are ignored by every posting operation.
    void Post(int eventId, void* data = nullptr, int param = -1, float delaySeconds = 0.0f);
    // As Post, but an undelayed event whose id was already dispatched this frame is dropped.
    void PostUnique(int eventId, void* data = nullptr, int param = -1, float delaySeconds = 0.0f);
    // As Post, but an undelayed event first takes the earlier record of its id off the frame list.
    void Repost(int eventId, void* data = nullptr, int param = -1, float delaySeconds = 0.0f);
    // As Post; a delayed record remembers poster (null: none), so that what one poster keeps
    // waiting can be counted and cancelled.
    void PostFrom(const void* poster, int eventId, void* data, int param, float delaySeconds);
    // Dispatched by the next Update (even while the pause freezes time).
    void PostDeferred(int eventId, void* data = nullptr, int param = -1);
    // Dispatched by the frames-th following Update; frames below 1 dispatch at once.
    void PostAfterFrames(int eventId, void* data, int param, int frames);

    // Cancelled records are not dispatched; they leave the list at the next Update.
    void CancelPending(int eventId);
    void CancelPendingMatching(int eventId, void* data, int param);
    // Every pending record with this id and data, whatever its parameter.
    void CancelPendingWithData(int eventId, const void* data);
    // Ids between first and last inclusive (either may be the larger).
    void CancelPendingInRange(int first, int last);
    // A scene's block of private events, sparing the shared events whose ids fall in it.
    void CancelScenePrivateRange(int first, int last);
    // Every pending record that poster posted (not null).
    void CancelPendingFrom(const void* poster);
    // A delayed record with this id exists, live or cancelled.
    bool IsPending(int eventId) const;
    // The live delayed records that poster posted (not null).
    int CountPendingFrom(const void* poster) const;

    bool WasPostedThisFrame(int eventId) const;
    // Grows by one with every dispatch and every record put in the delayed list, and never goes
    // down (nor at Reset): a handler that posted anything, now or later, moved it.
    unsigned long long GetPostCount() const { return m_postCount; }
    void Consume(int eventId);
    void ClearFrameLog();

    // Appends unless already present; listeners run in the order added.
    void AddListener(EventListener listener);

    // The per-frame step: advances the queue's group-0 timer and dispatches the delayed
    // records that are due, visiting only those present when the step began.
    void Update() override;

    // Writes this frame's dispatched events to the log (installed as the error report's dump).
    static void DumpLastFrameLog();

    // Back to the state just after construction: both lists empty, only the callback
    // dispatcher listening, the clock restarted. Tests start from here.
    void Reset();

    int GetPendingCount() const { return static_cast<int>(m_delayed.size()); }
    // Every live delayed record, in order, to visit(const sPendingEvent&).
    template <class Visit>
    void ForEachLivePending(Visit&& visit) const
    {
        for (const Delayed& r : m_delayed)
            if (r.live)
                visit(sPendingEvent{r.id, r.data, r.param, r.owner});
    }

    // The cartridge on whose behalf code runs now (0: none). The cartridge manager sets it
    // around every call into a cartridge; a delayed record keeps its poster's and is dispatched
    // on its behalf, so a chain of callbacks stays with the cartridge that began it.
    static int CurrentOwner();
    class OwnerScope {
    public:
        explicit OwnerScope(int owner);
        ~OwnerScope();
        OwnerScope(const OwnerScope&) = delete;
        OwnerScope& operator=(const OwnerScope&) = delete;

    private:
        int m_previous;
    };
    int GetFrameLogCount() const { return static_cast<int>(m_frameLog.size()); }
    const cTimer& GetTimer() const { return m_timer; }

    cEventQueue(const cEventQueue&) = delete;
    cEventQueue& operator=(const cEventQueue&) = delete;

private:
    cEventQueue();
    ~cEventQueue() override;

    struct Delayed {
        bool live;
        int id;
        void* data;
        int param;
        float delay;
        float elapsed;
        int countdown;
        int owner;
        const void* poster;
    };
    struct Dispatched {
        int id;
        void* data;
        int param;
    };

    void Dispatch(int eventId, void* data, int param);
    void AppendDelayed(int eventId, void* data, int param, float delay, int countdown,
                       const void* poster = nullptr);
    void Fire(std::size_t index);

    std::vector<Delayed> m_delayed;
    std::vector<Dispatched> m_frameLog;
    std::vector<EventListener> m_listeners;
    cTimer m_timer;
    bool m_inUpdate = false;
    unsigned long long m_postCount = 0;
};

// Cancel helpers; each acts only when passes is at least 1 (one pass marks every match).
void CancelEventsById(int eventId, int passes);
void CancelEventsInRange(int first, int last, int passes);
void CancelEvents(int eventId, void* data, int param, int passes);
// Every pending callback of every CallbackTarget.
void CancelCallbackEvents();

// Keyboard events reuse the id: a typed character is posted with the UTF-16 unit as id and
// EVT_KEY_CHAR as parameter, a released key with the key code as id and EVT_KEY_UP. A
// character can therefore carry the id of an event that normally has a payload.
constexpr bool IsKeyboardEvent(int param)
{
    return param == EVT_KEY_CHAR || param == EVT_KEY_UP;
}

// The one way handlers read event data: null for keyboard events (whatever their id) and for
// events posted without data, so a typed character never reaches a payload reader.
template <class T>
T* EventPayload(void* data, int param)
{
    return IsKeyboardEvent(param) ? nullptr : static_cast<T*>(data);
}
