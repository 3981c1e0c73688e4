#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "game/framework/sceneobjects/iSceneObject.h"

// The five values of EVT_EARTHQUAKE's data.
struct sEarthQuakeParams {
    float duration = 1.0f;
    float amplitude = 1.0f;
    float frequency = 1.0f;
    int firstLayer = 0;
    int lastLayer = 1;
};

// Posts EVT_EARTHQUAKE at once; every earthquake object of the scene starts shaking the render
// layers firstLayer..lastLayer. Scene code of old calls the last two "group" and "layer", yet
// every caller passes layer numbers: scenes 17 and 27 pass (1, 2) once their close-up is on
// layer 2, scene 47 passes (0, 1).
void StartEarthQuake(float duration, float amplitude, float frequency, int firstLayer, int lastLayer);

// Shakes a range of render layers: the offset swells to the amplitude at mid-time and falls
// back to zero, where the layers are put back in place.
class cSOEarthQuake : public iSceneObject {
public:
    cSOEarthQuake() = default;

    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;

    bool IsActive() const { return m_active; }
    const sEarthQuakeParams& GetParams() const { return m_params; }
    // The offset given to the layers by the last update (world units).
    Vec2 GetOffset() const { return m_offset; }

private:
    void ApplyOffset(Vec2 offset);

    bool m_active = false;
    sEarthQuakeParams m_params;
    cTimer m_timer;
    Vec2 m_offset{0.0f, 0.0f};
};
