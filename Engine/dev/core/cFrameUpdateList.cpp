/*
 * Holds one process-wide list, built at the first Instance call, and steps its objects; a flag set
 * by its destructor tells late callers to stay away.
 */
#include "Engine/dev/core/cFrameUpdateList.h"

namespace {
// A plain bool has no destructor, so it stays readable after the list is destroyed.
bool g_frameUpdateListGone = false;
}

cFrameUpdateList& cFrameUpdateList::Instance()
{
    static cFrameUpdateList list;
    return list;
}

bool cFrameUpdateList::IsAlive()
{
    return !g_frameUpdateListGone;
}

cFrameUpdateList::cFrameUpdateList()
{
    m_objects.Reserve(8);
}

cFrameUpdateList::~cFrameUpdateList()
{
    g_frameUpdateListGone = true;
}

void cFrameUpdateList::Add(iFrameUpdatable* object)
{
    if (object && !m_objects.Contains(object))
        m_objects.Append(object);
}

void cFrameUpdateList::Remove(iFrameUpdatable* object)
{
    m_objects.Remove(object);
}

void cFrameUpdateList::UpdateAll()
{
    m_objects.ForEachPresent([](iFrameUpdatable* object) { object->Update(); });
}
