/*
 * Fills, launches and stops three particle sets that draw their window ids from one shared target.
 * The sets are given the target's address, so SetSpawnTarget changes it for all three at once. A
 * visit sets the target, fills the sets and then spawns them; from there the particles relaunch
 * themselves until CancelRelaunches.
 */
#include "game/scenekit/FloatingParticleSets.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "game/scenekit/sceneUtils.h"

FloatingParticleSets::FloatingParticleSets()
{
    // The sets point into this very object, so a copied record would have sets that use the other
    // record's target.
    for (cFloatingParticleArray& set : m_sets)
        set.SetIdRecord(&m_target);
}

void FloatingParticleSets::SetSpawnTarget(int groupId, int firstId, int layer, float direction)
{
    m_target = {groupId, firstId, layer, direction};
}

void FloatingParticleSets::InitSnowfall() { InitSnowfall(SnowfallSetTable); }

void FloatingParticleSets::InitSnowfall(std::span<const sSnowfallSet, 3> rows)
{
    for (int i = 0; i < 3; ++i) {
        cFloatingParticleArray& set = m_sets[i];
        const sSnowfallSet& row = rows[i];
        // The particles of the last fill go first, with their pending relaunches.
        set.Allocate(0);
        set.Allocate(row.count);
        set.SetColour(255, 255, 255);
        set.SetIdRecord(&m_target);
        set.SetAdditive(row.additive);
        set.SetXRange(row.xMin, row.xMax);
        // Equal bounds start every particle on the single line y = -10, just above the picture.
        set.SetYRange(-10, -10);
        set.SetScaleRange(row.scaleMin, row.scaleMax);
        set.SetDurationRange(row.timeMin, row.timeMax);
        set.SetAlpha(row.alpha);
        set.SetWobble(row.wobble);
        set.SetTexturePath(row.texture);
    }
}

void FloatingParticleSets::SpawnAndLaunch(int set)
{
    // An index outside 0 to 2 is ignored here, whereas Set clamps it. The leading :: is needed
    // because the member of the same name would otherwise hide the free function.
    if (set >= 0 && set < 3)
        ::SpawnAndLaunch(m_sets[set]);
}

void FloatingParticleSets::CancelRelaunches()
{
    // The relaunches wait in the event queue, so once the queue is gone there is nothing left to
    // cancel.
    if (!cEventQueue::IsAlive())
        return;
    for (cFloatingParticleArray& set : m_sets)
        for (int i = 0; i < set.GetCount(); ++i)
            if (cVFXFloatingParticle* particle = set.GetParticle(i))
                particle->CancelAllCallbacks();
}

int FloatingParticleSets::GetParticleCount() const
{
    int n = 0;
    for (const cFloatingParticleArray& set : m_sets)
        n += set.GetCount();
    return n;
}

void SwayWindows(FloatingParticleSets& sets, float t)
{
    SwayWindows(sets.Set(0), t);
}

void ResetFloatingParticleSets(FloatingParticleSets& sets)
{
    // A second reset in one visit would otherwise run two relaunch loops per particle.
    sets.CancelRelaunches();
    cFloatingParticleArray* all[3] = {&sets.Set(0), &sets.Set(1), &sets.Set(2)};
    ResetFloatingParticleSets(all);
}
