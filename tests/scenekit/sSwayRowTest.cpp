/*
 * Runs a table of sway rows over two windows at chosen times and compares each rotation with the
 * sine worked out by hand. The rows share a period and differ in phase and amplitude, so a mix-up
 * between rows would show.
 */
#include "engine/gui/GuiManagerTestSupport.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/sSwayRow.h"

#include <gtest/gtest.h>

using namespace guimgr;

namespace {

class sSwayRowTest : public GuiManagerGfxTest {};

TEST_F(sSwayRowTest, TableTurnsEachComponentByItsSineAtTheGivenTime)
{
    Gui().AddGroup(100);
    cWindow* windows[2] = {Gui().AddWindow(100), Gui().AddWindow(100)};
    for (cWindow* w : windows)
        w->Init(0, 1, &GetNullTexture(), pixelToWorld(300, 300), {0.1f, 0.1f});
    // Period 4 s: a quarter period apart the first is at its peak and the second back at rest.
    constexpr sSwayRow kRows[] = {{0, 1, 300, 300, 4.0f, 0.0f, 2.0f},
                                  {0, 2, 300, 300, 4.0f, 0.25f, 3.0f},
                                  {0, 3, 300, 300, 4.0f, 0.0f, 5.0f}}; // no component: skipped
    // Ids 1 and 2 map to the two windows; id 3 gets null, which the sway must step over.
    auto componentOf = [&](int, int id) -> iGUIComponent* { return id <= 2 ? windows[id - 1] : nullptr; };

    // The angle is amplitude times the sine of t / period + phase in whole turns. At t = 1 the
    // first row is at 0.25 turn, its full 2 degrees, and the second at 0.25 + 0.25 = 0.5 turn,
    // which is zero.
    const struct {
        float t, first, second;
    } kCases[] = {{0.0f, 0.0f, degToRad(3.0f)}, {1.0f, degToRad(2.0f), 0.0f}, {3.0f, -degToRad(2.0f), 0.0f}};
    for (const auto& c : kCases) {
        SwayComponents(kRows, c.t, componentOf);
        EXPECT_NEAR(windows[0]->GetRotation(), c.first, 1e-6f) << "t = " << c.t;
        EXPECT_NEAR(windows[1]->GetRotation(), c.second, 1e-6f) << "t = " << c.t;
    }
}

} // namespace
