/*
 * Checks how the resource manager owns its resources and passes device events on to them. Small
 * probes write each call into a shared list of strings, so order and deletions are compared as
 * text. The later tests use a recording device and real render targets to walk through a loss:
 * free the targets, reset the device, then let the targets rebuild themselves.
 */
#include "Engine/dev/gfx/cRenderTargetTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/RecordingGfxDevice.h"
#include "support/ErrorLogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The list is held by reference and also written by the destructor, so it must outlive the manager
// that owns the probe.
class Probe : public iResource {
public:
    Probe(std::string name, std::vector<std::string>& told, int pauseAnswer = 0)
        : m_name(std::move(name)), m_told(told), m_pauseAnswer(pauseAnswer)
    {
    }
    ~Probe() override { m_told.push_back(m_name + ":deleted"); }
    void OnLostDevice() override
    {
        // Logged before the victim goes, so the list shows "a:lost" and then "b:deleted".
        m_told.push_back(m_name + ":lost");
        if (m_victim) {
            resourceManager::Instance().Release(m_victim);
            m_victim = nullptr;
        }
    }
    void Release() override { m_told.push_back(m_name + ":release"); }
    void OnResetDevice() override { m_told.push_back(m_name + ":reset"); }
    int OnPause() override { return m_pauseAnswer; }
    void ReleaseOnLoss(iResource* victim) { m_victim = victim; }

private:
    std::string m_name;
    std::vector<std::string>& m_told;
    int m_pauseAnswer;
    iResource* m_victim = nullptr;
};

class ResourceManagerTest : public ::testing::Test {
protected:
    // Runs while m_told still exists, which the probes' destructors need. It also runs after a
    // test that has already destroyed the manager, so a second call must do no harm.
    void TearDown() override { resourceManager::DestroyInstance(); }
    resourceManager& rm() { return resourceManager::Instance(); }
    std::vector<std::string> m_told;
};

TEST_F(ResourceManagerTest, BroadcastsGoInCreationOrder)
{
    rm().Create<Probe>("a", m_told);
    rm().Create<Probe>("b", m_told);
    rm().Create<Probe>("c", m_told);
    rm().OnLostDevice();
    rm().OnResetDevice();
    rm().ReleaseAll();
    EXPECT_EQ(m_told, (std::vector<std::string>{"a:lost", "b:lost", "c:lost", "a:reset", "b:reset", "c:reset",
                                                "a:release", "b:release", "c:release"}));
    EXPECT_EQ(rm().GetCount(), 3u) << "ReleaseAll keeps the wrappers";
}

TEST_F(ResourceManagerTest, ReleasingTwiceDeletesOnce)
{
    Probe* a = rm().Create<Probe>("a", m_told);
    rm().Create<Probe>("b", m_told);
    rm().Release(a);
    // The pointer dangles by now, so the manager may only look it up, not call through it.
    rm().Release(a);
    rm().Release(nullptr);
    EXPECT_EQ(m_told, std::vector<std::string>{"a:deleted"});
    EXPECT_EQ(rm().GetCount(), 1u);
    EXPECT_FALSE(rm().Contains(a));
}

TEST_F(ResourceManagerTest, PauseAnswersWithTheLastResource)
{
    // With no resources the answer is 0.
    EXPECT_EQ(rm().OnPause(), 0);
    EXPECT_EQ(rm().OnResume(), 0);
    rm().Create<Probe>("a", m_told, 7);
    rm().Create<Probe>("b", m_told, 3);
    // Both are asked, but b came last, so its 3 replaces a's 7.
    EXPECT_EQ(rm().OnPause(), 3);
}

TEST_F(ResourceManagerTest, AResourceReleasedDuringABroadcastIsSkippedSafely)
{
    Probe* a = rm().Create<Probe>("a", m_told);
    Probe* b = rm().Create<Probe>("b", m_told);
    rm().Create<Probe>("c", m_told);
    // Makes a release b in the middle of the broadcast. b must not be called after its deletion,
    // and c must still get its turn.
    a->ReleaseOnLoss(b);
    rm().OnLostDevice();
    EXPECT_EQ(m_told, (std::vector<std::string>{"a:lost", "b:deleted", "c:lost"}));
    EXPECT_EQ(rm().GetCount(), 2u);
    m_told.clear();
    rm().OnResetDevice();
    EXPECT_EQ(m_told, (std::vector<std::string>{"a:reset", "c:reset"}));
}

TEST_F(ResourceManagerTest, DestroyDeletesNewestFirst)
{
    rm().Create<Probe>("a", m_told);
    rm().Create<Probe>("b", m_told);
    resourceManager::DestroyInstance();
    EXPECT_EQ(m_told, (std::vector<std::string>{"b:deleted", "a:deleted"}));
    EXPECT_FALSE(resourceManager::Exists());
}

TEST_F(ResourceManagerTest, WithoutADeviceTheDeviceCallsFail)
{
    ErrorLogCapture log;
    EXPECT_EQ(rm().TestCooperativeLevel(), plat::DeviceState::Failed);
    EXPECT_FALSE(rm().ResetDevice());
    // Two calls fail but only one error is logged.
    EXPECT_EQ(log.ErrorsFrom("resourceManager"), 1);
}

TEST_F(ResourceManagerTest, RenderTargetsMustGoBeforeAResetAndComeBackBlack)
{
    plat::PresentParams params;
    params.backBufferWidth = 64;
    params.backBufferHeight = 48;
    plat::RecordingGfxDevice device(params);
    rm().SetDevice(&device, &params);
    cRenderTargetTexture* target = rm().CreateRenderTarget();
    ASSERT_TRUE(target->Create(32, 16, plat::PixelFormat::A8R8G8B8));
    // Painted green so that black after the reset proves the surface is new.
    ASSERT_TRUE(device.ColorFill(target->GetSurface(), nullptr, 0xFF00FF00));

    device.SimulateDeviceLoss(1);
    // The first query after the loss answers Lost and the next NotReset; only from then on can a
    // reset succeed.
    EXPECT_EQ(rm().TestCooperativeLevel(), plat::DeviceState::Lost);
    EXPECT_FALSE(rm().ResetDevice()) << "still lost";
    EXPECT_EQ(rm().TestCooperativeLevel(), plat::DeviceState::NotReset);
    EXPECT_FALSE(rm().ResetDevice()) << "a live render target blocks the reset";

    // The order matters: this frees the target on the device, ResetDevice then passes, and
    // OnResetDevice creates it again at 32 x 16.
    rm().OnLostDevice();
    EXPECT_FALSE(target->IsCreated());
    EXPECT_EQ(device.LiveRenderTargetCount(), 0);
    ASSERT_TRUE(rm().ResetDevice());
    rm().OnResetDevice();
    ASSERT_TRUE(target->IsCreated());
    EXPECT_EQ(target->GetWidth(), 32);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(device.ReadPixels(target->GetSurface(), {0, 0, 32, 16}, pixels));
    for (uint32_t p : pixels)
        ASSERT_EQ(p, 0xFF000000u);
    // The device is a local that dies before TearDown, so the manager has to let go of it here.
    rm().SetDevice(nullptr, nullptr);
}

TEST_F(ResourceManagerTest, RenderTargetWithoutDeviceOrSizeIsRefused)
{
    ErrorLogCapture log;
    cRenderTargetTexture* target = rm().CreateRenderTarget();
    // Refused for its zero width, while the next call has a valid size but no device. Together
    // they log one error.
    EXPECT_FALSE(target->Create(0, 16, plat::PixelFormat::A8R8G8B8));
    EXPECT_FALSE(target->Create(16, 16, plat::PixelFormat::A8R8G8B8));
    EXPECT_EQ(log.ErrorsFrom("cRenderTargetTexture"), 1);
    EXPECT_NE(log.Text().find("cRenderTargetTexture - FAILED/UNSPECIFIED REASON"), std::string::npos);
    target->OnResetDevice(); // remembered 16 x 16, still no device: no crash
    EXPECT_FALSE(target->IsCreated());
}

} // namespace
