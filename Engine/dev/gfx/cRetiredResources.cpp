#include "Engine/dev/gfx/cRetiredResources.h"

#include "Engine/dev/gfx/resourceManager.h"

#include <algorithm>
#include <vector>

namespace {

struct sRetired {
    std::vector<iResource*> waiting;
    std::vector<iResource*> work;
    bool retiring = false;
};

sRetired& State()
{
    static sRetired state;
    return state;
}

} // namespace

void cRetiredResources::Retire(iResource* resource)
{
    if (!resource || !resourceManager::Exists())
        return;
    resourceManager& rm = resourceManager::Instance();
    sRetired& state = State();
    if (!state.retiring) {
        rm.Release(resource);
        return;
    }
    if (rm.Contains(resource) && !IsWaiting(resource))
        state.waiting.push_back(resource);
}

void cRetiredResources::ReleaseWaiting()
{
    sRetired& state = State();
    if (state.waiting.empty() || !resourceManager::Exists())
        return;
    // A destructor may retire another resource: it waits for the next turn.
    state.work.swap(state.waiting);
    for (iResource* resource : state.work)
        resourceManager::Instance().Release(resource);
    state.work.clear();
}

void cRetiredResources::SetRetiring(bool on)
{
    State().retiring = on;
    if (!on)
        while (!State().waiting.empty() && resourceManager::Exists())
            ReleaseWaiting();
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

void cRetiredResources::Forget(const iResource* resource)
{
    // Its address may come back as a new resource's.
    std::erase(State().waiting, resource);
}

void cRetiredResources::ForgetAll()
{
    State().waiting.clear();
}
