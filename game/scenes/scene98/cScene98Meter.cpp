/*
 * Fills a bar in proportion to a level kept between 0 and 1; a changed level shows only once
 * UpdateFill turns it into a width.
 */
#include "game/scenes/scene98/cScene98.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/state/mathUtils.h"

namespace {

constexpr int kFullWidthPx = 110;

} // namespace

void cScene98::Meter::Init(cScene98& scene, int a, int b)
{
    for (int k = 0; k < 7; ++k)
        parts[static_cast<std::size_t>(k)] = scene.Component(kGuid, a + k);
    parts[7] = scene.Component(kGuid, b);
    fullSize = {};
    if (iGUIComponent* fill = Fill()) {
        // The width comes from the constant because the next line shrinks the fill to zero, which
        // a second Init would read back.
        fullSize = {pixelSizeToWorld(kFullWidthPx, 0).x, fill->GetSize()->y};
        fill->SetSize({0.0f, fullSize.y});
    }
    if (iGUIComponent* flash = Flash())
        flash->SetAlpha(0.0f);
    level = 0.0f;
    previous = 0.0f;
}

void cScene98::Meter::Add(float amount)
{
    previous = level;
    level = Clamp(level + amount, 0.0f, 1.0f);
}

void cScene98::Meter::UpdateFill()
{
    if (iGUIComponent* fill = Fill())
        fill->SetSize({level * fullSize.x, fullSize.y});
}
