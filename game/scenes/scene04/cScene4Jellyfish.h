#pragma once
#include "Engine/dev/vfx/cVFXRoamingCreature.h"

class cEmitter;
class cTexture;
class iGUIComponent;

// One of the glowing jellyfish that drift through the foggy forest: a roaming creature with a
// pulsing glow window over it, a squeeze and stretch of its picture in step with the glow and
// a trail of sparkles born in world space, so they stay behind as it drifts on.
class cScene4Jellyfish : public cVFXRoamingCreature {
public:
    static constexpr int kFirstWindow = 84;
    static constexpr int kFirstGlow = 185;
    static constexpr int kFirstSparkles = 586;

    // Jellyfish i (0..3) in the group: its window, the sparkle emitter drawn just behind it and
    // the glow window; odd ones roam the left of the clearing, even ones the right.
    void Build(int groupId, int index, cTexture* body, cTexture* sparkle);
    // The whole clearing, once the fog is gone.
    void SetWidePolygon();
    // The per-frame step at time t: glow, squeeze, sparkle trail, then the inherited facing.
    void FaceDirection(float t);
    using cVFXRoamingCreature::FaceDirection;

    cEmitter* GetSparkles() const { return m_sparkles; }
    iGUIComponent* GetGlow() const { return m_glow; }

    // The glow's alpha and the squeeze w of jellyfish i at time t.
    static float GlowAlpha(int index, float t);
    static float Squeeze(int index, float t);

private:
    void BuildSparkles(cTexture* sparkle);

    cEmitter* m_sparkles = nullptr;
    iGUIComponent* m_glow = nullptr;
};
