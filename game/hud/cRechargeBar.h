#pragma once
#include "Engine/dev/core/vectors.h"

// The progress drawing that the hint and the skip button share in the bar's corner: the fill
// bar cut to the part already recharged, the particles and the glow at its edge, and the
// overlay. The fill grows from nothing to half its texture's width, starting a quarter in.
class cRechargeBar {
public:
    static constexpr int kHintFill = 1021;
    static constexpr int kSkipFill = 1027;
    static constexpr int kMicroParticles = 1022;
    static constexpr int kSparks = 1023;
    static constexpr int kOverlay = 1024;
    static constexpr int kGlow = 1026;
    static constexpr float kSpanLeft = 0.25f;
    static constexpr float kSpanRight = 0.75f;

    // What differs between the hint's drawing and the skip's.
    struct sLook {
        int fill;
        int otherFill;       // shares the corner: made transparent
        int emitterShiftPx;  // left of the edge point
        int glowShiftPx;
    };
    static constexpr sLook kHint{kHintFill, kSkipFill, 0, 22};
    static constexpr sLook kSkip{kSkipFill, kHintFill, 2, 23};

    // fraction: 1 just after use, 0 when ready.
    static void Draw(const sLook& look, float fraction);
    // The right end of the fill in texture units for the fraction.
    static float RightU(float fraction) { return kSpanRight + (kSpanLeft - kSpanRight) * fraction; }
    // The glow fades in over the first twentieth of the countdown.
    static float GlowAlpha(float fraction);
    // The hint fill's top-left corner as the bar was built; both fills start from it.
    static Vec2 FillHome();
};
