#pragma once
#include "platform/gfx/GfxTypes.h"

#include <cstddef>
#include <cstdint>

namespace plat {

// A 64-bit digest of the calls that make a frame's pixels, in their order, and whether the
// frame paints its back buffer from nothing (a whole clear, fill or copy onto it), so that the
// back buffer's pixels afterwards depend on the recorded calls alone. Two frames with equal
// digests that both paint from nothing draw the same picture, given the same texture contents
// (the device folds each texture's content version in where it is sampled).
class FrameSignature {
public:
    // Render targets overwritten as a whole that one frame keeps track of.
    static constexpr int kMaxOverwritten = 8;

    struct Result {
        uint64_t digest = 0;
        bool fromNothing = false;
    };

    void Begin();
    // Folded in as they come; the device passes each call's kind and arguments.
    void Add(uint64_t word);
    void AddBytes(const void* data, size_t bytes);
    void AddTransforms(const Matrix (&transforms)[3]);
    // The target's pixels now follow from the calls recorded after this one alone.
    void MarkOverwritten(RenderTargetId target);
    bool WasOverwritten(RenderTargetId target) const;
    // A recorded call failed: what it left behind is not known, so the frame claims nothing.
    void Distrust() { m_distrusted = true; }
    Result End(RenderTargetId backBuffer) const;

private:
    uint64_t m_digest = 0;
    RenderTargetId m_overwritten[kMaxOverwritten] = {};
    int m_overwrittenCount = 0;
    bool m_distrusted = false;
    // The transforms last folded in; a draw adds them only when they changed.
    Matrix m_transforms[3];
    bool m_transformsKnown = false;
};

} // namespace plat
