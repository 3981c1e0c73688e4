/*
 * Builds a batch of floating particles from one shared set of ranges and looks. The setters and
 * the id record come first, then Allocate, then SpawnAll, which configures only the particles that
 * exist at that moment.
 */
#include "Engine/dev/vfx/cFloatingParticleArray.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"

void cFloatingParticleArray::Allocate(int count)
{
    // Clearing first makes every element a new default one; resize alone would keep the old
    // particles. Pointers handed out by GetParticle do not survive this.
    m_particles.clear();
    m_count = count > 0 ? count : 0;
    m_particles.resize(static_cast<size_t>(m_count));
}

cVFXFloatingParticle* cFloatingParticleArray::GetParticle(int index)
{
    return index >= 0 && index < m_count ? &m_particles[static_cast<size_t>(index)] : nullptr;
}

void cFloatingParticleArray::SpawnAll()
{
    if (!m_ids) {
        ReportErrorLine("cFloatingParticleArray", __LINE__);
        return;
    }
    cTexture* texture = FindTexture(m_texturePath.c_str());
    for (cVFXFloatingParticle& p : m_particles) {
        // With nextId at 40, three particles take 40, 41 and 42 and leave 43 for the next user of
        // the record.
        p.SetDefaults()
            .SetGroup(m_ids->groupId)
            .SetWindowCount(1)
            .SetIds(m_ids->nextId++, -1)
            .SetLayer(m_ids->layer);
        p.CreateWindows(texture, m_additive);
        p.SetAlpha(m_alpha).SetWobble(m_wobble).SetColour(m_red, m_green, m_blue);
        const int x = randomInt(m_xRange[0], m_xRange[1]);
        const int y = randomInt(m_yRange[0], m_yRange[1]);
        const Vec2 spawn = pixelToWorld(x, y);
        // One draw serves as start and end scale, so particles differ in size but none changes its
        // scale in flight.
        const float scale = randomFloat(m_scaleRange[0], m_scaleRange[1]);
        p.SetSpawnPoint(spawn.x, spawn.y)
            .SetDirection(m_ids->direction)
            .SetStartScale(scale)
            .SetEndScale(scale)
            .SetFlightDuration(randomFloat(m_durationRange[0], m_durationRange[1]));
    }
}
