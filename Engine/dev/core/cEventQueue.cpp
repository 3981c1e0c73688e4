/*
 * Sends undelayed events straight to the listeners and keeps the others as records that Update
 * ages and fires through the same Dispatch. Dispatch also fills the frame log, which PostUnique,
 * Repost and the error dump read. Cancelling only clears a record's live flag; the purge at the
 * end of Update takes the record out. The current owner is stored in each new record and set again
 * while that record fires.
 */
#include "Engine/dev/core/cEventQueue.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cFrameUpdateList.h"
#include "Engine/dev/core/cLogger.h"

#include <algorithm>

namespace {

// A plain bool has no destructor, so IsAlive can still read it after the static queue is gone.
bool g_eventQueueGone = false;
int g_eventOwner = 0;

// Frame-count records wait "forever" in seconds; only their countdown fires them.
constexpr float kFrameDelaySeconds = 1000000.0f;

} // namespace

cEventQueue& cEventQueue::Instance()
{
    static cEventQueue queue;
    return queue;
}

bool cEventQueue::IsAlive()
{
    return !g_eventQueueGone;
}

cEventQueue::cEventQueue()
{
    // Room for a busy frame, so steady frames do not allocate.
    m_delayed.reserve(256);
    m_frameLog.reserve(64);
    m_listeners.reserve(4);
    // The callback dispatcher always listens first: callbacks reach their targets before the
    // framework hands the event to the cartridges.
    m_listeners.push_back(&CallbackDispatcher);
    cFrameUpdateList::Instance().Add(this);
    SetLastFrameEventDump(&cEventQueue::DumpLastFrameLog);
}

cEventQueue::~cEventQueue()
{
    // Unhooked first, so an error reported from here on does not dump a log that is being torn
    // down.
    SetLastFrameEventDump(nullptr);
    if (cFrameUpdateList::IsAlive())
        cFrameUpdateList::Instance().Remove(this);
    m_delayed.clear();
    m_frameLog.clear();
    m_listeners.clear();
    g_eventQueueGone = true;
}

int cEventQueue::CurrentOwner()
{
    return g_eventOwner;
}

// Scopes nest through m_previous: with owner 3 running, a scope for 5 sets 5, and its end brings
// back 3.
cEventQueue::OwnerScope::OwnerScope(int owner) : m_previous(g_eventOwner)
{
    g_eventOwner = owner;
}

cEventQueue::OwnerScope::~OwnerScope()
{
    g_eventOwner = m_previous;
}

void cEventQueue::Reset()
{
    m_delayed.clear();
    m_frameLog.clear();
    m_listeners.clear();
    m_listeners.push_back(&CallbackDispatcher);
    m_timer.Reset();
    g_eventOwner = 0;
    if (cFrameUpdateList::IsAlive())
        cFrameUpdateList::Instance().Add(this);
}

// The event is logged before the listeners run, so a handler that asks WasPostedThisFrame about
// its own event gets true, and an undelayed PostUnique of the same id from inside it is dropped.
void cEventQueue::Dispatch(int eventId, void* data, int param)
{
    ++m_postCount;
    m_frameLog.push_back({eventId, data, param});
    // Walked live: a listener added during a dispatch already hears the rest of it.
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i](eventId, data, param);
}

// A countdown of -1 means the record waits on time alone. The owner is taken here, at posting
// time, because another cartridge may be running when the record fires.
void cEventQueue::AppendDelayed(int eventId, void* data, int param, float delay, int countdown,
                                const void* poster)
{
    ++m_postCount;
    m_delayed.push_back({true, eventId, data, param, delay, 0.0f, countdown, g_eventOwner, poster});
}

void cEventQueue::Post(int eventId, void* data, int param, float delaySeconds)
{
    PostFrom(nullptr, eventId, data, param, delaySeconds);
}

void cEventQueue::PostFrom(const void* poster, int eventId, void* data, int param, float delaySeconds)
{
    if (eventId < 1)
        return;
    // A delay of 0.5 waits in the list, while 0.000005 is under kMinDelay and dispatches now; the
    // poster is then not recorded, as nothing is left to cancel.
    if (delaySeconds >= kMinDelay)
        AppendDelayed(eventId, data, param, delaySeconds, -1, poster);
    else
        Dispatch(eventId, data, param);
}

// Only the frame log is checked, so two calls with a delay of 1 second leave two waiting records.
void cEventQueue::PostUnique(int eventId, void* data, int param, float delaySeconds)
{
    if (eventId < 1)
        return;
    if (delaySeconds < kMinDelay && WasPostedThisFrame(eventId))
        return;
    Post(eventId, data, param, delaySeconds);
}

void cEventQueue::Repost(int eventId, void* data, int param, float delaySeconds)
{
    if (eventId < 1)
        return;
    // Listeners still hear the event again; consuming the old entry only keeps the log from
    // gaining a second one for this post.
    if (delaySeconds < kMinDelay)
        Consume(eventId);
    Post(eventId, data, param, delaySeconds);
}

void cEventQueue::PostDeferred(int eventId, void* data, int param)
{
    if (eventId < 1)
        return;
    // Goes past the kMinDelay test on purpose: a delay of 0 is already reached at the next Update,
    // even when the time step is 0.
    AppendDelayed(eventId, data, param, 0.0f, -1);
}

// With frames = 3 the countdown goes 2, 1, 0 over three Updates and the third one fires it. Posted
// from a delayed event's handler, it starts counting at the next Update.
void cEventQueue::PostAfterFrames(int eventId, void* data, int param, int frames)
{
    if (eventId < 1)
        return;
    if (frames < 1)
        Post(eventId, data, param);
    else
        AppendDelayed(eventId, data, param, kFrameDelaySeconds, frames);
}

// Handlers may cancel while Update walks the list. Marking keeps every index in place, where
// erasing would shift a record past the walk.
void cEventQueue::CancelPending(int eventId)
{
    for (auto& r : m_delayed) {
        if (r.id == eventId)
            r.live = false;
    }
}

void cEventQueue::CancelPendingMatching(int eventId, void* data, int param)
{
    for (auto& r : m_delayed) {
        if (r.id == eventId && r.data == data && r.param == param)
            r.live = false;
    }
}

void cEventQueue::CancelPendingWithData(int eventId, const void* data)
{
    for (auto& r : m_delayed) {
        if (r.id == eventId && r.data == data)
            r.live = false;
    }
}

void cEventQueue::CancelPendingInRange(int first, int last)
{
    // Called with (90, 70), the bounds become 70 and 90; unswapped, no id could pass both tests.
    if (first > last)
        std::swap(first, last);
    for (auto& r : m_delayed) {
        if (r.id >= first && r.id <= last)
            r.live = false;
    }
}

void cEventQueue::CancelScenePrivateRange(int first, int last)
{
    if (first > last)
        std::swap(first, last);
    for (auto& r : m_delayed) {
        if (r.id >= first && r.id <= last && !IsSharedEventInSceneBlocks(r.id))
            r.live = false;
    }
}

void cEventQueue::CancelPendingFrom(const void* poster)
{
    // Records posted without a poster hold null, so a null argument would otherwise cancel all of
    // them.
    if (!poster)
        return;
    for (auto& r : m_delayed) {
        if (r.poster == poster)
            r.live = false;
    }
}

int cEventQueue::CountPendingFrom(const void* poster) const
{
    if (!poster)
        return 0;
    return static_cast<int>(std::count_if(m_delayed.begin(), m_delayed.end(),
                                          [poster](const Delayed& r) { return r.live && r.poster == poster; }));
}

// A record fired earlier in the running Update still counts here until the purge.
bool cEventQueue::IsPending(int eventId) const
{
    return std::any_of(m_delayed.begin(), m_delayed.end(), [eventId](const Delayed& r) { return r.id == eventId; });
}

// The log is not emptied by Update, so "this frame" reaches back to the last ClearFrameLog or
// Reset.
bool cEventQueue::WasPostedThisFrame(int eventId) const
{
    return std::any_of(m_frameLog.begin(), m_frameLog.end(), [eventId](const Dispatched& r) { return r.id == eventId; });
}

// Takes off the oldest entry only; an id logged twice still counts as posted afterwards.
void cEventQueue::Consume(int eventId)
{
    auto it = std::find_if(m_frameLog.begin(), m_frameLog.end(), [eventId](const Dispatched& r) { return r.id == eventId; });
    if (it != m_frameLog.end())
        m_frameLog.erase(it);
}

void cEventQueue::ClearFrameLog()
{
    m_frameLog.clear();
}

void cEventQueue::AddListener(EventListener listener)
{
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

// Works on a copy, since a handler that posts a delayed event may move the storage and leave a
// reference dangling.
void cEventQueue::Fire(std::size_t index)
{
    // Marked before the dispatch, so nothing the handlers do can fire it twice.
    const Delayed record = m_delayed[index];
    m_delayed[index].live = false;
    const OwnerScope owner(record.owner);
    Dispatch(record.id, record.data, record.param);
}

void cEventQueue::Update()
{
    if (m_inUpdate) {
        // A handler of a delayed event ran the frame step again; the outer step finishes it.
        ReportErrorLine("cEventQueue", 214);
        return;
    }
    m_timer.Update();
    const float dt = m_timer.GetDelta();
    if (m_delayed.empty())
        return;

    // The destructor clears the flag on every way out, an exception from a handler included; a
    // flag left set would make each later Update return early.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(m_inUpdate);

    // The records present now are the snapshot: appends go behind it and nothing is removed
    // before the purge below, so walking the first `count` indices visits exactly them.
    // Records are re-read by index after every dispatch because appends may move the storage.
    const std::size_t count = m_delayed.size();
    // The second bound matters when a handler calls Reset, which empties the list in the middle of
    // the walk.
    for (std::size_t i = 0; i < count && i < m_delayed.size(); ++i) {
        if (!m_delayed[i].live)
            continue;
        m_delayed[i].elapsed += dt;
        // With a delay of 0.05 and steps of 0.02, elapsed reads 0.02, 0.04, 0.06, so the third
        // Update fires it.
        if (m_delayed[i].delay <= m_delayed[i].elapsed) {
            Fire(i);
            continue;
        }
        // Testing for 1 or more first leaves the -1 of timed records untouched.
        if (m_delayed[i].countdown >= 1 && --m_delayed[i].countdown == 0)
            Fire(i);
    }
    std::erase_if(m_delayed, [](const Delayed& r) { return !r.live; });
}

void cEventQueue::DumpLastFrameLog()
{
    // Must come before Instance(), which would return the destroyed queue.
    if (g_eventQueueGone)
        return;
    cLogger& log = GetLogger();
    const cLogger::cBlock block(log);
    log.Log("Last frame event log:");
    for (const auto& r : Instance().m_frameLog) {
        log.LogInt("Event id:", r.id);
        log.LogInt("Event extra desc:", r.param);
        // Only null or not is written: the queue does not know the payload's type, and the object
        // may be gone by now.
        log.LogText("Event extra data:", r.data ? "Not NULL" : "NULL");
    }
    log.Log("End event log");
}

void CancelEventsById(int eventId, int passes)
{
    if (passes >= 1)
        cEventQueue::Instance().CancelPending(eventId);
}

void CancelEventsInRange(int first, int last, int passes)
{
    if (passes >= 1)
        cEventQueue::Instance().CancelPendingInRange(first, last);
}

void CancelEvents(int eventId, void* data, int param, int passes)
{
    if (passes >= 1)
        cEventQueue::Instance().CancelPendingMatching(eventId, data, param);
}

void CancelCallbackEvents()
{
    cEventQueue::Instance().CancelPending(EVT_CALLBACK);
}
