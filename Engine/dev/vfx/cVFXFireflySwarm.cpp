/*
 * Collects the settings for a swarm through chained setters and turns them into fireflies in
 * Create; setters called later leave the existing fireflies as they are.
 */
#include "Engine/dev/vfx/cVFXFireflySwarm.h"

cVFXFireflySwarm& cVFXFireflySwarm::SetGroup(int groupId)
{
    m_groupId = groupId;
    return *this;
}

cVFXFireflySwarm& cVFXFireflySwarm::SetFirstId(int id)
{
    m_nextId = id;
    // SetLayer must therefore come after this call, or its layer is lost.
    m_layer = 0;
    return *this;
}

cVFXFireflySwarm& cVFXFireflySwarm::SetLayer(int layer)
{
    m_layer = layer;
    return *this;
}

cVFXFireflySwarm& cVFXFireflySwarm::SetPosition(float x, float y)
{
    m_centre = {x, y};
    return *this;
}

cVFXFireflySwarm& cVFXFireflySwarm::SetSpread(int pixels)
{
    m_spread = pixels;
    return *this;
}

cVFXFireflySwarm& cVFXFireflySwarm::SetCount(int count)
{
    m_count = count;
    return *this;
}

void cVFXFireflySwarm::Create()
{
    m_fireflies.clear();
    // The constructor advances m_nextId by reference, so a second Create goes on with fresh ids.
    for (int i = 0; i < m_count; ++i)
        m_fireflies.push_back(
            std::make_unique<cVFXFirefly>(m_groupId, m_nextId, m_layer, m_centre.x, m_centre.y, m_spread, i));
}

cVFXFirefly* cVFXFireflySwarm::GetFirefly(int index) const
{
    return index >= 0 && index < GetFireflyCount() ? m_fireflies[static_cast<size_t>(index)].get() : nullptr;
}
