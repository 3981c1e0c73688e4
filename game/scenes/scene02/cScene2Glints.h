#pragma once
#include "Engine/dev/vfx/cVFXFloatingParticle.h"

class cTexture;
class iGUIComponent;

// The glints on the river: 45 invisible carriers drift from the right edge to the left along
// rows of the water (the lower the row, the faster), and each visible glint follows its carrier
// with a small wave and flashes briefly once per period. Glint i's periods grow with 45 / i, so
// the first glint, whose periods are infinite, stays dark and still. Made for one visit.
class cScene2Glints {
public:
    static constexpr int kCount = 45;
    static constexpr int kFirstCarrier = 116;
    static constexpr int kFirstGlint = 1117;

    // Carrier i and glint i in pairs, in the group's drawing order.
    void Build(int groupId, cTexture* glint);
    // t: the scene clock.
    void Update(float t);

    cVFXFloatingParticle& GetCarrier(int i) { return m_carriers[i]; }
    iGUIComponent* GetGlint(int i) const { return m_glints[i]; }
    // The flash period of glint i (i > 0), seconds.
    static float FlashPeriod(int i);
    static float WavePeriod(int i);

private:
    cVFXFloatingParticle m_carriers[kCount];
    iGUIComponent* m_glints[kCount] = {};
};
