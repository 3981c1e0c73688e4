#pragma once
#include "platform/gfx/FrameSignature.h"

#include <cstdint>

// Whether the framework signs a frame before drawing it, to leave it out when it would show
// what the window already shows. The signing pass runs the whole frame once more without its
// pixels; where the picture changes frame after frame (ambience that moves) it never finds a
// frame to leave out. After kStreak frames in a row that each differed from the one before,
// frames are drawn at once (still signed as they are drawn), until one turns out to show what
// the one before it showed: from then on each frame is signed first again. So a picture that
// stops changing costs one frame drawn in vain, and one that keeps changing no signing pass.
class cFrameSigning {
public:
    static constexpr int kStreak = 8;

    // Sign the next frame before drawing it.
    bool SignsFirst() const { return m_streak < kStreak; }
    // A frame drawn and presented, with the signature of its drawing.
    void OnDrawn(const plat::FrameSignature::Result& frame);
    // A frame left out because it showed what the window shows.
    void OnLeftOut() { m_streak = 0; }
    // A frame drawn unsigned, or not drawn for another reason: the next ones are signed first.
    void Forget();

private:
    int m_streak = 0;
    bool m_known = false;
    uint64_t m_last = 0;
};
