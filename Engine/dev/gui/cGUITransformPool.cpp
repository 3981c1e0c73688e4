/*
 * Hands out tween objects from single-object memory blocks that are kept and reused. Reserve and
 * Make add blocks through AddBlock, Make builds an object in a free one, and Recycle destroys the
 * object and returns its block to the list. Only the live count is atomic; the free list has no
 * lock, so its users must take turns.
 */
#include "Engine/dev/gui/cGUITransformPool.h"

#include "Engine/dev/gui/cGUITransform.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace {
std::atomic<int> g_liveComponents {0};
}

cGUITransformPool& cGUITransformPool::Instance()
{
    // Never destroyed: a GUI manager let go at exit may still hand its objects back.
    static cGUITransformPool* pool = new cGUITransformPool();
    return *pool;
}

void cGUITransformPool::ComponentMade()
{
    g_liveComponents.fetch_add(1, std::memory_order_relaxed);
}

void cGUITransformPool::ComponentGone()
{
    g_liveComponents.fetch_sub(1, std::memory_order_relaxed);
}

int cGUITransformPool::GetLiveComponents()
{
    return g_liveComponents.load(std::memory_order_relaxed);
}

void cGUITransformPool::PrepareForComponents()
{
    Reserve(static_cast<size_t>(std::max(0, GetLiveComponents())));
}

void cGUITransformPool::AddBlock()
{
    // Room for every block to come back, so Recycle never allocates.
    if (m_free.capacity() < m_blocks + 1)
        m_free.reserve(std::max<size_t>(m_blocks + 1, m_free.capacity() * 2));
    m_free.push_back(::operator new(sizeof(cGUITransform)));
    // Counts blocks in use as well as free ones, so Reserve sets a total, not a number of spare
    // blocks.
    ++m_blocks;
}

void cGUITransformPool::Reserve(size_t count)
{
    while (m_blocks < count)
        AddBlock();
}

cGUITransform* cGUITransformPool::Make()
{
    if (m_free.empty())
        AddBlock();
    void* block = m_free.back();
    m_free.pop_back();
    return new (block) cGUITransform();
}

void cGUITransformPool::Recycle(cGUITransform* transform)
{
    if (!transform)
        return;
    // Only the destructor runs; a plain delete would also free the block.
    transform->~cGUITransform();
    m_free.push_back(transform);
}
