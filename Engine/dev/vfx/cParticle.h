#pragma once
#include <cstdint>

class cTexture;

// What a particle hands to the draw: the centre and size of its quad, its picture and colour.
struct sParticleDraw {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.1f;
    float height = 0.1f;
    cTexture* texture = nullptr;
    uint32_t colour = 0xFFFFFFFF; // ARGB
};

// One live particle of an emitter. Plain data: the emitters keep them in reused arrays.
class cParticle {
public:
    sParticleDraw draw;
    float lifetime = 1.0f;      // seconds
    float age = 0.0f;           // seconds; 0 until the first aging step
    float endSize = 0.01f;
    float startSize = 0.01f;
    float alphaFactor = 1.0f;
    float vx = 0.0f;            // world units per second
    float vy = 0.0f;
    // The birth point: absolute in world space, relative to the emission centre otherwise.
    float px = 0.0f;
    float py = 0.0f;
    // Index into the curve list of a Bezier emitter; -1 for none.
    int curve = -1;
    // A head start added at the next aging step.
    float pendingAge = 0.0f;
};
