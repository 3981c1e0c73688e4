#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gfx/cSpriteQuad.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cParticle.h"

#include <cstdint>

#include <vector>

// The base of the particle emitters: a GUI component that draws many small textured quads.
// It owns the draw records (one per drawable particle, so drawing never allocates), the
// started state with its two-update start delay, the blend factors and the filter. Emitters
// rebuild the render list in their Update; Render turns it into queued records and empties it.
//
// Frame step: the frame loop hands its step to SetFrameStep once per logic update; until
// something does, each emitter times its own updates on the bare counter, which the pause
// does not freeze (as the frame timer). That clock is no cTimer: the pause test counts the
// registered timers, and a live emitter must not make a paused game look running.
class iParticleEmitter : public iGUIComponent {
public:
    iParticleEmitter();
    ~iParticleEmitter() override = default;

    void Render() override;
    // When started: Emit, once the start delay has run down.
    void Update() override;
    // Only the source and destination blend factors are kept.
    void SetRenderStates(int addressMode, int srcBlend, int destBlend, int colourOp, int colourArg1,
                         int colourArg2) override;
    void SetFilter(int filter) override { m_filter = filter; }
    iParticleEmitter* AsParticleEmitter() override { return this; }
    virtual void Emit() {}

    // Room for count drawn particles; ignored for count <= 0. Live particles beyond it are not
    // drawn.
    void SetMaxParticles(int count);
    int GetMaxParticles() const { return m_maxParticles; }
    void Start() { m_started = true; }
    // Live particles go on aging and die out; the next Start waits two updates again.
    void Stop();
    bool IsStarted() const { return m_started; }
    int GetFilter() const { return m_filter; }
    int GetSrcBlend() const { return m_srcBlend; }
    int GetDestBlend() const { return m_destBlend; }
    int GetRenderListSize() const { return static_cast<int>(m_renderList.size()); }

    // The frame loop's step in seconds, read by every emitter until changed.
    static void SetFrameStep(float seconds);
    // Back to emitters timing themselves.
    static void ClearFrameStep();

protected:
    // The step of this logic update in seconds.
    float FrameStep() const;
    // The draw data of the particle at index (null when there is none).
    virtual const sParticleDraw* GetParticleDraw(int index) const
    {
        (void)index;
        return nullptr;
    }
    void ClearRenderList() { m_renderList.clear(); }
    // The particle at index is drawn once more this frame.
    void AddToRenderList(int index) { m_renderList.push_back(index); }

private:
    std::vector<cSpriteQuad> m_quads;
    int m_maxParticles = 0;
    bool m_started = false;
    int m_startDelay = 2;
    int m_filter = 1;
    int m_srcBlend = 5;  // source alpha
    int m_destBlend = 2; // one: additive
    // Particle indices, rebuilt every update; a particle may stand in it several times.
    std::vector<int> m_renderList;
    // Counter reading at the previous update and the step since the one before, for an
    // emitter that times itself.
    int64_t m_lastCounter = 0;
    float m_ownStep = 0.0f;
};
