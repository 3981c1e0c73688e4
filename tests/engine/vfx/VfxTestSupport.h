#pragma once
#include "engine/gui/GuiManagerTestSupport.h"

#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "platform/os/Random.h"

#include <memory>
#include <vector>

namespace vfxtest {

constexpr int kGroup = 4100;
constexpr double kFrame = 1.0 / 60.0;

// A shown group on the GUI manager over a recording device, a fake clock and a seeded random
// source; emitters time themselves unless a test hands them a frame step.
class VfxTest : public guimgr::GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        GuiManagerGfxTest::SetUp();
        plat::SetRandomSource(nullptr);
        plat::SeedRandom(1234);
        iParticleEmitter::ClearFrameStep();
        m_group = Gui().AddGroup(kGroup);
        ASSERT_TRUE(Gui().ShowGroup(kGroup));
    }
    void TearDown() override
    {
        iParticleEmitter::ClearFrameStep();
        plat::SetRandomSource(nullptr);
        GuiManagerGfxTest::TearDown();
    }

    template <class T>
    T* Add()
    {
        return Gui().AddNewComponent<T>(kGroup);
    }

    void Frames(int n, double seconds = kFrame)
    {
        for (int i = 0; i < n; ++i)
            Step(seconds);
    }

    // What the shown groups queue for drawing now.
    std::vector<const cSpriteQuad*> Drawn()
    {
        cSpriteRenderEngine* batch = Gui().GetSpriteBatch();
        batch->ClearQueue();
        Gui().Render();
        std::vector<const cSpriteQuad*> out;
        for (int i = 0; i < batch->GetQueuedCount(); ++i)
            out.push_back(batch->GetQueued(i));
        return out;
    }

    cGUIMenu* m_group = nullptr;
};

// A random source that hands out the given values first, then 12345 for ever.
inline void ScriptRandom(std::vector<int> values)
{
    auto index = std::make_shared<size_t>(0);
    auto list = std::make_shared<std::vector<int>>(std::move(values));
    plat::SetRandomSource([index, list]() {
        if (*index < list->size())
            return (*list)[(*index)++];
        return 12345;
    });
}

} // namespace vfxtest
