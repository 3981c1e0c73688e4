#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "engine/gui/GuiManagerTestSupport.h"
#include "game/scenekit/cSceneComponentCache.h"

#include <gtest/gtest.h>

namespace {

class cSceneComponentCacheTest : public guimgr::GuiManagerGfxTest {
protected:
    cWindow* AddWindow(int id)
    {
        cWindow* w = Gui().AddWindow(kGroup);
        w->Init(0, id, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
        return w;
    }
    static constexpr int kGroup = 122900;
};

TEST_F(cSceneComponentCacheTest, FindAnswersOnlyForComponentsTheGroupHolds)
{
    Gui().AddGroup(kGroup);
    AddWindow(1);
    cWindow* second = AddWindow(2);
    cSceneComponentCache cache(kGroup);

    EXPECT_EQ(cache.Find(2), second);
    EXPECT_EQ(cache.Find(7), nullptr) << "no fallback to the group's first component";
    EXPECT_EQ(m_log.Text().find("--->Error"), std::string::npos) << "a miss of Find is not reported";
    // A component made after the miss is found then: misses are not kept.
    cWindow* late = AddWindow(7);
    EXPECT_EQ(cache.Find(7), late);

    cache.Clear();
    EXPECT_EQ(cSceneComponentCache(-5).Find(2), nullptr);
}

} // namespace
