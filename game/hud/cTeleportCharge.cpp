/*
 * Counts the profile's teleport charge time down towards 0 and drives the travel map's amulet from
 * it. The time drops first, then its share of the full time picks the charged or charging look and
 * the turn of the glow. The event tag of the charged picture is shared with cTravelMap::OpenMap: 0
 * means the charged look is already on, -1 that it is not.
 */
#include "game/hud/cTeleportCharge.h"

#include "Engine/dev/core/frameTime.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/hud/cTravelMap.h"
#include "game/hud/hudPanelAccess.h"
#include "game/state/cPlayerProfile.h"

void cTeleportCharge::Update()
{
    cPlayerProfile* profile = HudProfile();
    if (!profile)
        return;
    const float dt = GetFrameTime();
    if (dt < kLongestCountedFrame) {
        if (profile->GetDifficulty() == 1)
            profile->teleportChargeTime -= dt;
        else if (profile->GetDifficulty() == 2)
            profile->teleportChargeTime -= dt * 0.5f;
    }
    // A full time of 0 or less falls back to 60 s, which also avoids a division by zero.
    const float full = profile->teleportChargeFullTime > 0.0f ? profile->teleportChargeFullTime : 60.0f;
    float ratio = profile->teleportChargeTime / full;
    iGUIComponent* charged = PanelComponent(cTravelMap::kGroup, cTravelMap::kAmuletCharged);
    iGUIComponent* pulse = PanelComponent(cTravelMap::kGroup, cTravelMap::kAmuletPulse);
    // At 0 a point click travels already, so the amulet shows charged from 0 on as well.
    if (ratio <= 0.0f) {
        // The tag lets the sound and fades run once per charge, not every frame.
        if (charged && charged->GetEventTag() < 0) {
            if (IsHudGroupShown(cTravelMap::kGroup))
                RestartSfx(cTravelMap::kChargedSound);
            if (cGUITransform* t = Tween(charged))
                t->Fade(0.0f, 1.0f, 0.5f, -1, 0, 0.0f, false);
            charged->SetEventTag(0);
            if (cGUITransform* t = Tween(pulse))
                t->Fade(pulse->GetAlpha(), 0.0f, 0.5f, -1, 0, 0.0f, false);
        }
        ratio = 0.0f;
    } else {
        if (charged) {
            charged->SetEventTag(-1);
            charged->SetAlpha(0.0f);
        }
        if (ratio > 1.0f)
            ratio = 1.0f;
    }
    // Half charged, the ratio 0.5 gives -1.115, midway between empty at -2.1 and full at -0.13.
    const float angle = lerp(-0.13f, -2.1f, ratio);
    const Vec2 pivot = Px(112.0f, 609.0f);
    for (int id : {cTravelMap::kAmuletGlow, cTravelMap::kAmuletPulse})
        if (iGUIComponent* c = PanelComponent(cTravelMap::kGroup, id))
            c->SetRotationAboutPivot(angle, pivot);
}
