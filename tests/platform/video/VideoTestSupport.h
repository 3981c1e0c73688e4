/*
 * Lets the video tests play a clip step by step and look at its pixels. SyncVideo writes a clip
 * into a temp folder and opens it with a synchronous manager; Take then fetches frames and Step
 * moves the timer. The free functions read one pixel, compare it with a colour or hash a whole
 * picture. Take and Step use clip unchecked, so a test should first make sure that it is not null.
 */
#pragma once
#include "platform/video/TheoraVideoManager.h"
#include "support/TempDir.h"
#include "support/TheoraTestClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace videotest {

struct Px {
    int b = 0, g = 0, r = 0, a = 0;
};

inline Px At(const plat::TheoraVideoFrame& f, int x, int y)
{
    // Pixels are 4 bytes in B, G, R, A order: with a stride of 256, pixel (3, 2) starts at 2 * 256
    // + 3 * 4 = 524.
    const uint8_t* p = f.GetBuffer() + static_cast<size_t>(y) * f.GetStride() + static_cast<size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The tolerance holds for each colour channel on its own, and alpha is left out, so tests compare
// it separately. The result carries both colours, which EXPECT_TRUE prints on failure.
inline ::testing::AssertionResult Near(Px got, testsupport::Rgb want, int tolerance)
{
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance
        && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got rgb(" << got.r << "," << got.g << "," << got.b << ") want rgb("
                                         << want.r << "," << want.g << "," << want.b << ")";
}

// The number the frame's centre colour encodes.
inline int CentreCode(const plat::TheoraVideoFrame& f)
{
    // Taken a quarter of the way across, which is inside the left half that half-grain clips keep
    // flat.
    const Px p = At(f, f.GetWidth() / 4, f.GetHeight() / 2);
    return testsupport::FrameFromColour(p.r, p.g, p.b);
}

inline uint64_t Hash(const plat::TheoraVideoFrame& f)
{
    uint64_t h = 1469598103934665603ull;
    const uint8_t* p = f.GetBuffer();
    // Runs over whole rows, alpha bytes included. The multiplication after each xor makes the
    // order of the bytes count.
    for (size_t i = 0, n = static_cast<size_t>(f.GetStride()) * f.GetHeight(); i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// A clip file in a temp folder and a synchronous manager that decodes only when told.
class SyncVideo {
public:
    explicit SyncVideo(const testsupport::TheoraClipSpec& spec,
        plat::TheoraOutputMode mode = plat::TheoraOutputMode::BGRX)
        : m_path(m_dir.Write("clip.ogv", testsupport::MakeTheoraClip(spec)))
        , m_fps(static_cast<double>(spec.fpsNum) / spec.fpsDen)
    {
        clip = manager.CreateVideoClip(m_path, mode);
    }
    // A clip from ready bytes (damaged ones, say).
    SyncVideo(const std::string& bytes, double fps, plat::TheoraOutputMode mode = plat::TheoraOutputMode::BGRX)
        : m_path(m_dir.Write("clip.ogv", bytes))
        , m_fps(fps)
    {
        clip = manager.CreateVideoClip(m_path, mode);
    }

    // Decodes what can be, then takes the frame due now; -1 when none.
    int Take(std::vector<uint8_t>* pixels = nullptr, plat::TheoraVideoFrame** kept = nullptr)
    {
        manager.DecodeAvailable();
        plat::TheoraVideoFrame* f = clip->GetNextFrame();
        if (!f)
            return -1;
        const int n = f->GetFrameNumber();
        // Copied before ReleaseFrame, because the clip reuses the frame's memory.
        if (pixels)
            pixels->assign(f->GetBuffer(), f->GetBuffer() + static_cast<size_t>(f->GetStride()) * f->GetHeight());
        // A kept frame is not released here; the caller has to do it.
        if (kept) {
            *kept = f;
            return n;
        }
        clip->ReleaseFrame(f);
        return n;
    }
    void Step(int frames = 1) { clip->Update(frames / m_fps); }
    const std::string& Path() const { return m_path; }
    double Fps() const { return m_fps; }

private:
    // Declared before m_path, which is written through it, and before manager, so that it outlives
    // the manager and the clip file it has open.
    TempDir m_dir;
    std::string m_path;

public:
    plat::TheoraVideoManager manager{1, plat::TheoraDecodeMode::Synchronous};
    plat::TheoraVideoClip* clip = nullptr;

private:
    double m_fps;
};

} // namespace videotest
