#pragma once
#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/vectors.h"

class cTexture;
class cWindow;

// A bubble that rises from a base point, pops (fades out) near the top and rises again after
// a pause, for as long as it is active. Callback 0 rises, callback 1 pops.
class cVFXBubble : public CallbackTarget {
public:
    cVFXBubble() = default;
    cVFXBubble(const cVFXBubble&) = default;
    cVFXBubble& operator=(const cVFXBubble&) = default;
    ~cVFXBubble() override = default;

    // The base point, world units.
    cVFXBubble& SetPosition(float x, float y);
    // Multiplies the rise time (larger is slower).
    cVFXBubble& SetSpeed(float factor);
    // Logical pixels.
    cVFXBubble& SetRiseDistance(int minPixels, int maxPixels);
    // A hidden window in the group, the texture's size times scale.
    void Init(int groupId, int id, cTexture* texture, float scale);

    // Starts a rise; the first one of a scene passes fresh = false so that bubbles begin at
    // different heights. Returns the rise time, 0 when inactive, -1 when it waits instead.
    float Rise(bool fresh);
    // The running rise finishes; no new one starts.
    void Deactivate() { m_active = false; }
    // Hidden at once, nothing pending.
    void Stop();

    void OnCallback(int param) override;

    cWindow* GetWindow() const { return m_window; }
    bool IsActive() const { return m_active; }
    const Vec2& GetBasePoint() const { return m_base; }

private:
    void Pop();

    Vec2 m_base;
    cWindow* m_window = nullptr;
    bool m_active = true;
    float m_speed = 8.0f;
    int m_riseMin = 60;
    int m_riseMax = 90;
};
