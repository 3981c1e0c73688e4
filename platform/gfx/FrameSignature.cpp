/*
 * Folds a frame's calls one word at a time into an order-dependent digest and tracks which targets
 * the frame has overwritten. Begin must come first; End mixes the digest and reports whether the
 * back buffer was among those targets.
 */
#include "platform/gfx/FrameSignature.h"

#include <cstring>

namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

// The multiply carries bits only upwards; the rotation brings the high ones back down for the next
// word.
inline uint64_t Step(uint64_t digest, uint64_t word)
{
    const uint64_t x = (digest ^ word) * kMultiplier;
    return (x << 31) | (x >> 33);
}

// Each step can be undone, so different digests stay different.
inline uint64_t Finish(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return x;
}

} // namespace

namespace plat {

void FrameSignature::Begin()
{
    m_digest = 0x243F6A8885A308D3ull;
    m_overwrittenCount = 0;
    m_distrusted = false;
    m_transformsKnown = false;
}

void FrameSignature::Add(uint64_t word) { m_digest = Step(m_digest, word); }

void FrameSignature::AddBytes(const void* data, size_t bytes)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // The length goes in first, so a tail ending in zero bytes differs from a shorter one padded
    // with zeros.
    uint64_t digest = Step(m_digest, bytes);
    for (; bytes >= 8; bytes -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        digest = Step(digest, word);
    }
    if (bytes > 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, bytes);
        digest = Step(digest, word);
    }
    m_digest = digest;
}

void FrameSignature::AddTransforms(const Matrix (&transforms)[3])
{
    // The comparison is bitwise, and Begin clears the flag, so each frame's first call folds its
    // matrices in.
    if (m_transformsKnown && std::memcmp(m_transforms, transforms, sizeof m_transforms) == 0)
        return;
    std::memcpy(m_transforms, transforms, sizeof m_transforms);
    m_transformsKnown = true;
    AddBytes(transforms, sizeof m_transforms);
}

void FrameSignature::MarkOverwritten(RenderTargetId target)
{
    if (WasOverwritten(target))
        return;
    // Past the limit a target is treated as never overwritten: its content version stands in.
    if (m_overwrittenCount < kMaxOverwritten)
        m_overwritten[m_overwrittenCount++] = target;
}

bool FrameSignature::WasOverwritten(RenderTargetId target) const
{
    for (int i = 0; i < m_overwrittenCount; ++i)
        if (m_overwritten[i] == target)
            return true;
    return false;
}

FrameSignature::Result FrameSignature::End(RenderTargetId backBuffer) const
{
    // One failed call is enough to withdraw the claim, while the digest is still returned.
    return Result {Finish(m_digest), !m_distrusted && WasOverwritten(backBuffer)};
}

} // namespace plat
