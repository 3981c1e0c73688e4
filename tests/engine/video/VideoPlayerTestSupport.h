#pragma once
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "platform/os/Clock.h"
#include "support/LogCapture.h"
#include "support/RecordingDeviceScope.h"
#include "support/TempDir.h"
#include "support/TheoraTestClip.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace videoplayertest {

inline testsupport::TheoraClipSpec Clip(int width, int height, int frames, int fps = 25)
{
    testsupport::TheoraClipSpec s;
    s.width = width;
    s.height = height;
    s.frames = frames;
    s.fpsNum = fps;
    return s;
}

inline std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

inline int Alpha(uint32_t argb)
{
    return static_cast<int>(argb >> 24);
}

// The frame number a texel's colour encodes (-1 for none).
inline int CodeAt(const cTexture& texture, int x, int y)
{
    const uint32_t argb = texture.GetPixels().GetArgb(x, y);
    return testsupport::FrameFromColour(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                                        static_cast<int>(argb & 0xFF));
}

// A recording device, a fake clock, players that decode synchronously on their own thread,
// and a temp folder for the clips made in the test.
class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cTimer::SetChannelFrozen(false, INT_MIN, INT_MAX, 0);
        cTimer::SetChannelFrozen(false, INT_MIN, INT_MAX, 1);
        SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);
        cEventQueue::Instance().Reset();
    }

    std::wstring WriteClip(const std::string& name, const testsupport::TheoraClipSpec& spec)
    {
        const std::string bytes = testsupport::MakeTheoraClip(spec);
        EXPECT_FALSE(bytes.empty()) << "the encoder refused " << name;
        return Wide(m_dir.Write(name, bytes));
    }
    std::wstring WriteBytes(const std::string& name, const std::string& bytes) { return Wide(m_dir.Write(name, bytes)); }

    // A player loaded into a fresh texture (null when the load failed).
    cLibtheoraPlayer* LoadPlayer(const std::wstring& path, bool alpha, cTexture** texture = nullptr)
    {
        cTexture* target = resourceManager::Instance().CreateTexture();
        cLibtheoraPlayer* player = resourceManager::Instance().CreateVideo();
        if (texture)
            *texture = target;
        if (!player->Load(path.c_str(), target, alpha)) {
            resourceManager::Instance().Release(player);
            return nullptr;
        }
        return player;
    }

    // One frame of the game: the clock moves, then the player updates.
    void Step(cLibtheoraPlayer& player, double seconds)
    {
        m_clock.Advance(seconds);
        player.Update();
    }

    plat::FakeClock m_clock;
    RecordingDeviceScope m_gfx;
    LogCapture m_log;
    TempDir m_dir;
};

} // namespace videoplayertest
