/*
 * Tests the black cover that a scene fades out under, from its making to its removal.
 * AddBlackCover leaves a hidden group whose component 0 is black and as large as the scene.
 * FadeToBlack shows the group and takes the alpha from 0 to 1 before the end event is heard.
 * Without a cover, the same calls must show and post nothing.
 */
#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/blackCover.h"

#include <gtest/gtest.h>

using namespace scenekit_test;

namespace {

constexpr int kGroup = 103403;
constexpr int kDone = 211016;

class blackCoverTest : public SceneKitTest {};

TEST_F(blackCoverTest, TheCoverWaitsHiddenThenFadesInOverTheSceneAndTellsItsEnd)
{
    AddBlackCover(kGroup);
    ASSERT_NE(Gui().FindGroup(kGroup), nullptr);
    EXPECT_FALSE(Gui().IsGroupShown(kGroup));
    iGUIComponent* black = Gui().FindGroup(kGroup)->GetComponent(0);
    ASSERT_NE(black, nullptr);
    const Vec2 size = pixelSizeToWorld(1280, 768);
    EXPECT_FLOAT_EQ(black->GetSize()->x, size.x);
    EXPECT_FLOAT_EQ(black->GetSize()->y, size.y);
    EXPECT_FLOAT_EQ(black->GetPosition()->x, sceneOriginWorld().x);
    EXPECT_FLOAT_EQ(black->GetPosition()->y, sceneOriginWorld().y);
    const Vec3 colour = black->GetColour();
    EXPECT_FLOAT_EQ(colour.x + colour.y + colour.z, 0.0f);

    FadeToBlack(kGroup, 1.0f, kDone);
    EXPECT_TRUE(Gui().IsGroupShown(kGroup));
    EXPECT_FLOAT_EQ(black->GetAlpha(), 0.0f);
    // 0.9 s falls short of the 1 s fade and 0.2 s more passes it, so the end event must come
    // between 0.9 and 1.1 s.
    Run(0.9);
    EXPECT_FALSE(Recorder().Saw(kDone));
    Run(0.2);
    EXPECT_TRUE(Recorder().Saw(kDone));
    EXPECT_FLOAT_EQ(black->GetAlpha(), 1.0f);

    RemoveBlackCover(kGroup);
    Run(kFrameStep);
    EXPECT_EQ(Gui().FindGroup(kGroup), nullptr);
}

TEST_F(blackCoverTest, WithoutTheCoverNothingShowsAndNothingEnds)
{
    FadeToBlack(kGroup, 1.0f, kDone);
    RemoveBlackCover(kGroup);
    Run(1.2);
    EXPECT_FALSE(Recorder().Saw(kDone));
    EXPECT_FALSE(Gui().IsGroupShown(kGroup));
}

} // namespace
