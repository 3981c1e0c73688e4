#pragma once
#include "Engine/dev/vfx/cVFXFirefly.h"

#include <memory>
#include <vector>

// Builds a swarm of fireflies around one home point; it owns them, so they fly for as long
// as the swarm lives.
class cVFXFireflySwarm {
public:
    cVFXFireflySwarm() = default;
    cVFXFireflySwarm(const cVFXFireflySwarm&) = delete;
    cVFXFireflySwarm& operator=(const cVFXFireflySwarm&) = delete;

    cVFXFireflySwarm& SetGroup(int groupId);
    // Each firefly takes 14 window ids from here on. Also puts the swarm on layer 0.
    cVFXFireflySwarm& SetFirstId(int id);
    cVFXFireflySwarm& SetLayer(int layer);
    // World units.
    cVFXFireflySwarm& SetPosition(float x, float y);
    // How far the flights reach from home, in logical pixels.
    cVFXFireflySwarm& SetSpread(int pixels);
    cVFXFireflySwarm& SetCount(int count);
    // Replaces the fireflies held with count new ones.
    void Create();

    int GetFireflyCount() const { return static_cast<int>(m_fireflies.size()); }
    cVFXFirefly* GetFirefly(int index) const;
    int GetNextId() const { return m_nextId; }

private:
    int m_groupId = -1;
    int m_nextId = 0;
    int m_layer = 0;
    int m_count = 0;
    Vec2 m_centre;
    int m_spread = 0;
    std::vector<std::unique_ptr<cVFXFirefly>> m_fireflies;
};
