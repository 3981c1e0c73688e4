#include "Engine/dev/core/CallbackTarget.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"

#include <unordered_set>

namespace {

bool g_targetsGone = false;

// Every live target, so the dispatcher never calls through a stale or foreign pointer.
struct LiveTargets {
    LiveTargets() { set.reserve(256); }
    ~LiveTargets() { g_targetsGone = true; }
    std::unordered_set<const void*> set;
};

LiveTargets& Targets()
{
    static LiveTargets targets;
    return targets;
}

const void* Key(const CallbackTarget* target)
{
    return static_cast<const void*>(target);
}

// The cartridge on whose behalf the callback was asked for: the target is one of its objects.
iFrameworkCartridge* AskingCartridge()
{
    const int owner = cEventQueue::CurrentOwner();
    if (owner == 0 || !cCartridgeManager::IsAlive())
        return nullptr;
    return cCartridgeManager::Instance().Find(owner);
}

} // namespace

CallbackTarget::CallbackTarget()
{
    // Builds the queue (and with it the dispatcher) before the first callback can be asked for.
    cEventQueue::Instance();
    Targets().set.insert(Key(this));
}

CallbackTarget::CallbackTarget(const CallbackTarget&)
    : CallbackTarget()
{
}

CallbackTarget::~CallbackTarget()
{
    if (!g_targetsGone)
        Targets().set.erase(Key(this));
    if (cEventQueue::IsAlive())
        CancelAllCallbacks();
}

void CallbackTarget::Schedule(int param, float delaySeconds)
{
    cEventQueue::Instance().Post(EVT_CALLBACK, this, param, delaySeconds);
}

void CallbackTarget::CancelCallback(int param)
{
    cEventQueue::Instance().CancelPendingMatching(EVT_CALLBACK, this, param);
}

void CallbackTarget::CancelAllCallbacks()
{
    cEventQueue::Instance().CancelPendingWithData(EVT_CALLBACK, this);
}

bool CallbackTarget::IsLive(const void* target)
{
    return target && !g_targetsGone && Targets().set.count(target) != 0;
}

void CallbackDispatcher(int eventId, void* data, int param)
{
    if (eventId != EVT_CALLBACK)
        return;
    auto* target = EventPayload<CallbackTarget>(data, param);
    if (!CallbackTarget::IsLive(target))
        return;
    // A removal of that cartridge from inside the callback waits for the callback to return.
    const cCartridgeManager::CallScope call(AskingCartridge());
    target->OnCallback(param);
}
