/*
 * Delays the release of resources that something may still draw. Retire puts a resource on the
 * waiting list while users are set; Settle asks the users what is in use, puts back what is used
 * or held and releases the rest. Hold and Drop keep a count per resource, and the changed flag
 * spares a settle that could find nothing new. All of it shares one state whose lists have no
 * lock: only the flag is made for use from several threads.
 */
#include "Engine/dev/gfx/cRetiredResources.h"

#include "Engine/dev/gfx/resourceManager.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

namespace {

struct sRetired {
    std::vector<iResource*> waiting;
    std::vector<iResource*> work;
    std::vector<const iResource*> inUse;
    std::vector<std::pair<const iResource*, int>> holds;
    iResourceUsers* users = nullptr;
    std::thread::id usersThread;
    // Groups may change on another thread than the one that settles.
    std::atomic<bool> changed = false;
    bool settling = false;
};

sRetired& State()
{
    static sRetired state;
    return state;
}

// The list must be sorted by address first, as Settle does after collecting.
bool Contains(const std::vector<const iResource*>& sorted, const iResource* resource)
{
    return std::binary_search(sorted.begin(), sorted.end(), resource);
}

void ReleaseEverythingWaiting()
{
    sRetired& state = State();
    // A destructor may retire another resource: it is released on the next turn.
    while (!state.waiting.empty() && resourceManager::Exists()) {
        state.work.swap(state.waiting);
        for (iResource* resource : state.work)
            resourceManager::Instance().Release(resource);
        state.work.clear();
    }
}

} // namespace

void cRetiredResources::Retire(iResource* resource)
{
    if (!resource || !resourceManager::Exists())
        return;
    resourceManager& rm = resourceManager::Instance();
    sRetired& state = State();
    if (!state.users) {
        rm.Release(resource);
        return;
    }
    // A resource listed twice would be released twice, and one the manager does not have must not
    // be released at all.
    if (rm.Contains(resource) && !IsWaiting(resource)) {
        state.waiting.push_back(resource);
        state.changed = true;
    }
}

void cRetiredResources::Settle()
{
    sRetired& state = State();
    // The settling flag stops a Settle called from within a release, which would swap the lists
    // while the loop below is walking one of them.
    if (state.waiting.empty() || !state.changed || state.settling || !state.users ||
        std::this_thread::get_id() != state.usersThread || !resourceManager::Exists())
        return;
    // The changed flag is still set here, so the next call tries again.
    if (!state.users->CanReleaseNow())
        return;
    state.settling = true;
    // Cleared before the users are asked: a change reported by another thread during the work then
    // stays noted for the next settle.
    state.changed = false;
    state.inUse.clear();
    state.users->CollectInUse(state.inUse);
    std::sort(state.inUse.begin(), state.inUse.end());
    // A destructor may retire or hold another resource: that one waits for the next settle.
    state.work.swap(state.waiting);
    for (iResource* resource : state.work) {
        // What is put back is not looked at again until something sets the changed flag, such as a
        // last Drop or MarkChanged.
        if (Contains(state.inUse, resource) || GetHoldCount(resource) > 0)
            state.waiting.push_back(resource);
        else
            resourceManager::Instance().Release(resource);
    }
    state.work.clear();
    state.inUse.clear();
    state.settling = false;
}

void cRetiredResources::MarkChanged()
{
    State().changed = true;
}

void cRetiredResources::SetUsers(iResourceUsers* users)
{
    sRetired& state = State();
    state.users = users;
    // The thread that calls this becomes the one on which Settle works.
    state.usersThread = std::this_thread::get_id();
    state.changed = true;
    // The users are already null at this point, so a resource retired by a destructor during this
    // release goes at once.
    if (!users)
        ReleaseEverythingWaiting();
}

void cRetiredResources::Hold(const iResource* resource)
{
    if (!resource)
        return;
    auto& holds = State().holds;
    for (auto& [held, count] : holds)
        if (held == resource) {
            ++count;
            return;
        }
    holds.emplace_back(resource, 1);
}

void cRetiredResources::Drop(const iResource* resource)
{
    auto& holds = State().holds;
    for (auto it = holds.begin(); it != holds.end(); ++it)
        if (it->first == resource) {
            // With two holds the first Drop leaves 1 and changes nothing else; the second erases
            // the entry and lets the next settle release the resource. Dropping null or a resource
            // without a hold has no effect.
            if (--it->second <= 0) {
                holds.erase(it);
                State().changed = true;
            }
            return;
        }
}

int cRetiredResources::GetHoldCount(const iResource* resource)
{
    for (const auto& [held, count] : State().holds)
        if (held == resource)
            return count;
    return 0;
}

bool cRetiredResources::IsWaiting(const iResource* resource)
{
    const std::vector<iResource*>& waiting = State().waiting;
    return resource && std::find(waiting.begin(), waiting.end(), resource) != waiting.end();
}

std::size_t cRetiredResources::GetWaitingCount()
{
    return State().waiting.size();
}

// The work list is left alone, so a call made during a settle does not disturb its loop.
void cRetiredResources::Forget(const iResource* resource)
{
    // Its address may come back as a new resource's.
    std::erase(State().waiting, resource);
    std::erase_if(State().holds, [resource](const auto& hold) { return hold.first == resource; });
}

void cRetiredResources::ForgetAll()
{
    State().waiting.clear();
    State().holds.clear();
}
