/*
 * Pairs drifting carriers with visible glint windows, and on each update puts a glint on its
 * carrier's centre with a small wave and a flash of alpha. Build has to run first: Update skips a
 * pair that lacks either window. Wave and flash are computed from the clock and the index alone,
 * so nothing accumulates between frames.
 */
#include "game/scenes/scene02/cScene2Glints.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// The world height of 1.5 logical pixels, taken once.
float WaveHeight()
{
    static const float height = pixelSizeToWorldF(1.5f, 1.5f).x;
    return height;
}

} // namespace

float cScene2Glints::FlashPeriod(int i)
{
    // Glint 1 flashes every 3.9 s, glint 44 about every 3.02 s. The division is in floats, so i =
    // 0 gives infinity rather than a trap.
    return 45.0f / static_cast<float>(i) * 0.02f + 3.0f;
}

float cScene2Glints::WavePeriod(int i)
{
    return 45.0f / static_cast<float>(i) * 0.01f + 0.5f;
}

void cScene2Glints::Build(int groupId, cTexture* glint)
{
    cGUIManager* gui = cGUIManager::Instance();
    for (int i = 0; i < kCount; ++i) {
        const int y = randomInt(426, 489);
        // A lower row gets a smaller value and a shorter flight: y = 426 gives 73 and about 20.6
        // s, y = 489 gives 10 and about 11.4 s.
        const float rowWidth = static_cast<float>(499 - y);
        const Vec2 spawn = pixelToWorld(900, y);
        cVFXFloatingParticle& carrier = m_carriers[i];
        carrier.SetDefaults()
            .SetGroup(groupId)
            .SetWindowCount(1)
            .SetIds(kFirstCarrier + i, -1)
            .SetLayer(0)
            .SetVisible(false)
            .SetAlpha(1.0f)
            .SetSpawnPoint(spawn.x, spawn.y)
            .SetDirection(180.0f)
            .SetStartScale(0.8f)
            .SetEndScale(0.8f)
            .SetFlightDuration(rowWidth / 83.0f * 12.0f + 10.0f)
            .SetGrowingJitter(false)
            .SetWobble(0.03f);
        carrier.CreateWindows(&GetNullTexture(), true);
        carrier.Launch(false);

        cWindow* w = gui ? gui->AddWindow(groupId) : nullptr;
        if (w) {
            w->Init(0, kFirstGlint + i, glint, pixelToWorld(0, 0), glint ? glint->GetWorldSize() : Vec2{});
            w->SetFilter(2);
            w->SetAlpha(0.0f);
        }
        m_glints[i] = w;
    }
}

void cScene2Glints::Update(float t)
{
    const float height = WaveHeight();
    for (int i = 0; i < kCount; ++i) {
        cWindow* carrier = m_carriers[i].GetWindow(0);
        iGUIComponent* glint = m_glints[i];
        if (!carrier || !glint)
            continue;
        const Vec2 c = carrier->GetCentre();
        if (i == 0) {
            // Infinite periods: no wave and a flash that never comes.
            glint->SetCentre(c);
            glint->SetAlpha(0.0f);
            continue;
        }
        // Steps of 8 degrees spread the glints over almost a full turn, so neighbours don't flash
        // together.
        const float phase = degToRad(8.0f * static_cast<float>(i));
        glint->SetCentre({c.x, c.y + std::sin(kTwoPi * t / WavePeriod(i) + phase) * height});
        // The sine is first mapped to 0 to 1. The power of 25 then leaves just the peak visible:
        // 0.9 becomes about 0.07.
        glint->SetAlpha(std::pow(0.5f * std::sin(kTwoPi * t / FlashPeriod(i) + phase) + 0.5f, 25.0f));
    }
}
