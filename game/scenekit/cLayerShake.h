#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"

class cSpriteRenderEngine;

// A camera shake of a layer range held at a zoom about a rest offset: it starts part-way
// into a sine swell (the stronger, the later) and jitters the offset by the swell's height in
// a random diagonal every frame; at its end the layers rest at the offset, still zoomed.
// Scene 19's explosion keeps one (the record also known as cScene19Params).
class cLayerShake {
public:
    struct sParams {
        Vec2 rest{-0.105f, -0.08f};
        float zoom = 0.51f;
        float strength = 0.9f;
        float baseDuration = 3.0f;
        float amplitude = 0.007f;
        int firstLayer = 11000;
        int lastLayer = 11000;
    };

    cLayerShake() = default;
    explicit cLayerShake(const sParams& params) : m_params(params) {}

    // Restarts the shake: the strength clamped to [0, 1], the duration stretched by it and
    // the clock set half the strength into it.
    void Start();
    // One frame: nothing while inactive; otherwise the clock steps and the layers move.
    void Update(cSpriteRenderEngine* batch);
    // Stops without touching the layers (leaving puts them back).
    void Deactivate() { m_active = false; }

    bool IsActive() const { return m_active; }
    float GetDuration() const { return m_duration; }
    float GetElapsed() const { return m_timer.GetElapsed(); }
    const sParams& GetParams() const { return m_params; }

private:
    sParams m_params;
    float m_duration = 0.0f;
    cTimer m_timer;
    bool m_active = false;
};
