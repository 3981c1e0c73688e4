#include "game/framework/lua/cLuaMemoryLimit.h"
#include "game/framework/lua/cLuaInstructionBudget.h"

#include <cstdlib>

void* cLuaMemoryLimit::Allocate(void* self, void* block, size_t oldSize, size_t newSize)
{
    auto* limit = static_cast<cLuaMemoryLimit*>(self);
    // Without a block, oldSize is the kind of object Lua is making, not a size.
    const size_t old = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        limit->m_inUse -= old;
        return nullptr;
    }
    // Lua expects a block never to fail to shrink.
    const bool grows = newSize > old;
    if (grows && limit->m_runs > 0 && (newSize > kBytes || limit->m_inUse - old > kBytes - newSize)) {
        limit->m_refused = true;
        return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (!moved)
        return nullptr;
    limit->m_inUse = limit->m_inUse - old + newSize;
    if (grows && limit->m_budget)
        limit->m_budget->CountAllocation(newSize);
    return moved;
}

void cLuaMemoryLimit::BeginRun()
{
    if (m_runs++ == 0)
        m_refused = false;
}

void cLuaMemoryLimit::EndRun()
{
    if (m_runs > 0)
        --m_runs;
}
