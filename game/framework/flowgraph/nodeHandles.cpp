/*
 * Keeps one process-wide table from handle numbers to nodes. It does not own them, so a handle
 * must be released before its node dies, or lookups would return a dangling pointer.
 */
#include "game/framework/flowgraph/nodeHandles.h"

#include <unordered_map>

namespace {

struct HandleRegistry {
    std::unordered_map<int, INode*> nodes;
    int next = 1;
};

HandleRegistry& Registry()
{
    static HandleRegistry registry;
    return registry;
}

} // namespace

int RegisterNodeHandle(INode* node)
{
    HandleRegistry& registry = Registry();
    // Handles are not reused soon, so a stale number from an earlier node finds nothing.
    for (;;) {
        int handle = registry.next;
        // Starting again at 1 avoids signed overflow and keeps 0 free for "no node".
        registry.next = registry.next == 0x7FFFFFFF ? 1 : registry.next + 1;
        // emplace refuses a number still in use, and the loop tries the next.
        if (registry.nodes.emplace(handle, node).second)
            return handle;
    }
}

void ReleaseNodeHandle(int handle)
{
    Registry().nodes.erase(handle);
}

INode* FindNodeByHandle(int handle)
{
    if (handle == 0)
        return nullptr;
    HandleRegistry& registry = Registry();
    auto found = registry.nodes.find(handle);
    return found == registry.nodes.end() ? nullptr : found->second;
}
