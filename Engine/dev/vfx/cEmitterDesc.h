#pragma once
#include "Engine/dev/core/vectors.h"

class cTexture;
class iGUIComponent;

// A polygon emitter described as data, as scenes keep them in tables: Create builds it with
// CreatePolygonEmitter, GetEmitter finds it again, Start starts it.
struct cEmitterDesc {
    int groupId = -1;
    int layer = 0;
    int id = 0;
    const Vec2* points = nullptr; // logical pixels, kept by the owner
    int pointCount = 0;
    cTexture* texture = nullptr;
    float lifetimeMin = 0.0f, lifetimeMax = 0.0f;
    float startSizeMin = 0.0f, startSizeMax = 0.0f;
    float endSizeMin = 0.0f, endSizeMax = 0.0f;
    float velocityXMin = 0.0f, velocityXMax = 0.0f;
    float velocityYMin = 0.0f, velocityYMax = 0.0f;
    float fadeIn = 0.0f, fadeOut = 0.0f;
    float burstInterval = 0.0f;
    int rate = 0;
    int burstCount = 0;
    int extraDraws = 0;
    float redMin = 255.0f, redMax = 255.0f;
    float greenMin = 255.0f, greenMax = 255.0f;
    float blueMin = 255.0f, blueMax = 255.0f;
    int maxParticles = 0;

    void Create() const;
    // The component of the group with the id (the group's fallback when the id is missing);
    // null without the group.
    iGUIComponent* GetEmitter() const;
    void Start() const;
};
