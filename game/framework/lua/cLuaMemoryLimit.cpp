#include "game/framework/lua/cLuaMemoryLimit.h"
#include "game/framework/lua/cLuaInstructionBudget.h"

#include <algorithm>
#include <cstdlib>

namespace {

// What all states hold beyond their own part (scripts run on the main thread only), and the
// most they held.
size_t g_shared = 0;
size_t g_sharedPeak = 0;
// What all states hold, their own parts too, and the most they held.
size_t g_all = 0;
size_t g_allPeak = 0;

} // namespace

cLuaMemoryLimit::~cLuaMemoryLimit()
{
    SetInUse(0);
}

void* cLuaMemoryLimit::Allocate(void* self, void* block, size_t oldSize, size_t newSize)
{
    auto* limit = static_cast<cLuaMemoryLimit*>(self);
    // Without a block, oldSize is the kind of object Lua is making, not a size.
    const size_t old = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        limit->SetInUse(limit->m_inUse - old);
        return nullptr;
    }
    // Lua expects a block never to fail to shrink.
    const bool grows = newSize > old;
    if (grows && limit->m_runs > 0) {
        if (newSize > kBytes || limit->m_inUse - old > kBytes - newSize) {
            limit->m_refused = eRefused::kState;
            return nullptr;
        }
        // Within kBytes: no sum below can overflow.
        const size_t before = Shared(limit->m_inUse);
        const size_t after = Shared(limit->m_inUse - old + newSize);
        if (after > before && g_shared - before + after > kSceneBytes) {
            limit->m_refused = eRefused::kScene;
            return nullptr;
        }
    }
    void* moved = std::realloc(block, newSize);
    if (!moved)
        return nullptr;
    limit->SetInUse(limit->m_inUse - old + newSize);
    if (grows && limit->m_budget)
        limit->m_budget->CountAllocation(newSize);
    return moved;
}

void cLuaMemoryLimit::SetInUse(size_t inUse)
{
    g_shared = g_shared - Shared(m_inUse) + Shared(inUse);
    g_sharedPeak = std::max(g_sharedPeak, g_shared);
    g_all = g_all - m_inUse + inUse;
    g_allPeak = std::max(g_allPeak, g_all);
    m_inUse = inUse;
}

void cLuaMemoryLimit::BeginRun()
{
    if (m_runs++ == 0)
        m_refused = eRefused::kNone;
}

void cLuaMemoryLimit::EndRun()
{
    if (m_runs > 0)
        --m_runs;
}

std::string cLuaMemoryLimit::RefusalNote() const
{
    switch (m_refused) {
    case eRefused::kState: return " (the script's limit is " + std::to_string(kBytes) + " bytes)";
    case eRefused::kScene:
        return " (the scene's scripts' limit is " + std::to_string(kSceneBytes) + " bytes together beyond " +
               std::to_string(kOwnBytes) + " each)";
    case eRefused::kNone: break;
    }
    return {};
}

size_t cLuaMemoryLimit::SharedInUse()
{
    return g_shared;
}

size_t cLuaMemoryLimit::SharedPeak()
{
    return g_sharedPeak;
}

void cLuaMemoryLimit::ResetSharedPeak()
{
    g_sharedPeak = g_shared;
    g_allPeak = g_all;
}

size_t cLuaMemoryLimit::AllInUse()
{
    return g_all;
}

size_t cLuaMemoryLimit::AllPeak()
{
    return g_allPeak;
}
