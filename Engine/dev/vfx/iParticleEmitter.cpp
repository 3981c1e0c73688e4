/*
 * Turns a per-update list of particle indices into queued sprite quads. Update works out the step,
 * runs down the start delay and then calls Emit; derived emitters fill the render list, and Render
 * writes one preallocated quad for each entry it can draw, queues it and empties the list. All
 * emitters read one shared frame step; while that is negative, each one times itself on the
 * platform counter.
 */
#include "Engine/dev/vfx/iParticleEmitter.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gfx/cTexture.h"
#include "platform/os/Clock.h"

#include <new>

namespace {

constexpr const char* kSource = "iParticleEmitter";
constexpr int kLineNoRecords = 32;

// Below zero: no frame loop has said anything yet.
float& FrameStepSlot()
{
    static float step = -1.0f;
    return step;
}

} // namespace

iParticleEmitter::iParticleEmitter()
    : m_lastCounter(plat::ClockCounter())
{
    m_renderList.reserve(64);
}

void iParticleEmitter::SetFrameStep(float seconds)
{
    FrameStepSlot() = seconds < 0.0f ? 0.0f : seconds;
}

void iParticleEmitter::ClearFrameStep()
{
    FrameStepSlot() = -1.0f;
}

float iParticleEmitter::FrameStep() const
{
    const float step = FrameStepSlot();
    // A given step of 0 counts as a real step, so only the negative marker selects the emitter's
    // own timing.
    return step >= 0.0f ? step : m_ownStep;
}

void iParticleEmitter::SetMaxParticles(int count)
{
    if (count <= 0)
        return;
    // The old records are freed before the new ones are allocated, so both sets never take up
    // memory together.
    m_quads.clear();
    m_quads.shrink_to_fit();
    m_maxParticles = count;
    try {
        m_quads.resize(static_cast<size_t>(count));
        m_renderList.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        m_quads.clear();
        ReportErrorLine(kSource, kLineNoRecords);
    }
}

void iParticleEmitter::Stop()
{
    m_started = false;
    m_startDelay = 2;
}

void iParticleEmitter::Update()
{
    if (FrameStepSlot() < 0.0f) {
        const int64_t now = plat::ClockCounter();
        const int64_t frequency = plat::ClockFrequency();
        // Integer subtraction and a double division keep the small difference exact enough; large
        // counter values turned into float first would lose it.
        m_ownStep = frequency > 0 ? static_cast<float>(static_cast<double>(now - m_lastCounter) / frequency) : 0.0f;
        m_lastCounter = now;
    }
    if (!m_started)
        return;
    // With the delay at 2, the first two started updates only count down and the third emits.
    if (m_startDelay < 1)
        Emit();
    else
        --m_startDelay;
}

void iParticleEmitter::SetRenderStates(int addressMode, int srcBlend, int destBlend, int colourOp, int colourArg1,
                                       int colourArg2)
{
    (void)addressMode, (void)colourOp, (void)colourArg1, (void)colourArg2;
    m_srcBlend = srcBlend;
    m_destBlend = destBlend;
}

void iParticleEmitter::Render()
{
    if (m_renderList.empty() || m_quads.empty())
        return;
    size_t next = 0;
    for (int index : m_renderList) {
        // Entries beyond the available records are dropped. An index without draw data uses up no
        // record, since next only advances after that check.
        if (next >= m_quads.size())
            break;
        const sParticleDraw* d = GetParticleDraw(index);
        if (!d)
            continue;
        cSpriteQuad& q = m_quads[next++];
        q.layer = m_base.layer;
        q.texture = d->texture;
        q.left = d->x - d->width / 2.0f;
        q.top = d->y + d->height / 2.0f;
        q.right = d->x + d->width / 2.0f;
        q.bottom = d->y - d->height / 2.0f;
        q.colour = d->colour;
        q.srcBlend = m_srcBlend;
        q.destBlend = m_destBlend;
        q.filter = m_filter;
        q.colourOp = d->texture && d->texture->GetD3DTexture() != 0 ? 4 : 3;
        QueueRecord(&q);
    }
    m_renderList.clear();
}
